// What each kind of target reads from its launch data: one table for the
// launcher and the stamping tool. Portable C++ without <windows.h>: the tool
// also builds natively.
#ifndef LAUNCHER_RULES_LAUNCH_KEYS_H_
#define LAUNCHER_RULES_LAUNCH_KEYS_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "launcher/rules/launch_data_format.h"

namespace zorvu::launch_data {

// Kinds as bits, so that one row serves the keys that several kinds read.
enum KindBits : uint8_t { kBash = 1, kPython = 2, kJava = 4, kEveryKind = 7 };

// When a launch reads the key; an absent key it reads ends the launch.
enum class Need : uint8_t {
  kAlways,
  kWithoutMainFile,     // when python_file_short_path is empty or absent
  kUnlessSinglejar,     // unless started with --singlejar or in print mode
  kUnlessPrintJavabin,  // unless it only prints java (--print_javabin)
  kOptional,
  // Read by no launch any more, and taken without a warning, so that build
  // rules written for an earlier launcher stamp as cleanly as before.
  kNoLonger,
};

// What a value looks like, no stricter than the launcher reads it.
enum class ValueRule : uint8_t {
  kAny,
  kNotEmpty,
  kKindName,    // Bash, Python or Java, exactly
  kOneOrZero,   // "1" means yes; anything else the launcher reads as no
  kLeadingInt,  // a decimal number, the rest ignored ("17.0.2" is 17)
};

// The keys' names, for the code that reads them.
inline constexpr char kBinaryType[] = "binary_type";
inline constexpr char kWorkspaceName[] = "workspace_name";
inline constexpr char kSymlinkRunfilesEnabled[] = "symlink_runfiles_enabled";
inline constexpr char kBashBinPath[] = "bash_bin_path";
inline constexpr char kBashFileRlocationpath[] = "bash_file_rlocationpath";
inline constexpr char kPythonBinPath[] = "python_bin_path";
inline constexpr char kPythonFileShortPath[] = "python_file_short_path";
inline constexpr char kUseZipFile[] = "use_zip_file";
inline constexpr char kJavaBinPath[] = "java_bin_path";
inline constexpr char kJavaStartClass[] = "java_start_class";
inline constexpr char kClasspath[] = "classpath";
inline constexpr char kJvmFlags[] = "jvm_flags";
inline constexpr char kJavaVersion[] = "java_version";
inline constexpr char kJarBinPath[] = "jar_bin_path";

struct KeyInfo {
  const char* key;
  uint8_t kinds;
  Need need;
  ValueRule rule;
};

// Every key the launcher reads, in the order a launch reads them, then the
// keys it no longer reads.
struct KeyTable {
  const KeyInfo* begin() const { return first; }
  const KeyInfo* end() const { return first + count; }
  const KeyInfo* first;
  size_t count;
};
KeyTable LaunchKeys();

// The row of key; null for a key no launcher reads.
const KeyInfo* FindKey(std::string_view key);

// Whether a launcher of one of the kinds reads the key.
bool KindReads(uint8_t kinds, std::string_view key);
// Whether the key is one of theirs: read, or read no longer.
bool KindKnows(uint8_t kinds, std::string_view key);

// The bit of a binary_type value; 0 when no launcher has that name.
uint8_t KindOf(std::string_view binary_type);
const char* KindName(uint8_t kind);  // "Bash", "Python", "Java"

bool ValueFits(ValueRule rule, std::string_view value);

// What is wrong with a set of records, in the order the launcher would meet
// it. Refusals make a launch fail whatever its flags; warnings may not.
struct Finding {
  enum Type : uint8_t {
    kUnknownKind,     // refusal: binary_type names no launcher
    kMissingKey,      // refusal: a key every launch of the kind reads
    kMissingByFlags,  // warning: a key some launches read
    kBadValue,        // warning: the value breaks its rule
    kUnknownKey,      // warning: the kind does not know the key
  };
  Type type;
  uint8_t kind;  // 0 when binary_type is absent or unknown
  std::string key;
  std::string value;  // kUnknownKind, kBadValue
  bool IsRefusal() const { return type == kUnknownKind || type == kMissingKey; }
};

std::vector<Finding> CheckLaunchRecords(const std::vector<Record>& records);

}  // namespace zorvu::launch_data

#endif  // LAUNCHER_RULES_LAUNCH_KEYS_H_
