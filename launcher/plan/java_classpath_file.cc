// The classpath flag file: java 9 and later read "@file" as more arguments,
// so an over-long classpath moves into a file beside the launcher.
#include <algorithm>
#include <string>
#include <utility>

#include "launcher/plan/java_launcher.h"
#include "launcher/util/paths.h"
#include "src/main/cpp/util/file_windows.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::launcher {

std::wstring JavaBinaryLauncher::CreateClasspathFlagFile(const std::wstring& classpath,
                                                         LaunchFiles* files) {
  // Appended in place (docs/size.md).
  std::wstring text = L"\"";
  text += classpath;
  text += L"\"\n";
  // java's argument-file parser treats a backslash inside quotes as an escape.
  std::replace(text.begin(), text.end(), L'\\', L'/');
  std::string bytes = mintu_util::WstringToCstring(text);
  // Only the closing line feed becomes CR LF; the classpath goes in unchanged.
  // A CR goes in before the last byte, without a general insertion.
  const char last = bytes.back();
  bytes.back() = '\r';
  bytes.push_back(last);

  std::wstring path = RunFilePath(L"-classpath.txt");
  mintu_util::PrefixLongPathW(&path);
  files->to_write.push_back({path, std::move(bytes), "Couldn't write classpath flagfile: %ls"});
  return path;
}

}  // namespace zorvu::launcher
