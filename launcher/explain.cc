#include "launcher/explain.h"

#include <cstdarg>
#include <string>

#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"

namespace zorvu::launcher {
namespace {

bool explaining = false;

}  // namespace

void StartExplaining() {
  std::wstring value;
  explaining = ReadEnvVar(kExplainVariable, &value);
}

bool Explaining() { return explaining; }

void explain_internal::WriteLine(const wchar_t* format, ...) {
  va_list args;
  va_start(args, format);
  WriteErrorLine(L"zorvu-launcher: ", format, args);
  va_end(args);
}

void explain_internal::WriteLine(const char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteErrorLine(L"zorvu-launcher: ", format, args);
  va_end(args);
}

}  // namespace zorvu::launcher
