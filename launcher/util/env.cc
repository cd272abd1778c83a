#include "launcher/util/env.h"

#include "launcher/platform/windows.h"

#include <memory>
#include <new>
#include <string>

#include "launcher/util/env_internal.h"

namespace zorvu::launcher {
namespace internal {
namespace {

// A value that did not fit: the system reported the size it needs (NUL
// included) and wrote nothing, so the fixed buffer holds no text. Read once
// more into a buffer of that size; a value that grew again in between counts
// as unreadable.
bool ReadOversizedEnvVar(const wchar_t* name, DWORD needed, std::wstring* value,
                         GetEnvCall get_variable) {
  std::unique_ptr<wchar_t[]> buffer(new (std::nothrow) wchar_t[needed]);
  if (!buffer) return false;
  const DWORD length = get_variable(name, buffer.get(), needed);
  if (length == 0 || length >= needed) return false;
  value->assign(buffer.get(), length);
  return true;
}

}  // namespace

bool ReadEnvVarWith(const wchar_t* name, std::wstring* value, GetEnvCall get_variable) {
  wchar_t buffer[kEnvBufferCapacity];
  const DWORD length = get_variable(name, buffer, kEnvReadSize);
  // Unset and empty alike.
  if (length == 0) return false;
  if (length >= kEnvReadSize) return ReadOversizedEnvVar(name, length, value, get_variable);
  value->assign(buffer, length);
  return true;
}

}  // namespace internal

bool ReadEnvVar(const wchar_t* name, std::wstring* value) {
  return internal::ReadEnvVarWith(name, value, ::GetEnvironmentVariableW);
}

}  // namespace zorvu::launcher
