// The launch explanation: with ZORVU_LAUNCHER_DEBUG set to a non-empty value
// the launcher tells on standard error what it found and decided, one line
// each, every line starting with "zorvu-launcher: ". Off, it costs the one
// look-up of the variable; nothing else it does changes.
#ifndef LAUNCHER_EXPLAIN_H_
#define LAUNCHER_EXPLAIN_H_

#include <string>

namespace zorvu::launcher {

constexpr wchar_t kExplainVariable[] = L"ZORVU_LAUNCHER_DEBUG";

// Looks the variable up; called once, first thing.
void StartExplaining();
bool Explaining();

// While one lives, nothing is explained: for work whose findings are not
// the launch's own (the pass that records the runfiles lookups).
class QuietExplanation {
 public:
  QuietExplanation();
  ~QuietExplanation();
  QuietExplanation(const QuietExplanation&) = delete;
  QuietExplanation& operator=(const QuietExplanation&) = delete;

 private:
  bool was_explaining;
};

// The lines planning explains, kept in order while it is handed in
// (PlanLaunch), so that the entry point writes them when planning ends: then
// the failure, or the execution, whose own lines are written as they come.
class ExplanationLines {
 public:
  ExplanationLines() = default;
  ExplanationLines(const ExplanationLines&) = delete;
  ExplanationLines& operator=(const ExplanationLines&) = delete;

  // Writes the lines kept so far on standard error and forgets them.
  void Write();

 private:
  friend class CollectedExplanation;
  std::wstring text;
};

// While one lives, explained lines go to lines instead of standard error
// (a failure reported meanwhile writes them first); with no lines, where they
// went before.
class CollectedExplanation {
 public:
  explicit CollectedExplanation(ExplanationLines* lines);
  ~CollectedExplanation();
  CollectedExplanation(const CollectedExplanation&) = delete;
  CollectedExplanation& operator=(const CollectedExplanation&) = delete;

 private:
  bool holding;
  std::wstring* was_held = nullptr;
};

namespace explain_internal {

template <typename Char>
void WriteLine(const Char* format, ...);

// Text as a line shows it: no longer than the failure messages quote it, and
// in its visible form (visible.h), so that no record, argument or path can
// break a line or pass for another; 8-bit text is UTF-8 and becomes wide.
// Only when the explanation is on is it copied.
std::wstring Shown(const std::wstring& text);
std::wstring Shown(const std::string& utf8);
inline std::wstring Shown(const wchar_t* text) { return Shown(std::wstring(text)); }
inline std::wstring Shown(const char* utf8) { return Shown(std::string(utf8)); }
template <typename Number>
Number Shown(Number number) {
  return number;
}

inline const wchar_t* Pass(const std::wstring& text) { return text.c_str(); }
template <typename Number>
Number Pass(Number number) {
  return number;
}

}  // namespace explain_internal

// One line: the prefix, the formatted text, a line feed; in UTF-8 like the
// print modes. Nothing when off. The format is wide or ASCII (format_text.h);
// every text argument, wide or UTF-8, string or pointer, takes %ls.
template <typename Char, typename... Args>
void Explain(const Char* format, const Args&... args) {
  if (!Explaining()) return;
  explain_internal::WriteLine(format, explain_internal::Pass(explain_internal::Shown(args))...);
}

// What is at path, as the rest of a sentence about it: "is a file", "is a
// directory", "does not exist", or "cannot be checked" for a path the system
// cannot take. For the explanation only: it never ends the run.
const wchar_t* WhatIsAt(const std::wstring& path);

// That the configured interpreter is no file, so that the bare name
// searched is looked for instead: a different interpreter may run.
void ExplainSearchInstead(const std::wstring& configured, const wchar_t* searched);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXPLAIN_H_
