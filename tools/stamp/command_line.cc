#include "tools/stamp/command_line.h"

#include <cstddef>

namespace zorvu::stamp {

namespace {

struct Argument {
  std::string name;  // "--output"
  std::string value;
  // Tells "--output=", an empty value, from "--output", whose value is the next argument.
  bool has_inline_value = false;  // given as --output=value
};

Argument SplitArgument(const std::string& arg) {
  const size_t equal = arg.find('=');
  // The cut is at the first '=', so --record=a=b has the value "a=b". Text without a leading "--"
  // is kept whole.
  if (arg.compare(0, 2, "--") != 0 || equal == std::string::npos) return {arg, "", false};
  return {arg.substr(0, equal), arg.substr(equal + 1), true};
}

// Apply depends on this list: a name it does not compare itself is handled as --records-file, so a
// new option needs a branch there as well.
bool TakesValue(const std::string& name) {
  return name == "--launcher" || name == "--output" || name == "--record" ||
         name == "--records-file" || name == "--print";
}

bool SetOnce(const std::string& name, const std::string& value, std::string* field,
             std::string* error) {
  // An empty field means "not given yet". That works only because empty values are refused below;
  // a stored empty value would hide a repetition.
  if (!field->empty()) {
    *error = name + " is given twice";
    return false;
  }
  if (value.empty()) {
    *error = name + " needs a non-empty value";
    return false;
  }
  *field = value;
  return true;
}

bool Apply(const Argument& arg, Options* options, std::string* error) {
  if (arg.name == "--launcher") return SetOnce(arg.name, arg.value, &options->launcher, error);
  if (arg.name == "--output") return SetOnce(arg.name, arg.value, &options->output, error);
  if (arg.name == "--print") return SetOnce(arg.name, arg.value, &options->print_file, error);
  if (arg.name == "--record") {
    options->sources.push_back({false, arg.value});
    return true;
  }
  // --records-file
  if (arg.value.empty()) {
    *error = "--records-file needs a non-empty value";
    return false;
  }
  options->sources.push_back({true, arg.value});
  return true;
}

bool CheckCombination(Options* options, std::string* error) {
  const bool stamping = !options->launcher.empty() || !options->output.empty() ||
                        !options->sources.empty() || options->replace || options->strip_signature;
  if (options->json && options->print_file.empty()) {
    *error = "--json goes with --print";
    return false;
  }
  if (!options->print_file.empty()) {
    if (stamping) {
      *error = "--print takes no other option";
      return false;
    }
    options->mode = Mode::kPrint;
    return true;
  }
  if (options->launcher.empty() || options->output.empty()) {
    *error = options->launcher.empty() ? "--launcher is missing" : "--output is missing";
    return false;
  }
  if (options->sources.empty()) {
    *error = "no records: give --record or --records-file";
    return false;
  }
  return true;
}

}  // namespace

bool ParseCommandLine(const std::vector<std::string>& args, Options* options, std::string* error) {
  *options = Options();
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--help" || args[i] == "--version") {
      options->mode = args[i] == "--help" ? Mode::kHelp : Mode::kVersion;
      return true;
    }
    Argument arg = SplitArgument(args[i]);
    if (arg.name == "--replace" && !arg.has_inline_value) {
      options->replace = true;
      continue;
    }
    if (arg.name == "--strip-signature" && !arg.has_inline_value) {
      options->strip_signature = true;
      continue;
    }
    if (arg.name == "--json" && !arg.has_inline_value) {
      options->json = true;
      continue;
    }
    if (!TakesValue(arg.name)) {
      *error = "unknown argument \"" + args[i] + "\"";
      return false;
    }
    if (!arg.has_inline_value) {
      if (i + 1 == args.size()) {
        *error = arg.name + " needs a value";
        return false;
      }
      arg.value = args[++i];
    }
    if (!Apply(arg, options, error)) return false;
  }
  return CheckCombination(options, error);
}

}  // namespace zorvu::stamp
