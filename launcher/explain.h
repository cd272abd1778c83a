// The launch explanation: with ZORVU_LAUNCHER_DEBUG set to a non-empty value
// the launcher tells on standard error what it found and decided, one line
// each, every line starting with "zorvu-launcher: ". Off, it costs the one
// look-up of the variable; nothing else it does changes.
#ifndef LAUNCHER_EXPLAIN_H_
#define LAUNCHER_EXPLAIN_H_

#include <string>

#include "launcher/util/bounded_text.h"

namespace zorvu::launcher {

constexpr wchar_t kExplainVariable[] = L"ZORVU_LAUNCHER_DEBUG";

// Looks the variable up; called once, first thing.
void StartExplaining();
bool Explaining();

namespace explain_internal {

template <typename Char>
void WriteLine(const Char* format, ...);

// Text is quoted no longer than the failure messages quote it; only when
// the explanation is on is it copied to be bounded.
inline std::wstring Bound(const wchar_t* text) { return BoundedText(std::wstring(text)); }
inline std::wstring Bound(wchar_t* text) { return BoundedText(std::wstring(text)); }
inline std::wstring Bound(const std::wstring& text) { return BoundedText(text); }
inline std::string Bound(const char* text) { return BoundedText(std::string(text)); }
inline std::string Bound(const std::string& text) { return BoundedText(text); }
template <typename Number>
Number Bound(Number number) {
  return number;
}

inline const wchar_t* Pass(const std::wstring& text) { return text.c_str(); }
inline const char* Pass(const std::string& text) { return text.c_str(); }
template <typename Number>
Number Pass(Number number) {
  return number;
}

}  // namespace explain_internal

// One line: the prefix, the formatted text (the launcher's wide printf
// conventions: %ls for wide text, %hs for 8-bit text, given as strings or
// pointers), a line feed; in UTF-8 like the print modes. Nothing when off.
// The format is wide or ASCII (format_text.h).
template <typename Char, typename... Args>
void Explain(const Char* format, const Args&... args) {
  if (!Explaining()) return;
  explain_internal::WriteLine(format, explain_internal::Pass(explain_internal::Bound(args))...);
}

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXPLAIN_H_
