// The "app starting" cursor. Windows shows it for a windowed program that has
// been started until that program shows a window or asks for a message (or
// some seconds pass); the windowed launcher shows none, so it asks, once its
// child runs, and the cursor goes with the child's own start.
#ifndef LAUNCHER_EXECUTE_START_FEEDBACK_H_
#define LAUNCHER_EXECUTE_START_FEEDBACK_H_

namespace zorvu::launcher {

// Posts a message to the launcher's own thread and takes it back. Loads
// user32, which is why it runs only once the child is running.
void ClearStartFeedback();

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_START_FEEDBACK_H_
