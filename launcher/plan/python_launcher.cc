#include "launcher/plan/python_launcher.h"

#include "launcher/explain.h"
#include "launcher/rules/interpreter_arguments.h"
#include "launcher/rules/launch_keys.h"
#include "launcher/util/paths.h"

namespace zorvu::launcher {

std::wstring PythonBinaryLauncher::ProgramPath() const {
  const std::wstring main_file = LaunchInfoOrEmpty(launch_data::kPythonFileShortPath);
  if (!main_file.empty()) return Rlocation(main_file, RunfilesPath::kInMainWorkspace);
  std::wstring program = StripExeSuffix(GetOwnPath());
  const std::wstring use_zip = RequireLaunchInfo(launch_data::kUseZipFile);
  if (Failed()) return program;
  if (use_zip == L"1") program += L".zip";
  if (Explaining()) {
    Explain("main file: %ls, beside the executable, which %ls", program, WhatIsAt(program));
  }
  return program;
}

Result<LaunchPlan> PythonBinaryLauncher::LaunchTarget() {
  std::wstring python = InterpreterPath(launch_data::kPythonBinPath, L"python");
  if (Failed()) return Stopped();
  const bool is_file = KindOf(python) == PathKind::kFile;
  if (Failed()) return Stopped();
  if (!is_file) {
    ExplainSearchInstead(python, L"python.exe");
    python = L"python.exe";
  }
  const std::wstring program = ProgramPath();
  if (Failed()) return Stopped();
  return Finished(PlanChild(python, PythonArguments(program, GetArguments())));
}

}  // namespace zorvu::launcher
