#include "launcher/rules/launch_keys.h"

#include "launcher/rules/java_text_rules.h"

namespace zorvu::launch_data {
namespace {

constexpr KeyInfo kKeys[] = {
    {kBinaryType, kEveryKind, Need::kAlways, ValueRule::kKindName},
    {kWorkspaceName, kEveryKind, Need::kAlways, ValueRule::kAny},
    {kSymlinkRunfilesEnabled, kEveryKind, Need::kAlways, ValueRule::kOneOrZero},
    {kBashBinPath, kBash, Need::kAlways, ValueRule::kNotEmpty},
    {kBashFileRlocationpath, kBash, Need::kAlways, ValueRule::kNotEmpty},
    {kPythonBinPath, kPython, Need::kAlways, ValueRule::kNotEmpty},
    {kPythonFileShortPath, kPython, Need::kOptional, ValueRule::kAny},
    {kUseZipFile, kPython, Need::kWithoutMainFile, ValueRule::kOneOrZero},
    {kJavaBinPath, kJava, Need::kAlways, ValueRule::kNotEmpty},
    {kJavaStartClass, kJava, Need::kUnlessPrintJavabin, ValueRule::kNotEmpty},
    {kClasspath, kJava, Need::kUnlessSinglejar, ValueRule::kAny},
    {kJvmFlags, kJava, Need::kUnlessPrintJavabin, ValueRule::kAny},
    {kJavaVersion, kJava, Need::kOptional, ValueRule::kLeadingInt},
    // The jar tool, once run to make the classpath jar (until 0.2.0).
    {kJarBinPath, kJava, Need::kNoLonger, ValueRule::kAny},
};

constexpr struct {
  uint8_t kind;
  const char* name;
} kKindNames[] = {{kBash, "Bash"}, {kPython, "Python"}, {kJava, "Java"}};

const Record* FindRecord(const std::vector<Record>& records, std::string_view key) {
  for (const Record& record : records) {
    if (record.key == key) return &record;
  }
  return nullptr;
}

// Whether a launch of this kind reads the key in every case, given the
// other records.
bool NeededOnEveryLaunch(const KeyInfo& info, const std::vector<Record>& records) {
  if (info.need == Need::kAlways) return true;
  if (info.need != Need::kWithoutMainFile) return false;
  const Record* main_file = FindRecord(records, kPythonFileShortPath);
  return main_file == nullptr || main_file->value.empty();
}

bool MayNeed(const KeyInfo& info) {
  return info.need == Need::kUnlessSinglejar || info.need == Need::kUnlessPrintJavabin;
}

void CheckMissingKeys(uint8_t kind, const std::vector<Record>& records,
                      std::vector<Finding>* findings) {
  for (const KeyInfo& info : kKeys) {
    if ((info.kinds & kind) == 0 || FindRecord(records, info.key) != nullptr) continue;
    if (NeededOnEveryLaunch(info, records)) {
      findings->push_back({Finding::kMissingKey, kind, info.key, ""});
    } else if (MayNeed(info)) {
      findings->push_back({Finding::kMissingByFlags, kind, info.key, ""});
    }
  }
}

}  // namespace

KeyTable LaunchKeys() { return {kKeys, sizeof kKeys / sizeof kKeys[0]}; }

const KeyInfo* FindKey(std::string_view key) {
  for (const KeyInfo& info : kKeys) {
    if (key == info.key) return &info;
  }
  return nullptr;
}

bool KindReads(uint8_t kinds, std::string_view key) {
  const KeyInfo* info = FindKey(key);
  return info != nullptr && (info->kinds & kinds) != 0 && info->need != Need::kNoLonger;
}

bool KindKnows(uint8_t kinds, std::string_view key) {
  const KeyInfo* info = FindKey(key);
  return info != nullptr && (info->kinds & kinds) != 0;
}

uint8_t KindOf(std::string_view binary_type) {
  for (const auto& kind : kKindNames) {
    if (binary_type == kind.name) return kind.kind;
  }
  return 0;
}

const char* KindName(uint8_t kind) {
  for (const auto& known : kKindNames) {
    if (known.kind == kind) return known.name;
  }
  return "";
}

bool ValueFits(ValueRule rule, std::string_view value) {
  int32_t number = 0;
  switch (rule) {
    case ValueRule::kAny:
      return true;
    case ValueRule::kNotEmpty:
      return !value.empty();
    case ValueRule::kKindName:
      return KindOf(value) != 0;
    case ValueRule::kOneOrZero:
      return value == "1" || value == "0";
    case ValueRule::kLeadingInt:
      return launcher::ParseDecimalInt32(value, &number);
  }
  return false;
}

std::vector<Finding> CheckLaunchRecords(const std::vector<Record>& records) {
  std::vector<Finding> findings;
  const Record* binary_type = FindRecord(records, kBinaryType);
  if (binary_type == nullptr) {
    findings.push_back({Finding::kMissingKey, 0, kBinaryType, ""});
    return findings;
  }
  const uint8_t kind = KindOf(binary_type->value);
  if (kind == 0) {
    findings.push_back({Finding::kUnknownKind, 0, kBinaryType, binary_type->value});
    return findings;
  }
  CheckMissingKeys(kind, records, &findings);
  for (const Record& record : records) {
    if (!KindKnows(kind, record.key)) {
      findings.push_back({Finding::kUnknownKey, kind, record.key, ""});
    } else if (!ValueFits(FindKey(record.key)->rule, record.value)) {
      findings.push_back({Finding::kBadValue, kind, record.key, record.value});
    }
  }
  return findings;
}

}  // namespace zorvu::launch_data
