// Reading what the fake interpreters recorded.
#include <windows.h>

#include <algorithm>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/fakes/record_format.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

// Each line splits at its first '=', so a value may hold more of them: "env.A=b=c" gives A the
// value "b=c". A line without '=' and an unknown key are passed over. Repeated argv, argv_shell
// and block lines append in file order, while for other keys the last line wins.
FakeRecord ParseRecord(const std::string& text, std::string* time) {
  FakeRecord record;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    start = end + 1;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), raw = line.substr(eq + 1);
    // These values are hex, so they are taken before the unescaping and widening below. The index
    // after the prefix becomes the map key: "file.2" fills files[2].
    if (key.rfind("file.", 0) == 0) {
      record.files[std::stoul(key.substr(5))] = BytesOfHex(raw);
      continue;
    }
    std::wstring value = Wide(UnescapeRecordValue(raw));
    if (key == "time") {
      *time = raw;
    } else if (key == "pid") {
      record.pid = static_cast<uint32_t>(std::stoul(raw));
    } else if (key == "program") {
      record.program = value;
    } else if (key == "command_line") {
      record.command_line = value;
    } else if (key == "cwd") {
      record.cwd = value;
    } else if (key == "argv") {
      record.argv.push_back(value);
    } else if (key == "argv_shell") {
      record.argv_shell.push_back(value);
    } else if (key == "block") {
      record.block.push_back(value);
    } else if (key.rfind("env.", 0) == 0) {
      record.env[Wide(key.substr(4))] = value;
    }
  }
  return record;
}

}  // namespace

std::vector<FakeRecord> ReadFakeRecords(const std::wstring& dir, const std::wstring& base) {
  std::vector<std::pair<std::string, FakeRecord>> found;
  WIN32_FIND_DATAW data;
  // The dash in the pattern keeps base "java" from matching "javaw-7.txt".
  mintu_util::ScopedFindHandle find(
      FindFirstFileW((dir + L"\\" + base + L"-*.txt").c_str(), &data));
  // When nothing matches, the result is an empty vector and not a test failure; ReadFakeRecord is
  // the one that insists on a record.
  if (find.IsValid()) {
    do {
      std::string time;
      FakeRecord record = ParseRecord(ReadFileBytes(dir + L"\\" + data.cFileName), &time);
      found.emplace_back(time, std::move(record));
    } while (FindNextFileW(find.Get(), &data));
  }
  // Times compare as text, so they order by age only while they have equal width ("10" sorts
  // before "9"). Equal times keep the order of the directory search.
  std::stable_sort(found.begin(), found.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<FakeRecord> records;
  for (auto& entry : found) records.push_back(std::move(entry.second));
  return records;
}

FakeRecord ReadFakeRecord(const std::wstring& dir, const std::wstring& base) {
  std::vector<FakeRecord> records = ReadFakeRecords(dir, base);
  if (records.size() != 1) {
    ADD_FAILURE() << "expected one record of " << Utf8(base) << " in " << Utf8(dir) << ", found "
                  << records.size();
    return {};
  }
  return records[0];
}

}  // namespace zorvu::testing
