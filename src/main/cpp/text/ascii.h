// ASCII letters and their case, whatever the character type and the locale:
// where a rule says "A to Z", no C library classification may widen it.
#ifndef SRC_MAIN_CPP_TEXT_ASCII_H_
#define SRC_MAIN_CPP_TEXT_ASCII_H_

namespace zorvu::text {

template <typename Char>
constexpr bool IsAsciiUpper(Char c) {
  return c >= 'A' && c <= 'Z';
}

template <typename Char>
constexpr bool IsAsciiLetter(Char c) {
  return IsAsciiUpper(c) || (c >= 'a' && c <= 'z');
}

template <typename Char>
constexpr Char ToAsciiLower(Char c) {
  return IsAsciiUpper(c) ? static_cast<Char>(c - 'A' + 'a') : c;
}

// Every A-Z in text lowered; every other unit is left as it is.
template <typename String>
void LowerAsciiInPlace(String* text) {
  for (auto& c : *text) c = ToAsciiLower(c);
}

template <typename Char>
constexpr bool EqualIgnoringAsciiCase(Char a, Char b) {
  return ToAsciiLower(a) == ToAsciiLower(b);
}

}  // namespace zorvu::text

#endif  // SRC_MAIN_CPP_TEXT_ASCII_H_
