// What each launcher hands its interpreter, as pure rules: the arguments of
// bash, python and java, and the search path that bash's directory leads.
// Portable: no system calls.
#ifndef LAUNCHER_RULES_INTERPRETER_ARGUMENTS_H_
#define LAUNCHER_RULES_INTERPRETER_ARGUMENTS_H_

#include <string>
#include <vector>

namespace zorvu::launcher {

// -c, a command that runs $0 with "$@", the script as $0, then the
// launcher's arguments after its own name.
std::vector<std::wstring> BashArguments(const std::wstring& script,
                                        const std::vector<std::wstring>& launcher_arguments);

// directory, ';', then the old search path (empty when it was unset).
std::wstring SearchPathWithDirectoryFirst(const std::wstring& directory,
                                          const std::wstring& old_path);

// The launcher's arguments with the file to run in place of its own name.
std::vector<std::wstring> PythonArguments(const std::wstring& program,
                                          const std::vector<std::wstring>& launcher_arguments);

// The JDWP agent argument for port; quiet when the persistent test runner
// variable holds exactly "true".
std::wstring JdwpAgentArgument(const std::wstring& port, const std::wstring& suspend,
                               const std::wstring& persistent_test_runner);

// The pieces of a java command line, each empty when absent.
struct JavaCommandParts {
  std::wstring classpath;                       // follows "-classpath", even when empty
  std::wstring debug_agent;                     // JdwpAgentArgument or empty
  std::vector<std::wstring> launch_flags;       // JVM_FLAGS, jvm_flags, the tmpdir flag
  std::vector<std::wstring> jvm_flags_cmdline;  // from the wrapper flags
  std::wstring main_advice;
  std::wstring start_class;  // always given, even when empty
  std::vector<std::wstring> user_arguments;
};

// The pieces in java's order: -classpath and its value, the agent, the
// launch flags, the command-line JVM flags, the main advice, the start
// class, the user's arguments.
std::vector<std::wstring> JavaArguments(const JavaCommandParts& parts);

}  // namespace zorvu::launcher

#endif  // LAUNCHER_RULES_INTERPRETER_ARGUMENTS_H_
