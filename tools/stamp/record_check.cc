#include "tools/stamp/record_check.h"

#include "tools/stamp/records.h"

namespace zorvu::stamp {
namespace {

using launch_data::Finding;
using launch_data::KeyInfo;
using launch_data::Need;
using launch_data::ValueRule;

std::string Target(const Finding& finding) {
  return std::string("a ") + launch_data::KindName(finding.kind) + " target";
}

std::string WhenNeeded(Need need) {
  switch (need) {
    case Need::kUnlessSinglejar:
      return "fails unless started with --singlejar or --print_javabin";
    case Need::kUnlessPrintJavabin:
      return "fails unless started with --print_javabin";
    default:
      return "fails on some launches";
  }
}

std::string MissingKey(const Finding& finding, const KeyInfo& info) {
  // Without a kind there is no target to name, so this case comes before the sentences built with
  // Target.
  if (finding.kind == 0) {
    return "refused: no binary_type: every launch reads it to choose Bash, Python or Java";
  }
  if (info.need == Need::kWithoutMainFile) {
    return "refused: " + Target(finding) + " without " + launch_data::kPythonFileShortPath +
           " needs " + finding.key + " on every launch";
  }
  return "refused: " + Target(finding) + " needs " + finding.key + " on every launch";
}

std::string BadValue(const Finding& finding, const KeyInfo& info) {
  const std::string record = QuoteForMessage(finding.key + "=" + finding.value);
  switch (info.rule) {
    case ValueRule::kOneOrZero:
      return "warning: " + record + ": the launcher takes \"1\" as yes and any other value as no";
    case ValueRule::kLeadingInt:
      return "warning: " + record +
             ": not a decimal number in the signed 32-bit range; a launch that shortens the "
             "classpath stops on it";
    // A rule without a case of its own is reported as an empty value, so a new rule that rejects
    // other values needs its own case.
    default:
      return "warning: " + record + ": the value is empty";
  }
}

}  // namespace

std::string DescribeFinding(const Finding& finding) {
  // info is dereferenced for the missing-key, missing-by-flags and bad-value findings, so those
  // must carry a key that FindKey finds.
  const KeyInfo* info = launch_data::FindKey(finding.key);
  switch (finding.type) {
    case Finding::kUnknownKind:
      return "refused: binary_type " + QuoteForMessage(finding.value) +
             " is not Bash, Python or Java (letter case counts)";
    case Finding::kMissingKey:
      return MissingKey(finding, *info);
    case Finding::kMissingByFlags:
      return "warning: " + Target(finding) + " without " + finding.key + " " +
             WhenNeeded(info->need);
    case Finding::kBadValue:
      return BadValue(finding, *info);
    case Finding::kUnknownKey:
      break;
  }
  return "warning: " + Target(finding) + " does not read the key " + QuoteForMessage(finding.key);
}

bool IsUnknownKey(const std::vector<launch_data::Record>& records, const std::string& key) {
  uint8_t kinds = launch_data::kEveryKind;
  for (const launch_data::Record& record : records) {
    if (record.key == launch_data::kBinaryType) {
      const uint8_t kind = launch_data::KindOf(record.value);
      if (kind != 0) kinds = kind;
    }
  }
  return !launch_data::KindKnows(kinds, key);
}

}  // namespace zorvu::stamp
