// Entry point of the stamp tool: arguments to UTF-8, then RunStampTool.
#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "tools/stamp/stamp_tool.h"

#ifdef _WIN32
#include "src/main/cpp/util/strings.h"
#endif

namespace {

// Input files are read whole into memory, so a very large one can exhaust it; that ends as a
// refusal with exit code 1 instead of an uncaught exception.
int Run(const std::vector<std::string>& args) {
  try {
    return zorvu::stamp::RunStampTool(args, stdout, stderr);
  } catch (const std::bad_alloc&) {
    std::fputs("stamp: out of memory\n", stderr);
    return zorvu::stamp::kExitRefused;
  }
}

}  // namespace

#ifdef _WIN32
int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) {
    std::string arg;
    if (!mintu_util::StrictWideToUtf8(argv[i], &arg)) {
      // i starts at 1, past the program name, so the number shown counts the user's own arguments
      // from 1.
      std::fprintf(stderr, "stamp: argument %d is not valid UTF-16 text\n", i);
      return zorvu::stamp::kExitUsage;
    }
    args.push_back(arg);
  }
  return Run(args);
}
#else
int main(int argc, char** argv) { return Run(std::vector<std::string>(argv + 1, argv + argc)); }
#endif
