/*
 * Declares the help text as an array of unknown size, so sizeof cannot measure it here.
 */
#ifndef TOOLS_STAMP_HELP_TEXT_H_
#define TOOLS_STAMP_HELP_TEXT_H_

namespace zorvu::stamp {

extern const char kHelpText[];

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_HELP_TEXT_H_
