// Translation of what a Windows program hands its interpreter into what the
// host program needs: drive-absolute paths become the host paths Wine maps
// them to, ';' lists of such paths become ':' lists, and argument files of
// java and jar are rewritten the same way. Everything else passes byte for
// byte (as UTF-8). Pure: the path mapping and file reading come from outside.
#ifndef TOOLS_BRIDGE_TRANSLATE_H_
#define TOOLS_BRIDGE_TRANSLATE_H_

#include <functional>
#include <string>
#include <vector>

namespace zorvu::bridge {

// Maps one drive-absolute Windows path to its host path (UTF-8); false when
// the path has no host counterpart.
using HostPathFn = std::function<bool(const std::wstring& windows_path, std::string* host_path)>;
// Reads a whole file; false when it cannot be read.
using ReadFileFn = std::function<bool(const std::wstring& windows_path, std::string* bytes)>;

// "X:\..." or "X:/..." with an ASCII drive letter, also behind the long-path
// prefix "\\?\", which the launcher puts on long paths.
bool IsDriveAbsolute(const std::wstring& text);

// One drive-absolute path, taken whole.
bool TranslatePath(const std::wstring& path, const HostPathFn& to_host, std::string* out,
                   std::string* error);

// One argument or variable value. A ';'-separated value whose non-empty
// pieces are all drive-absolute becomes a ':'-separated list of host paths
// (empty pieces stay, so a trailing ';' becomes a trailing ':'); otherwise a
// drive-absolute value is one path; anything else is copied. False, with a
// message in *error, when a path cannot be mapped or the text is not valid
// UTF-16.
bool TranslateValue(const std::wstring& value, const HostPathFn& to_host, std::string* out,
                    std::string* error);

// The content of a java/jar argument file (UTF-8). Tokens are split as java
// splits them (white space, '#' comments, '"' or '\'' quotes with backslash
// escapes); a token that TranslateValue changes is written back quoted and
// escaped, every other byte is kept.
bool TranslateArgfile(const std::string& content, const HostPathFn& to_host, std::string* out,
                      std::string* error);

struct HostArgument {
  enum class Kind { kLiteral, kArgfile };
  Kind kind = Kind::kLiteral;
  // kLiteral: the argument; kArgfile: the translated content of the file that
  // the argument "@path" named, for the host side to put in a host file.
  std::string text;

  bool operator==(const HostArgument& other) const {
    return kind == other.kind && text == other.text;
  }
};

// The arguments after argv[0]. With expands_argfiles (java, jar), "@path" of a
// readable file becomes a kArgfile; "@@..." and unreadable files stay as given.
bool TranslateArguments(const std::vector<std::wstring>& arguments, bool expands_argfiles,
                        const HostPathFn& to_host, const ReadFileFn& read_file,
                        std::vector<HostArgument>* out, std::string* error);

}  // namespace zorvu::bridge

#endif  // TOOLS_BRIDGE_TRANSLATE_H_
