// A windowed launcher's failure reports when nobody can read its standard
// error: started from Explorer or a shortcut, it has neither a console nor
// a standard error, and a failure must not pass unseen. With a console or a
// usable standard error (a test runner, a build tool) no box ever shows, so
// that nothing waits for a click.
#ifndef LAUNCHER_UTIL_FAILURE_BOX_H_
#define LAUNCHER_UTIL_FAILURE_BOX_H_

#include <string>

#include "launcher/util/subsystem.h"

namespace zorvu::launcher {

// The rule: a box only for the windowed launcher without a console and
// without a usable standard error.
bool FailuresGoToABox(Subsystem subsystem, bool has_console, bool standard_error_usable);
// The rule for the running launcher.
bool FailuresGoToABox();

// Keeps text (a whole report) for the box that shows once, as the process
// exits, with every report of the run in their order: the launch goes on
// or ends as it would have, and a failure that brings more reports after it
// shows them together.
void KeepForTheBox(const std::wstring& text);

// Shows the box at once, with the reports kept so far and then last: for an
// end that runs no exit handlers (abort).
void ShowTheBoxNow(const wchar_t* last);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_UTIL_FAILURE_BOX_H_
