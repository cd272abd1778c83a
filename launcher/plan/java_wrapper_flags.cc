// The Java launcher's own flags. Bare flags count only in front of the first
// argument for the Java program; "--wrapper_script_flag=" counts anywhere.
#include "launcher/explain.h"
#include "launcher/plan/java_launcher.h"
#include "launcher/util/bounded_text.h"

namespace zorvu::launcher {
namespace {

// The prefixes are ASCII, so they are narrow text (docs/size.md).
// MatchFlagPrefix with the prefix compared unit by unit, not widened first.
bool MatchFlag(const std::wstring& argument, const char* prefix, std::wstring* value) {
  const wchar_t* unit = argument.c_str();
  for (const char* p = prefix; *p != '\0'; ++p, ++unit) {
    if (*unit != static_cast<unsigned char>(*p)) return false;
  }
  TakeFlagValue(argument, static_cast<size_t>(unit - argument.c_str()), value);
  return true;
}

}  // namespace

// Tested in this order; the first match decides.
bool JavaBinaryLauncher::ApplyWrapperFlag(const std::wstring& argument) {
  std::wstring value;
  if (argument == L"--debug") {
    const std::wstring& port = Environment().default_jvm_debug_port;
    jvm_debug_port = port.empty() ? L"5005" : port;
  } else if (MatchFlag(argument, "--debug=", &value)) {
    jvm_debug_port = value;
  } else if (MatchFlag(argument, "--main_advice=", &value)) {
    main_advice = value;
  } else if (MatchFlag(argument, "--main_advice_classpath=", &value)) {
    main_advice_classpath = value;
  } else if (MatchFlag(argument, "--jvm_flag=", &value)) {
    if (!value.empty()) jvm_flags_cmdline.push_back(value);
  } else if (MatchFlag(argument, "--jvm_flags=", &value)) {
    for (const std::wstring& flag : SplitFlags(value, L' ')) jvm_flags_cmdline.push_back(flag);
  } else if (argument == L"--singlejar") {
    singlejar = true;
  } else if (argument == L"--print_javabin") {
    print_javabin = true;
  } else if (MatchFlag(argument, "--classpath_limit=", &value)) {
    if (!ParseDecimalInt32(value, &classpath_limit)) {
      Stop(
          Fail("Invalid --classpath_limit= value '%ls': not a decimal integer in the signed "
               "32-bit range",
               value.c_str()));
    }
  } else {
    return false;
  }
  return true;
}

std::vector<std::wstring> JavaBinaryLauncher::ConsumeWrapperFlags() {
  std::vector<std::wstring> user_arguments;
  const std::vector<std::wstring>& arguments = GetArguments();
  for (size_t i = 1; i < arguments.size(); ++i) {
    const std::wstring& argument = arguments[i];
    std::wstring wrapped;
    const bool is_wrapped = MatchFlag(argument, "--wrapper_script_flag=", &wrapped);
    // One call of ApplyWrapperFlag, for size (docs/size.md).
    if (is_wrapped || user_arguments.empty()) {
      const bool applied = ApplyWrapperFlag(is_wrapped ? wrapped : argument);
      if (Failed()) break;
      if (applied) {
        Explain("wrapper flag taken: %ls", argument);
        continue;
      }
      if (is_wrapped) {
        Stop(Fail("invalid wrapper argument '%ls'", BoundedText(argument).c_str()));
        break;
      }
    }
    user_arguments.push_back(argument);
  }
  return user_arguments;
}

}  // namespace zorvu::launcher
