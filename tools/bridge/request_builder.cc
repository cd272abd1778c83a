/*
 * Turns a client's view of its own process into the request for the host. The program name comes
 * from the module path; the working directory, arguments and variables go through the translate
 * functions with the caller's path mapping and file reader. The first failure ends the build with
 * a message in *error, so the request is complete only when BuildRequest returns true.
 */
#include "tools/bridge/request_builder.h"

#include <utility>

#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::bridge {

const wchar_t* const kBridgedVariables[] = {
    L"RUNFILES_DIR", L"RUNFILES_MANIFEST_ONLY", L"RUNFILES_MANIFEST_FILE", L"JAVA_RUNFILES",
    L"PATH",
};
const size_t kBridgedVariableCount = sizeof(kBridgedVariables) / sizeof(kBridgedVariables[0]);

std::wstring ProgramNameOf(const std::wstring& module_path) {
  size_t slash = module_path.find_last_of(L"\\/");
  std::wstring name = slash == std::wstring::npos ? module_path : module_path.substr(slash + 1);
  // Lowercasing comes before the suffix test, so "Bash.EXE" becomes "bash.exe" and then "bash". A
  // file named just ".exe" keeps its name.
  text::LowerAsciiInPlace(&name);
  if (name.size() > 4 && name.compare(name.size() - 4, 4, L".exe") == 0)
    name.resize(name.size() - 4);
  return name;
}

bool ExpandsArgfiles(const std::wstring& program) {
  return program == L"java" || program == L"jar";
}

bool BuildRequest(const ClientView& view, const HostPathFn& to_host, const ReadFileFn& read_file,
                  BridgeRequest* request, std::string* error) {
  const std::wstring program = ProgramNameOf(view.module_path);
  request->token = view.token;
  if (!mintu_util::StrictWideToUtf8(program, &request->program)) {
    *error = "the program's name is not valid UTF-16";
    return false;
  }
  if (!TranslatePath(view.cwd, to_host, &request->cwd, error)) return false;
  std::vector<std::wstring> arguments;
  // argv may be empty; without the size test, begin() + 1 would step past the end.
  if (view.argv.size() > 1) arguments.assign(view.argv.begin() + 1, view.argv.end());
  if (!TranslateArguments(arguments, ExpandsArgfiles(program), to_host, read_file,
                          &request->arguments, error)) {
    return false;
  }
  // The loop appends, so entries from an earlier use of the request have to go first.
  request->variables.clear();
  for (const auto& variable : view.variables) {
    std::string name;
    std::string value;
    if (!mintu_util::StrictWideToUtf8(variable.first, &name)) {
      *error = "a variable name is not valid UTF-16";
      return false;
    }
    if (!TranslateValue(variable.second, to_host, &value, error)) return false;
    request->variables.emplace_back(std::move(name), std::move(value));
  }
  return true;
}

}  // namespace zorvu::bridge
