/*
 * Keeps the switch for the explanation and prints the lines that Explain hands over once its
 * arguments are bounded and reduced to pointers or numbers.
 */
#include "launcher/explain.h"

#include <cstdarg>
#include <string>

#include "launcher/util/env.h"
#include "launcher/util/error_reporting.h"

namespace zorvu::launcher {
namespace {

// False until StartExplaining runs, so an earlier Explain prints nothing.
bool explaining = false;

}  // namespace

void StartExplaining() {
  std::wstring value;
  explaining = ReadEnvVar(kExplainVariable, &value);
}

bool Explaining() { return explaining; }

template <typename Char>
void explain_internal::WriteLine(const Char* format, ...) {
  va_list args;
  va_start(args, format);
  WriteErrorLine(L"zorvu-launcher: ", format, args);
  va_end(args);
}

// Other files see only the template's declaration, so the instantiations they link against are
// made here.
template void explain_internal::WriteLine(const char* format, ...);
template void explain_internal::WriteLine(const wchar_t* format, ...);

}  // namespace zorvu::launcher
