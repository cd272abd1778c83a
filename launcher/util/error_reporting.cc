#include "launcher/util/error_reporting.h"

#include <fcntl.h>
#include <io.h>
#include "launcher/platform/windows.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <utility>

#include "launcher/failure.h"
#include "launcher/util/failure_box.h"
#include "launcher/format_text.h"
#include "src/main/cpp/util/system_message.h"

namespace zorvu::launcher {
namespace {


std::wstring* held_text = nullptr;

// Writes text to stream in the C runtime's UTF-8 text mode: the default text
// mode would cut off every character beyond Latin-1. Narrow output in that
// mode writes nothing, so the previous mode comes back afterwards. Flushing
// on both sides keeps buffered bytes from being translated by the wrong mode.
// False when a write or a flush failed: the stream's error indicator counts
// too, as a wide write that fails can still report success (Wine's runtime,
// on a full device).
bool WriteInUtf8Mode(FILE* stream, const std::wstring& text) {
  bool written = std::fflush(stream) == 0;
  std::clearerr(stream);
  const int fd = _fileno(stream);
  // A process without the stream has no descriptor; write anyway, restore nothing.
  const int previous = fd >= 0 ? _setmode(fd, _O_U8TEXT) : -1;
  written = std::fputws(text.c_str(), stream) != WEOF && written;
  written = std::fflush(stream) == 0 && written;
  written = std::ferror(stream) == 0 && written;
  if (previous != -1) _setmode(fd, previous);
  return written;
}

// The system's code for the runtime's last failed write. The runtime refuses
// a descriptor without a handle before any system call, leaving no code:
// that is an invalid handle too.
uint32_t LastWriteError() {
  const unsigned long code = _doserrno;
  return code != 0 ? static_cast<uint32_t>(code) : ERROR_INVALID_HANDLE;
}

template <typename Char>
std::wstring ReportText(const wchar_t* prefix, const Char* format, va_list args) {
  std::wstring text = prefix;
  AppendFormattedV(format, args, &text);
  text += L'\n';
  return text;
}

// A failure report, where its reader is: standard error, or the box of a
// windowed launcher that has none.
void WriteFailureText(const std::wstring& text) {
  if (FailuresGoToABox()) {
    KeepForTheBox(text);
  } else {
    WriteInUtf8Mode(stderr, text);
  }
}

template <typename Char>
void WriteFailure(const Char* format, va_list args) {
  WriteFailureText(ReportText(kErrorPrefix, format, args));
}

}  // namespace

void ReportErrorText(const std::wstring& message) {
  std::wstring text = kErrorPrefix;
  text += message;
  text += L'\n';
  WriteFailureText(text);
}

template <typename Char>
void ReportError(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteFailure(format, args);
  va_end(args);
}


void WriteErrorText(const std::wstring& text) {
  if (held_text != nullptr) {
    *held_text += text;
  } else {
    WriteInUtf8Mode(stderr, text);
  }
}

std::wstring* HoldErrorText(std::wstring* held) {
  std::swap(held, held_text);
  return held;
}

template <typename Char>
bool PrintToStdout(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  uint32_t error = 0;
  const bool printed = PrintTextToStdout(FormatTextV(format, args), &error);
  va_end(args);
  return printed;
}

bool PrintTextToStdout(const std::wstring& text, uint32_t* error) {
  _doserrno = 0;
  if (WriteInUtf8Mode(stdout, text)) return true;
  *error = LastWriteError();
  return false;
}

void EndWithInternalFailure() {
  static const char kText[] = "LAUNCHER ERROR: internal failure: unexpected exception\n";
  // What was explained before comes first, as with every report.
  if (held_text != nullptr) WriteInUtf8Mode(stderr, *held_text);
  // ASCII, so the wide write gives the narrow bytes in any mode of the
  // stream, and fputs needs no import (docs/size.md).
  wchar_t wide[sizeof(kText)];
  for (size_t i = 0; i < sizeof(kText); ++i) wide[i] = static_cast<unsigned char>(kText[i]);
  if (!FailuresGoToABox()) {
    std::fputws(wide, stderr);
    std::abort();
  }
  ShowTheBoxNow(wide);
  std::abort();
}

template void ReportError(const char* format, ...);
template bool PrintToStdout(const char* format, ...);
template void ReportError(const wchar_t* format, ...);
template bool PrintToStdout(const wchar_t* format, ...);

std::string LastErrorText() {
  // Read before any other call can overwrite it.
  const DWORD code = GetLastError();
  if (code == 0) return std::string();
  return mintu_util::DescribeErrorCodeA(code);
}

}  // namespace zorvu::launcher
