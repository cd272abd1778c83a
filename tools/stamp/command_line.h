// The stamp tool's command line.
#ifndef TOOLS_STAMP_COMMAND_LINE_H_
#define TOOLS_STAMP_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace zorvu::stamp {

enum class Mode { kStamp, kPrint, kHelp, kVersion };

// A --record text or a --records-file path, in command-line order: the
// records keep the order in which they were given.
struct RecordSource {
  bool from_file = false;
  std::string text;
};

struct Options {
  Mode mode = Mode::kStamp;
  std::string launcher;
  std::string output;
  std::string print_file;
  std::vector<RecordSource> sources;
  bool replace = false;
  bool strip_signature = false;
  bool json = false;  // --print as one JSON object
};

// Options take their value as the next argument or after "=" (--output=x).
bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error);

}  // namespace zorvu::stamp

#endif  // TOOLS_STAMP_COMMAND_LINE_H_
