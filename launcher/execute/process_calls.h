// The Windows functions that start, confine and wait for a child (and, in the
// windowed launcher, hand it the standard handles and end the start-up
// cursor), gathered in replaceable form. The launch passes the real ones;
// tests pass their own to reach answers that a healthy system never gives (a
// failed wait, a lost exit code, a refused job, a thread that cannot resume)
// and to see what the calls were given.
#ifndef LAUNCHER_EXECUTE_PROCESS_CALLS_H_
#define LAUNCHER_EXECUTE_PROCESS_CALLS_H_

#include "launcher/platform/windows.h"

namespace zorvu::launcher {

struct ProcessCalls {
  BOOL(WINAPI* create_process)
  (LPCWSTR application, LPWSTR command_line, LPSECURITY_ATTRIBUTES process_security,
   LPSECURITY_ATTRIBUTES thread_security, BOOL inherit_handles, DWORD flags, LPVOID environment,
   LPCWSTR current_directory, LPSTARTUPINFOW startup_info, LPPROCESS_INFORMATION process_info);
  DWORD(WINAPI* wait_for_single_object)(HANDLE handle, DWORD milliseconds);
  BOOL(WINAPI* get_exit_code_process)(HANDLE process, LPDWORD exit_code);
  DWORD(WINAPI* resume_thread)(HANDLE thread);
  BOOL(WINAPI* terminate_process)(HANDLE process, UINT exit_code);
  HANDLE(WINAPI* create_job_object)(LPSECURITY_ATTRIBUTES security, LPCWSTR name);
  BOOL(WINAPI* set_information_job_object)
  (HANDLE job, JOBOBJECTINFOCLASS info_class, LPVOID info, DWORD info_size);
  BOOL(WINAPI* assign_process_to_job_object)(HANDLE job, HANDLE process);
  BOOL(WINAPI* update_proc_thread_attribute)
  (LPPROC_THREAD_ATTRIBUTE_LIST list, DWORD flags, DWORD_PTR attribute, PVOID value, SIZE_T size,
   PVOID previous_value, PSIZE_T return_size);
  void (*clear_start_feedback)();  // start_feedback.h
};

// The real kernel32 functions.
const ProcessCalls& WindowsProcessCalls();

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXECUTE_PROCESS_CALLS_H_
