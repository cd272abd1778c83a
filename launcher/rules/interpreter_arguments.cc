#include "launcher/rules/interpreter_arguments.h"

namespace zorvu::launcher {
namespace {

// One by one, for size (docs/size.md).
void Append(std::vector<std::wstring>* to, const std::vector<std::wstring>& from,
            size_t first = 0) {
  for (size_t i = first; i < from.size(); ++i) to->push_back(from[i]);
}

}  // namespace

std::vector<std::wstring> BashArguments(const std::wstring& script,
                                        const std::vector<std::wstring>& launcher_arguments) {
  std::vector<std::wstring> arguments = {L"-c", L"\"$0\" \"$@\"", script};
  Append(&arguments, launcher_arguments, 1);
  return arguments;
}

std::wstring SearchPathWithDirectoryFirst(const std::wstring& directory,
                                          const std::wstring& old_path) {
  std::wstring path = directory;
  path += L';';
  path += old_path;
  return path;
}

std::vector<std::wstring> PythonArguments(const std::wstring& program,
                                          const std::vector<std::wstring>& launcher_arguments) {
  std::vector<std::wstring> arguments = launcher_arguments;
  if (arguments.empty()) {
    arguments.push_back(program);
  } else {
    arguments[0] = program;
  }
  return arguments;
}

std::wstring JdwpAgentArgument(const std::wstring& port, const std::wstring& suspend,
                               const std::wstring& persistent_test_runner) {
  std::wstring argument = L"-agentlib:jdwp=transport=dt_socket,server=y,suspend=";
  argument += suspend;
  argument += L",address=";
  argument += port;
  if (persistent_test_runner == L"true") argument += L",quiet=y";
  return argument;
}

std::vector<std::wstring> JavaArguments(const JavaCommandParts& parts) {
  std::vector<std::wstring> arguments = {L"-classpath", parts.classpath};
  if (!parts.debug_agent.empty()) arguments.push_back(parts.debug_agent);
  Append(&arguments, parts.launch_flags);
  Append(&arguments, parts.jvm_flags_cmdline);
  if (!parts.main_advice.empty()) arguments.push_back(parts.main_advice);
  arguments.push_back(parts.start_class);
  Append(&arguments, parts.user_arguments);
  return arguments;
}

}  // namespace zorvu::launcher
