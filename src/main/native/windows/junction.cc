// Directory junctions: create one at a name, or confirm the one found there.
#include "launcher/platform/windows.h"
#include <winioctl.h>

#include <string>

#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/util/long_path.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/native/windows/file.h"
#include "src/main/native/windows/junction.h"
#include "src/main/native/windows/system_calls.h"

namespace zorvu::windows {
namespace {

using mintu_util::ScopedHandle;

const JunctionSystemCalls kWindowsCalls = {&::CreateDirectoryW, &::CreateFileW,
                                           &::GetFileInformationByHandle, &::DeviceIoControl};

// Each place that fails has its own fixed line in the error texts, and those
// without a system text their own fixed message. Lines and messages are fixed
// texts that callers and users match byte for byte; they do not change when
// this file does.
constexpr int kLineBadName = 235;
constexpr int kLineBadTarget = 243;
constexpr int kLineTargetTooLong = 278;
constexpr int kLineOpen = 333;
constexpr int kLineInformation = 347;
constexpr int kLineAttributes = 357;
constexpr int kLineNotDirectory = 382;
constexpr int kLineSetReparse = 467;
constexpr int kLineGetReparse = 482;
constexpr char kBadNameMessage[] = "expected an absolute Windows path for junction_name";
constexpr char kBadTargetMessage[] = "expected an absolute Windows path for junction_target";
constexpr char kTargetTooLongMessage[] = "target path is too long";

// Flags of both opens: the reparse point itself, and directories at all.
constexpr DWORD kOpenFlags = FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS;

// What the steps after the path checks share. name is what the system gets
// and what every later error text names; target has no long-path prefix.
struct Attempt {
  const JunctionSystemCalls& calls;
  const std::wstring& name;
  const std::wstring& target;
  std::wstring* error;
};

JunctionResult Fail(std::wstring* error, int line, const char* operation,
                    const std::wstring& argument, const char* message,
                    JunctionResult result = JunctionResult::Failed) {
  if (error != nullptr) *error = FormatErrorText(kFileSource, line, operation, argument, message);
  return result;
}

JunctionResult FailWithCode(const Attempt& attempt, int line, const char* operation, DWORD code) {
  if (attempt.error != nullptr) {
    *attempt.error = FormatWindowsErrorText(kFileSource, line, operation, attempt.name, code);
  }
  return JunctionResult::Failed;
}

// Write access and readers-only sharing: nobody else may change the new
// directory while it becomes a junction.
ScopedHandle OpenCreatedDirectory(const Attempt& attempt) {
  return ScopedHandle(attempt.calls.create_file(attempt.name.c_str(), GENERIC_READ | GENERIC_WRITE,
                                                FILE_SHARE_READ, nullptr, OPEN_EXISTING, kOpenFlags,
                                                nullptr));
}

// No access rights and full sharing: only attributes and reparse data are read.
ScopedHandle OpenExistingName(const Attempt& attempt) {
  return ScopedHandle(attempt.calls.create_file(
      attempt.name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, kOpenFlags, nullptr));
}

JunctionResult OpenFailure(const Attempt& attempt) {
  const DWORD code = ::GetLastError();
  switch (code) {
    case ERROR_SHARING_VIOLATION:
      return JunctionResult::SharingViolation;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return JunctionResult::Missing;
    default:
      return FailWithCode(attempt, kLineOpen, "CreateFileW", code);
  }
}

// A fixed buffer of the largest reparse data; it lives on the stack of one call.
struct ReparseBuffer {
  alignas(8) uint8_t bytes[kReparseBufferSize];
};

JunctionResult CompareExistingJunction(const Attempt& attempt, HANDLE handle,
                                       ReparseBuffer& buffer) {
  DWORD returned = 0;
  if (!attempt.calls.device_io_control(handle, FSCTL_GET_REPARSE_POINT, nullptr, 0, buffer.bytes,
                                       sizeof(buffer.bytes), &returned, nullptr)) {
    return FailWithCode(attempt, kLineGetReparse, "DeviceIoControl", ::GetLastError());
  }
  const size_t size = returned < sizeof(buffer.bytes) ? returned : sizeof(buffer.bytes);
  return ReparseDataNamesTarget(buffer.bytes, size, attempt.target) ? JunctionResult::Ok
                                                                    : JunctionResult::OtherTarget;
}

JunctionResult MakeJunction(const Attempt& attempt, HANDLE handle, ReparseBuffer& buffer) {
  const size_t size = BuildJunctionReparseData(attempt.target, buffer.bytes);
  DWORD returned = 0;
  if (attempt.calls.device_io_control(handle, FSCTL_SET_REPARSE_POINT, buffer.bytes,
                                      static_cast<DWORD>(size), nullptr, 0, &returned, nullptr)) {
    return JunctionResult::Ok;
  }
  const DWORD code = ::GetLastError();
  switch (code) {
    case ERROR_DIR_NOT_EMPTY:
      return JunctionResult::NotAJunction;
    case ERROR_INVALID_FUNCTION:  // a file system without reparse points
      return JunctionResult::Unsupported;
    default:
      return FailWithCode(attempt, kLineSetReparse, "DeviceIoControl", code);
  }
}

JunctionResult InspectOpenedName(const Attempt& attempt, HANDLE handle, bool created) {
  BY_HANDLE_FILE_INFORMATION info = {};
  if (!attempt.calls.get_file_information(handle, &info)) {
    return FailWithCode(attempt, kLineInformation, "GetFileInformationByHandle", ::GetLastError());
  }
  const DWORD attrs = info.dwFileAttributes;
  if (attrs == INVALID_FILE_ATTRIBUTES) {
    return FailWithCode(attempt, kLineAttributes, "GetFileInformationByHandle", ::GetLastError());
  }
  // One buffer for either use, for size (docs/size.md).
  ReparseBuffer buffer;
  if ((attrs & FILE_ATTRIBUTE_REPARSE_POINT) != 0) {
    return CompareExistingJunction(attempt, handle, buffer);
  }
  if (!created) return JunctionResult::NotAJunction;
  if ((attrs & FILE_ATTRIBUTE_DIRECTORY) != 0) return MakeJunction(attempt, handle, buffer);
  std::string message = "attrs=0x";
  text::AppendHex(attrs, &message, 8);
  return Fail(attempt.error, kLineNotDirectory, "GetFileInformationByHandle", attempt.name,
              message.c_str());
}

}  // namespace

std::wstring JunctionSystemName(const std::wstring& junction_name) {
  return mintu_util::WidenPath(junction_name);
}

const JunctionSystemCalls& WindowsJunctionCalls() { return kWindowsCalls; }

JunctionResult CreateJunctionWith(const JunctionSystemCalls& calls,
                                  const std::wstring& junction_name,
                                  const std::wstring& junction_target, std::wstring* error) {
  if (!IsNormalizedAbsolutePath(junction_name)) {
    return Fail(error, kLineBadName, "CreateJunction", junction_name, kBadNameMessage);
  }
  if (!IsNormalizedAbsolutePath(junction_target)) {
    return Fail(error, kLineBadTarget, "CreateJunction", junction_target, kBadTargetMessage);
  }
  const std::wstring target = junction_target.substr(
      mintu_util::HasLongPathPrefix(junction_target) ? mintu_util::kLongPathPrefixLength : 0);
  if (target.size() > kMaxJunctionTarget) {
    return Fail(error, kLineTargetTooLong, "CreateJunction", target, kTargetTooLongMessage,
                JunctionResult::TargetTooLong);
  }
  const std::wstring name = JunctionSystemName(junction_name);
  const Attempt attempt = {calls, name, target, error};

  bool created = calls.create_directory(name.c_str(), nullptr) != FALSE;
  ScopedHandle handle;
  if (created) handle = OpenCreatedDirectory(attempt);
  if (!handle.IsValid()) {
    created = false;
    handle = OpenExistingName(attempt);
    if (!handle.IsValid()) return OpenFailure(attempt);
  }
  return InspectOpenedName(attempt, handle.Get(), created);
}

JunctionResult CreateJunction(const std::wstring& junction_name,
                              const std::wstring& junction_target, std::wstring* error) {
  return CreateJunctionWith(WindowsJunctionCalls(), junction_name, junction_target, error);
}

}  // namespace zorvu::windows
