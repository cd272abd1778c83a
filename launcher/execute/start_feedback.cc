#include "launcher/execute/start_feedback.h"

#include "launcher/platform/windows.h"

#include "launcher/util/user_interface.h"

namespace zorvu::launcher {

void ClearStartFeedback() {
  using PostMessageFunction = BOOL(WINAPI*)(HWND, UINT, WPARAM, LPARAM);
  using GetMessageFunction = BOOL(WINAPI*)(LPMSG, HWND, UINT, UINT);
  const auto post = UserInterfaceFunction<PostMessageFunction>("PostMessageW");
  const auto get = UserInterfaceFunction<GetMessageFunction>("GetMessageW");
  if (post == nullptr || get == nullptr) return;
  // A message to no window goes to this thread's queue, so the wait for it
  // ends at once.
  if (!post(nullptr, WM_NULL, 0, 0)) return;
  MSG message;
  get(&message, nullptr, 0, 0);
}

}  // namespace zorvu::launcher
