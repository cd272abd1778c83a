// UTF-8 <-> UTF-16 conversion through the system's converters; the header
// says which callers take which rule.
#include "src/main/cpp/util/strings.h"

#include "launcher/platform/windows.h"

#include <climits>
#include <string_view>

#include "src/main/cpp/text/utf16.h"
#include "src/main/cpp/util/strings_internal.h"

namespace mintu_util {
namespace {

// Pieces small enough that no count overflows an int: a UTF-16 unit makes
// at most three bytes of UTF-8, a byte of UTF-8 at most one UTF-16 unit.
constexpr size_t kPieceUnits = size_t{1} << 28;

// The text before its first NUL, converted piece by piece with
// convert(piece, length, buffer, size) into room made once for most_per_unit
// output units for each input unit: one call for each piece. Under the system
// converters without flags nothing fails: a malformed piece comes back with
// U+FFFD, and no piece is too long for them.
template <typename In, typename Out, int most_per_unit, typename Convert>
Out ConvertBeforeNul(const std::basic_string<In>& text, size_t piece_units, Convert convert) {
  const std::basic_string_view<In> whole(text.c_str());
  Out out(whole.size() * most_per_unit, typename Out::value_type());
  size_t written = 0;
  for (size_t begin = 0; begin < whole.size();) {
    const size_t end = PieceEnd(whole, begin, piece_units);
    const int length = static_cast<int>(end - begin);
    // The count written, never negative (0 for a failure, which none is).
    written += static_cast<size_t>(
        convert(whole.data() + begin, length, out.data() + written, length * most_per_unit));
    begin = end;
  }
  out.resize(written);
  return out;
}

int ToWide(const char* piece, int length, wchar_t* buffer, int size) {
  return MultiByteToWideChar(CP_UTF8, 0, piece, length, buffer, size);
}

int ToUtf8(const wchar_t* piece, int length, char* buffer, int size) {
  return WideCharToMultiByte(CP_UTF8, 0, piece, length, buffer, size, nullptr, nullptr);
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

size_t PieceEnd(std::string_view text, size_t begin, size_t limit) {
  if (text.size() - begin <= limit) return text.size();
  const size_t end = begin + limit;
  for (size_t back = 0; back < 7 && end - back > begin; ++back) {
    if ((static_cast<unsigned char>(text[end - back]) & 0xC0) != 0x80) return end - back;
  }
  return end;
}

size_t PieceEnd(std::wstring_view text, size_t begin, size_t limit) {
  if (text.size() - begin <= limit) return text.size();
  const size_t end = begin + limit;
  return zorvu::text::IsHighSurrogate(text[end - 1]) && end - 1 > begin ? end - 1 : end;
}

std::wstring CstringToWstringInPieces(const std::string& s, size_t piece_units) {
  return ConvertBeforeNul<char, std::wstring, 1>(s, piece_units, ToWide);
}

std::string WstringToCstringInPieces(const std::wstring& w, size_t piece_units) {
  return ConvertBeforeNul<wchar_t, std::string, 3>(w, piece_units, ToUtf8);
}

std::wstring CstringToWstring(const std::string& s) {
  return CstringToWstringInPieces(s, kPieceUnits);
}

std::string WstringToCstring(const std::wstring& w) {
  return WstringToCstringInPieces(w, kPieceUnits);
}

}  // namespace mintu_util
