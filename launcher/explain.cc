/*
 * Keeps one process-wide switch and writes prefixed lines through WriteErrorText, whose output
 * HoldErrorText can divert into a string. StartExplaining sets the switch; Explain tests it,
 * passes its arguments through Shown and hands them to WriteLine. The quieting and collecting
 * objects save the earlier state and put it back, so those of one type must end in the reverse
 * order of their making.
 */
#include "launcher/explain.h"

#include <cstdarg>
#include <string>

#include "launcher/observe/file_query.h"
#include "launcher/util/bounded_text.h"
#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"
#include "launcher/format_text.h"
#include "src/main/cpp/text/visible.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {
namespace {

bool explaining = false;

}  // namespace

void StartExplaining() {
  std::wstring value;
  explaining = ReadEnvVar(kExplainVariable, &value);
}

bool Explaining() { return explaining; }

// The old value is saved rather than taken to be true, so that ending a quiet stretch inside
// another, or with the explanation off, does not turn it on.
QuietExplanation::QuietExplanation() : was_explaining(explaining) { explaining = false; }

QuietExplanation::~QuietExplanation() { explaining = was_explaining; }

void ExplanationLines::Write() {
  if (text.empty()) return;
  // Past any holding: while planning goes on, the held text is this one.
  std::wstring* const held = HoldErrorText(nullptr);
  // Were the holding still on, the text would go back into itself and then be cleared without
  // being shown.
  WriteErrorText(text);
  HoldErrorText(held);
  text.clear();
}

CollectedExplanation::CollectedExplanation(ExplanationLines* lines) : holding(lines != nullptr) {
  if (holding) was_held = HoldErrorText(&lines->text);
}

CollectedExplanation::~CollectedExplanation() {
  if (holding) HoldErrorText(was_held);
}

template <typename Char>
void explain_internal::WriteLine(const Char* format, ...) {
  std::wstring line = L"zorvu-launcher: ";
  va_list args;
  va_start(args, format);
  AppendFormattedV(format, args, &line);
  va_end(args);
  // The line is built whole and written in one call, prefix and line feed included.
  line += L'\n';
  WriteErrorText(line);
}

template void explain_internal::WriteLine(const char* format, ...);
template void explain_internal::WriteLine(const wchar_t* format, ...);

std::wstring explain_internal::Shown(const std::wstring& text) {
  return text::VisibleUtf16(BoundedText(text));
}

std::wstring explain_internal::Shown(const std::string& utf8) {
  // The visible form is valid UTF-8 whatever the bytes were.
  std::wstring wide;
  mintu_util::StrictUtf8ToWide(text::VisibleUtf8(BoundedText(utf8)), &wide);
  return wide;
}

const wchar_t* WhatIsAt(const std::wstring& path) {
  Status unusable;
  const PathKind kind = DiskFileQuery().kind_of(path, &unusable);
  if (unusable) return L"cannot be checked";
  if (kind == PathKind::kNothing) return L"does not exist";
  return kind == PathKind::kDirectory ? L"is a directory" : L"is a file";
}

void ExplainSearchInstead(const std::wstring& configured, const wchar_t* searched) {
  if (!Explaining()) return;
  Explain("interpreter: %ls %ls: %ls is searched for instead", configured, WhatIsAt(configured),
          searched);
}

}  // namespace zorvu::launcher
