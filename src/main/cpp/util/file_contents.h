// Whole file contents through Windows handles: the one read loop and the one
// write loop that the launcher and the tools share. (The launcher's manifest
// reads its file its own way, into one buffer of the file's size.)
#ifndef SRC_MAIN_CPP_UTIL_FILE_CONTENTS_H_
#define SRC_MAIN_CPP_UTIL_FILE_CONTENTS_H_

#include "launcher/platform/windows.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace mintu_util {

constexpr size_t kAnyFileSize = SIZE_MAX;

enum class ReadResult { kRead, kCannotOpen, kCannotRead };

// The bytes of the file at path, which is passed to the system as it is. A
// file longer than max_size cannot be read, with ERROR_FILE_TOO_LARGE. After
// a failure the thread's last error says why.
ReadResult ReadWholeFile(const std::wstring& path, std::string* bytes,
                         size_t max_size = kAnyFileSize);

// All of bytes to file, in pieces that a 32-bit count can hold. False when a
// write fails or writes nothing.
bool WriteAllBytes(HANDLE file, const std::string& bytes);

}  // namespace mintu_util

#endif  // SRC_MAIN_CPP_UTIL_FILE_CONTENTS_H_
