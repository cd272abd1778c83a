// The launch explanation: with ZORVU_LAUNCHER_DEBUG set to a non-empty value
// the launcher tells on standard error what it found and decided, one line
// each, every line starting with "zorvu-launcher: ". Off, it costs the one
// look-up of the variable; nothing else it does changes.
#ifndef LAUNCHER_EXPLAIN_H_
#define LAUNCHER_EXPLAIN_H_

namespace zorvu::launcher {

constexpr wchar_t kExplainVariable[] = L"ZORVU_LAUNCHER_DEBUG";

// Looks the variable up; called once, first thing.
void StartExplaining();
bool Explaining();

// One line: the prefix, the formatted text (the launcher's wide printf
// conventions), a line feed; in UTF-8 like the print modes. Nothing when off.
void Explain(const wchar_t* format, ...);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_EXPLAIN_H_
