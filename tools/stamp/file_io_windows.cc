/*
 * Reads whole files and replaces files through a temporary, using the Windows API. WindowsPath
 * first turns each UTF-8 path into a wide one that also works when long. WriteFileReplacing then
 * creates a temporary beside the target, and WriteAndRename fills, flushes, closes and moves it
 * over the target. If that fails, the temporary is deleted, and messages show the path as the
 * caller gave it.
 */
#include <windows.h>

#include <fcntl.h>
#include <io.h>

#include <utility>

#include "src/main/cpp/util/file_contents.h"
#include "src/main/cpp/util/long_path.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "src/main/cpp/util/strings.h"
#include "src/main/cpp/util/system_message.h"
#include "src/main/cpp/util/wide_buffer.h"
#include "tools/stamp/file_io.h"

namespace zorvu::stamp {

namespace {

using mintu_util::ScopedHandle;

std::string SystemError(const std::string& what, const std::string& path) {
  // Taken first, because the calls below may overwrite the thread's last error.
  const DWORD code = GetLastError();
  std::string text = what + " " + path + ": error " + std::to_string(code);
  std::string message;
  uint32_t format_error = 0;
  // Language 0: the system's own search order, down to US English.
  if (!mintu_util::SystemMessageA(code, 0, &message, &format_error)) return text;
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r')) message.pop_back();
  if (!message.empty()) text += " (" + message + ")";
  return text;
}

// Wide and, when long, absolute with the \\?\ prefix, so that deep build
// trees work without the system's long-path opt-in. The margin leaves room
// for the temporary file's suffix.
bool WindowsPath(const std::string& utf8, std::wstring* path) {
  if (!mintu_util::StrictUtf8ToWide(utf8, path)) return false;
  // MAX_PATH is 260, so paths under 228 units are used as given, even relative ones. The longest
  // suffix, ".stamp-" with a ten-digit process id, "-" and a two-digit attempt, takes 20 of the 32
  // units left.
  if (path->size() < MAX_PATH - 32 || mintu_util::HasFileNamespacePrefix(*path)) return true;
  std::wstring full;
  DWORD error = 0;
  auto call = [path](wchar_t* buffer, DWORD size) {
    return GetFullPathNameW(path->c_str(), size, buffer, nullptr);
  };
  if (!mintu_util::FillWideBuffer(call, &full, &error)) return false;
  // A network path needs its own form: \\server\share\x becomes \\?\UNC\server\share\x, while C:\x
  // becomes \\?\C:\x. The prefix turns off the system's path normalization, which is why the full
  // path is resolved first.
  if (full.compare(0, 2, L"\\\\") == 0) {
    *path = std::wstring(mintu_util::kLongPathPrefix) + L"UNC\\" + full.substr(2);
  } else {
    *path = mintu_util::kLongPathPrefix + full;
  }
  return true;
}

// A name beside path that no one else uses: CREATE_NEW makes sure of it.
ScopedHandle CreateTemporaryBeside(const std::wstring& path, std::wstring* temp_path) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    *temp_path = path + L".stamp-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                 std::to_wstring(attempt);
    // Share mode 0 keeps others from opening the file while it is being written.
    ScopedHandle file(CreateFileW(temp_path->c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    // Only a taken name leads to another attempt; any other failure is handed back as an invalid
    // handle.
    if (file.IsValid() || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return ScopedHandle();
}

// Takes over the handle, so the file is no longer held open when the caller deletes the temporary
// after a failure.
bool WriteAndRename(ScopedHandle file, const std::wstring& temp_path, const std::wstring& path,
                    const std::string& shown_path, const std::string& bytes, std::string* error) {
  // The flush puts the data on disk before the target's name is moved to it.
  if (!mintu_util::WriteAllBytes(file.Get(), bytes) || !FlushFileBuffers(file.Get())) {
    *error = SystemError("cannot write the new file beside", shown_path);
    return false;
  }
  // The file was opened without sharing, so the rename would fail while this handle is open.
  file.Reset();
  // Without the replace flag, an existing target would make the move fail; write-through makes the
  // call wait until the move has reached the disk.
  if (!MoveFileExW(temp_path.c_str(), path.c_str(),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    *error = SystemError("cannot rename the new file over", shown_path);
    return false;
  }
  return true;
}

}  // namespace

bool ReadInputFile(const std::string& path, std::string* bytes, std::string* error) {
  std::wstring wide;
  // The failure may be invalid UTF-8 rather than a failed file call, so the message carries no
  // system error code.
  if (!WindowsPath(path, &wide)) {
    *error = "cannot open " + path + ": not a usable path";
    return false;
  }
  switch (mintu_util::ReadWholeFile(wide, bytes)) {
    case mintu_util::ReadResult::kRead:
      return true;
    case mintu_util::ReadResult::kCannotOpen:
      *error = SystemError("cannot open", path);
      return false;
    case mintu_util::ReadResult::kCannotRead:
      break;
  }
  *error = SystemError("cannot read", path);
  return false;
}

// Windows has no permission bits to carry over: mode_source is not needed.
bool WriteFileReplacing(const std::string& path, const std::string& bytes,
                        const std::string& /*mode_source*/, std::string* error) {
  std::wstring wide;
  if (!WindowsPath(path, &wide)) {
    *error = "cannot write " + path + ": not a usable path";
    return false;
  }
  std::wstring temp_path;
  ScopedHandle file = CreateTemporaryBeside(wide, &temp_path);
  if (!file.IsValid()) {
    *error = SystemError("cannot create a file beside", path);
    return false;
  }
  if (WriteAndRename(std::move(file), temp_path, wide, path, bytes, error)) return true;
  // Nothing is left behind under the temporary name.
  DeleteFileW(temp_path.c_str());
  return false;
}

void SetBinaryMode(std::FILE* stream) { _setmode(_fileno(stream), _O_BINARY); }

}  // namespace zorvu::stamp
