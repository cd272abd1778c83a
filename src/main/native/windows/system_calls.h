// The Windows functions that the long-path expansion and the junction code
// call, gathered in replaceable form. Production code passes the real ones;
// tests pass their own to see exactly which path reaches the system (Wine
// accepts long paths without the \\?\ prefix, so a real call cannot show a
// missing one) and to reach answers that a Wine file system never gives.
#ifndef SRC_MAIN_NATIVE_WINDOWS_SYSTEM_CALLS_H_
#define SRC_MAIN_NATIVE_WINDOWS_SYSTEM_CALLS_H_

#include "launcher/platform/windows.h"

#include <memory>
#include <string>

#include "src/main/native/windows/junction.h"

namespace zorvu::windows {

using LongPathNameFunction = DWORD(WINAPI*)(LPCWSTR path, LPWSTR buffer, DWORD size);

// GetLongPath with get_long_path_name in place of GetLongPathNameW.
std::wstring GetLongPathWith(LongPathNameFunction get_long_path_name, const wchar_t* path,
                             std::unique_ptr<wchar_t[]>* result);

struct JunctionSystemCalls {
  BOOL(WINAPI* create_directory)(LPCWSTR path, LPSECURITY_ATTRIBUTES security);
  HANDLE(WINAPI* create_file)
  (LPCWSTR path, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security, DWORD disposition,
   DWORD flags, HANDLE template_file);
  BOOL(WINAPI* get_file_information)(HANDLE file, LPBY_HANDLE_FILE_INFORMATION info);
  BOOL(WINAPI* device_io_control)
  (HANDLE device, DWORD code, LPVOID in, DWORD in_size, LPVOID out, DWORD out_size,
   LPDWORD returned, LPOVERLAPPED overlapped);
};

// The real kernel32 functions.
const JunctionSystemCalls& WindowsJunctionCalls();

// CreateJunction with calls in place of the kernel32 functions.
JunctionResult CreateJunctionWith(const JunctionSystemCalls& calls,
                                  const std::wstring& junction_name,
                                  const std::wstring& junction_target, std::wstring* error);

// The junction name as the system receives it: WidenPath's. Unlike
// WithLongPathPrefix, a name that begins with "NUL" is widened too: here it
// is a directory, never the null device.
std::wstring JunctionSystemName(const std::wstring& junction_name);

}  // namespace zorvu::windows

#endif  // SRC_MAIN_NATIVE_WINDOWS_SYSTEM_CALLS_H_
