// UTF-8 <-> UTF-16 conversion through the system's converters; the header
// says which callers take which rule.
#include "src/main/cpp/util/strings.h"

#include "launcher/platform/windows.h"

#include <climits>
#include <cstdio>
#include <cstdlib>

#include "src/main/cpp/text/decimal.h"
#include "src/main/cpp/text/hex.h"
#include "src/main/cpp/util/logging.h"
#include "src/main/cpp/util/strings_internal.h"

namespace mintu_util {
namespace {

// The first buffer is one unit per input unit plus the NUL. Sizes are ints
// for the system; an input that long cannot be converted anyway, and the
// system's own failure then reaches the caller.
int FirstBufferSize(size_t length) {
  return length < static_cast<size_t>(INT_MAX) ? static_cast<int>(length + 1) : INT_MAX;
}

// Converts into *out with convert(buffer, size) (size 0: query the size).
// The input is taken as NUL-terminated, so a successful call counts the
// NUL and the result is everything before it. One retry with the size the
// system asks for, when the first buffer was too small.
template <typename Out, typename Convert>
bool ConvertWithRetry(size_t input_length, Convert convert, Out* out, DWORD* error) {
  out->resize(FirstBufferSize(input_length));
  int written = convert(out->data(), static_cast<int>(out->size()));
  if (written <= 0 && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
    int needed = convert(nullptr, 0);
    if (needed > 0) {
      out->resize(needed);
      written = convert(out->data(), needed);
    }
  }
  if (written <= 0) {
    *error = GetLastError();
    out->clear();
    return false;
  }
  out->resize(written - 1);
  return true;
}

bool ToWide(const std::string& s, std::wstring* out, DWORD* error) {
  auto convert = [&s](wchar_t* buffer, int size) {
    return MultiByteToWideChar(CP_UTF8, 0, s.c_str(), -1, buffer, size);
  };
  return ConvertWithRetry(s.size(), convert, out, error);
}

bool ToUtf8(const std::wstring& w, std::string* out, DWORD* error) {
  auto convert = [&w](char* buffer, int size) {
    return WideCharToMultiByte(CP_UTF8, 0, w.c_str(), -1, buffer, size, nullptr, nullptr);
  };
  return ConvertWithRetry(w.size(), convert, out, error);
}

// The strict rule: length given, so NULs are converted too; size query, then
// the conversion. A failure leaves *out empty.
template <typename Out, typename Convert>
bool ConvertWholeStrictly(size_t input_length, Convert convert, Out* out) {
  out->clear();
  if (input_length == 0) return true;
  if (input_length > static_cast<size_t>(INT_MAX)) return false;
  const int size = convert(static_cast<int>(input_length), nullptr, 0);
  if (size <= 0) return false;
  out->resize(static_cast<size_t>(size));
  if (convert(static_cast<int>(input_length), out->data(), size) == size) return true;
  out->clear();
  return false;
}

// "<operation>: failed with error <signed decimal> (0x<8 hex digits>), invalid
// input \"" and, after the input, "\"\n" as one line on standard error; then
// exit code 37.
[[noreturn]] void ExitWithConversionFailure(const char* operation, uint32_t error,
                                            const std::string& input) {
  std::string line = operation;
  line += ": failed with error ";
  zorvu::text::AppendSignedDecimal(static_cast<int32_t>(error), &line);
  line += " (0x";
  zorvu::text::AppendHex(error, &line, 8);
  line += "), invalid input \"";
  line += input;
  line += "\"\n";
  std::fputs(line.c_str(), stderr);
  std::exit(kExitInternalFailure);
}

// A wide text as the C runtime writes it in its default "C" locale: a code
// unit up to 0xFF becomes the byte of the same value, and the text ends at
// the first one beyond.
std::string InCLocaleBytes(const wchar_t* text) {
  std::string bytes;
  for (; *text != L'\0' && static_cast<unsigned>(*text) <= 0xFF; ++text) {
    bytes.push_back(static_cast<char>(*text));
  }
  return bytes;
}

}  // namespace

bool StrictUtf8ToWide(const std::string& utf8, std::wstring* out) {
  auto convert = [&utf8](int length, wchar_t* buffer, int size) {
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), length, buffer, size);
  };
  return ConvertWholeStrictly(utf8.size(), convert, out);
}

bool StrictWideToUtf8(const std::wstring& wide, std::string* out) {
  auto convert = [&wide](int length, char* buffer, int size) {
    return WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide.data(), length, buffer, size,
                               nullptr, nullptr);
  };
  return ConvertWholeStrictly(wide.size(), convert, out);
}

void ExitOnCstringConversionFailure(const std::string& input, uint32_t error) {
  ExitWithConversionFailure("CstringToWstring", error, input.c_str());
}

void ExitOnWstringConversionFailure(const std::wstring& input, uint32_t error) {
  ExitWithConversionFailure("WstringToCstring", error, InCLocaleBytes(input.c_str()));
}

std::wstring CstringToWstring(const std::string& s) {
  std::wstring result;
  DWORD error = 0;
  if (!ToWide(s, &result, &error)) ExitOnCstringConversionFailure(s, error);
  return result;
}

std::string WstringToCstring(const std::wstring& w) {
  std::string result;
  DWORD error = 0;
  if (!ToUtf8(w, &result, &error)) ExitOnWstringConversionFailure(w, error);
  return result;
}

bool TryWstringToCstring(const std::wstring& w, std::string* out, uint32_t* error) {
  DWORD code = 0;
  if (!ToUtf8(w, out, &code)) {
    if (error != nullptr) *error = code;
    return false;
  }
  return true;
}

}  // namespace mintu_util
