#include "launcher/explain.h"

#include "launcher/platform/windows.h"

#include <cstdarg>
#include <string>

#include "launcher/util/bounded_text.h"
#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"
#include "src/main/cpp/text/visible.h"
#include "src/main/cpp/util/file_windows.h"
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

QuietExplanation::QuietExplanation() : was_explaining(explaining) { explaining = false; }

QuietExplanation::~QuietExplanation() { explaining = was_explaining; }

template <typename Char>
void explain_internal::WriteLine(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteErrorLine(L"zorvu-launcher: ", format, args);
  va_end(args);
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
  std::wstring absolute;
  std::string error;
  if (!mintu_util::MakeAbsoluteWindowsPath(path, &absolute, &error)) return L"cannot be checked";
  const DWORD attributes = GetFileAttributesW(absolute.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return L"does not exist";
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? L"is a directory" : L"is a file";
}

void ExplainSearchInstead(const std::wstring& configured, const wchar_t* searched) {
  if (!Explaining()) return;
  Explain("interpreter: %ls %ls: %ls is searched for instead", configured, WhatIsAt(configured),
          searched);
}

}  // namespace zorvu::launcher
