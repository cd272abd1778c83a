// RAII owners for the kernel objects and system buffers the launcher opens.
// Nobody calls CloseHandle, FindClose, LocalFree or HeapFree by hand.
#ifndef SRC_MAIN_CPP_UTIL_SCOPED_HANDLE_H_
#define SRC_MAIN_CPP_UTIL_SCOPED_HANDLE_H_

#include "launcher/platform/windows.h"

namespace mintu_util {

template <typename Traits>
class ScopedObject {
 public:
  using Value = typename Traits::Value;
  ScopedObject() : value(Traits::Invalid()) {}
  explicit ScopedObject(Value v) : value(v) {}
  ~ScopedObject() { Reset(); }
  ScopedObject(const ScopedObject&) = delete;
  ScopedObject& operator=(const ScopedObject&) = delete;
  ScopedObject(ScopedObject&& other) noexcept : value(other.Release()) {}
  ScopedObject& operator=(ScopedObject&& other) noexcept {
    if (this != &other) Reset(other.Release());
    return *this;
  }

  bool IsValid() const { return Traits::IsValid(value); }
  Value Get() const { return value; }
  // The caller owns the value now; dropping it would leak it.
  [[nodiscard]] Value Release() {
    Value v = value;
    value = Traits::Invalid();
    return v;
  }
  // Closing keeps the thread's last-error value, so that a caller can let an
  // owner go and still report why the call before failed.
  void Reset(Value v = Traits::Invalid()) {
    if (Traits::IsValid(value)) {
      const DWORD error = ::GetLastError();
      Traits::Close(value);
      ::SetLastError(error);
    }
    value = v;
  }

 private:
  Value value;
};

// Both INVALID_HANDLE_VALUE and NULL count as "no handle": CreateFileW and
// CreateProcessW disagree on which one they return.
struct HandleTraits {
  using Value = HANDLE;
  static Value Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Value v) { return v != INVALID_HANDLE_VALUE && v != nullptr; }
  static void Close(Value v) { ::CloseHandle(v); }
};

struct FindHandleTraits {
  using Value = HANDLE;
  static Value Invalid() { return INVALID_HANDLE_VALUE; }
  static bool IsValid(Value v) { return v != INVALID_HANDLE_VALUE && v != nullptr; }
  static void Close(Value v) { ::FindClose(v); }
};

// Buffers that FormatMessage allocates with FORMAT_MESSAGE_ALLOCATE_BUFFER.
struct LocalMemoryTraits {
  using Value = HLOCAL;
  static Value Invalid() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::LocalFree(v); }
};

// Buffers that a system library hands over on the process heap.
struct ProcessHeapTraits {
  using Value = void*;
  static Value Invalid() { return nullptr; }
  static bool IsValid(Value v) { return v != nullptr; }
  static void Close(Value v) { ::HeapFree(::GetProcessHeap(), 0, v); }
};

using ScopedHandle = ScopedObject<HandleTraits>;
using ScopedFindHandle = ScopedObject<FindHandleTraits>;
using ScopedLocalMemory = ScopedObject<LocalMemoryTraits>;
using ScopedProcessHeapMemory = ScopedObject<ProcessHeapTraits>;

// The process and thread handles that CreateProcessW fills in, owned as a
// pair; the ids are copied, they need no closing.
class ScopedProcessInformation {
 public:
  explicit ScopedProcessInformation(const PROCESS_INFORMATION& info)
      : process(info.hProcess),
        thread(info.hThread),
        process_id(info.dwProcessId),
        thread_id(info.dwThreadId) {}

  HANDLE Process() const { return process.Get(); }
  HANDLE Thread() const { return thread.Get(); }
  DWORD ProcessId() const { return process_id; }
  DWORD ThreadId() const { return thread_id; }

 private:
  ScopedHandle process;
  ScopedHandle thread;
  DWORD process_id;
  DWORD thread_id;
};

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_SCOPED_HANDLE_H_
