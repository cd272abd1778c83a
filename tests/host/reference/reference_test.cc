// The reference for build tools (docs/launch-data.md) against the launcher's
// own sources: every message the launcher can print and every exit code it
// can return is listed there, and everything listed there is in the code.
// Read from the files themselves, so that a message added, changed or
// removed on one side only fails here.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zorvu::reference {
namespace {

namespace fs = std::filesystem;

const fs::path kRoot = ZORVU_SOURCE_DIR;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  EXPECT_TRUE(in) << path;
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The C++ sources under dir, by name.
std::vector<fs::path> SourcesUnder(const fs::path& dir) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kRoot / dir)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".cc" || extension == ".h") files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

void SkipBlanks(const std::string& text, size_t* at) {
  while (*at < text.size() && std::isspace(static_cast<unsigned char>(text[*at]))) ++*at;
}

// The string literal at text[*at] and those that directly follow it (the
// compiler joins them), decoded; none when no literal starts there.
std::optional<std::string> LiteralsAt(const std::string& text, size_t* at) {
  SkipBlanks(text, at);
  if (*at >= text.size() || text[*at] != '"') return std::nullopt;
  std::string decoded;
  while (*at < text.size() && text[*at] == '"') {
    for (++*at; *at < text.size() && text[*at] != '"'; ++*at) {
      if (text[*at] != '\\') {
        decoded += text[*at];
        continue;
      }
      const char escaped = text[++*at];
      decoded += escaped == 'n' ? '\n' : escaped == 't' ? '\t' : escaped;
    }
    ++*at;
    SkipBlanks(text, at);
  }
  return decoded;
}

// A format as the reference writes it: each conversion as %s, one line each.
std::vector<std::string> ListedLines(const std::string& format) {
  std::string text =
      std::regex_replace(format, std::regex("%(ls|hs|llu|lu|lx|zu|d)"), std::string("%s"));
  text = std::regex_replace(text, std::regex("%%"), std::string("%"));
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

// The reports, and the failures made as values that the entry point reports.
constexpr const char* kReportCalls[] = {"ReportError(", "Fail(", "ReportErrorText(FormatText("};
// Calls whose format, or line, is their second argument.
constexpr const char* kSecondArgumentCalls[] = {"FailInto(", "AppendReport("};
constexpr char kPrefix[] = "LAUNCHER ERROR: ";

struct SourceMessages {
  std::set<std::string> lines;            // every line of every message format
  std::vector<std::string> unread_calls;  // reports whose format is no literal, by line
};

void AddFormat(const std::string& format, SourceMessages* messages) {
  for (const std::string& line : ListedLines(format)) messages->lines.insert(line);
}

// Every literal of text that form's first group matches.
void AddMatches(const std::string& text, const std::regex& form, SourceMessages* messages) {
  for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) {
    size_t at = static_cast<size_t>(it->position(1));
    AddFormat(*LiteralsAt(text, &at), messages);
  }
}

// The formats of the launcher's "LAUNCHER ERROR: " lines: the literal each
// report or failure is given; the formats kept apart from their report, which
// are the last member of a launch file's braced value (reported when the file
// cannot be written), a value given to a ..._format member (a junction
// directory's, when a junction cannot be made) and what a function named
// ...Format returns; and the lines written without a report.
SourceMessages LauncherMessages() {
  SourceMessages messages;
  for (const fs::path& file : SourcesUnder("launcher")) {
    const std::string text = ReadText(file);
    const std::string name = fs::relative(file, kRoot).generic_string();
    for (const char* call : kReportCalls) {
      for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        // The definitions and declarations take a format, they give none.
        if (at >= 5 && text.compare(at - 5, 5, "void ") == 0) continue;
        if (at >= 8 && text.compare(at - 8, 8, "Failure ") == 0) continue;
        size_t after = at + std::string(call).size();
        if (std::optional<std::string> format = LiteralsAt(text, &after)) {
          AddFormat(*format, &messages);
        } else {
          messages.unread_calls.push_back(name + ": " + text.substr(at, text.find('\n', at) - at));
        }
      }
    }
    for (const char* call : kSecondArgumentCalls) {
      for (size_t at = text.find(call); at != std::string::npos; at = text.find(call, at + 1)) {
        if (at >= 5 && text.compare(at - 5, 5, "void ") == 0) continue;
        size_t after = text.find(',', at) + 1;
        if (std::optional<std::string> format = LiteralsAt(text, &after)) {
          AddFormat(*format, &messages);
        } else {
          messages.unread_calls.push_back(name + ": " + text.substr(at, text.find('\n', at) - at));
        }
      }
    }
    AddMatches(text, std::regex(", (\"(?:[^\"\\\\]|\\\\.)*\")\\}\\)"), &messages);
    AddMatches(text, std::regex("\\w+_format = (\"(?:[^\"\\\\]|\\\\.)*\");"), &messages);
    const std::regex format_function("\\n\\S[^\\n]* \\w+Format\\([^)]*\\) \\{\\n");
    for (std::sregex_iterator it(text.begin(), text.end(), format_function), end; it != end; ++it) {
      const size_t start = static_cast<size_t>(it->position(0));
      const std::string body = text.substr(start, text.find("\n}\n", start) - start);
      AddMatches(body, std::regex("return (\"(?:[^\"\\\\]|\\\\.)*\");"), &messages);
    }
    for (size_t at = text.find(std::string("\"") + kPrefix); at != std::string::npos;
         at = text.find(std::string("\"") + kPrefix, at + 1)) {
      size_t p = at;
      AddFormat(LiteralsAt(text, &p)->substr(sizeof(kPrefix) - 1), &messages);
    }
  }
  return messages;
}

// The part of the reference from heading to the next heading of its level.
std::string Section(const std::string& doc, const std::string& heading) {
  const size_t start = doc.find("\n" + heading + "\n");
  EXPECT_NE(start, std::string::npos) << heading;
  if (start == std::string::npos) return std::string();
  const size_t end = doc.find("\n## ", start + 1);
  return doc.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// The `code` spans of the section's list items, each item's lines joined.
std::set<std::string> ListedSpans(const std::string& section) {
  std::vector<std::string> items;
  std::istringstream in(section);
  bool in_item = false;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("- ", 0) == 0) {
      items.push_back(line.substr(2));
      in_item = true;
    } else if (in_item && line.rfind("  ", 0) == 0) {
      items.back().append(" ").append(line, 2, std::string::npos);
    } else {
      in_item = false;
    }
  }
  std::set<std::string> spans;
  const std::regex span("`([^`]+)`");
  for (const std::string& item : items) {
    for (std::sregex_iterator it(item.begin(), item.end(), span), end; it != end; ++it) {
      spans.insert((*it)[1]);
    }
  }
  return spans;
}

std::string Reference() { return ReadText(kRoot / "docs" / "launch-data.md"); }

TEST(Reference, ListsEveryMessageOfTheLauncherAndNoOther) {
  const SourceMessages messages = LauncherMessages();
  ASSERT_GT(messages.lines.size(), 40u);  // the scan found the reports at all
  const std::set<std::string> listed = ListedSpans(Section(Reference(), "## Messages"));
  for (const std::string& line : messages.lines) {
    EXPECT_EQ(listed.count(line), 1u) << "in the code, not in the reference: " << line;
  }
  for (const std::string& span : listed) {
    EXPECT_EQ(messages.lines.count(span), 1u) << "in the reference, not in the code: " << span;
  }
}

// A report whose format is not written at the call would escape the list;
// the three there are take the formats that LauncherMessages reads apart.
TEST(Reference, EveryReportNamesItsFormat) {
  const std::vector<std::string> expected = {
      "launcher/execute/executor.cc: Fail(file.unwritable_format, file.path.c_str());",
      "launcher/execute/junction_directory.cc: Fail(dir.unmade_format, error.c_str());",
      "launcher/observe/launch_data.cc: FailInto(failure, ParseErrorFormat(error), "
      "BoundedText(bad_text).c_str());"};
  EXPECT_EQ(LauncherMessages().unread_calls, expected);
}

// The path library's fatal line is written by the entry point, without the
// prefix; the reference names it.
TEST(Reference, NamesEveryFatalLineOfTheLibrary) {
  const std::string section = Section(Reference(), "## Messages");
  const std::regex form("\"FATAL: ([A-Za-z ]+)");
  size_t found = 0;
  for (const fs::path& dir : {fs::path("launcher"), fs::path("src") / "main" / "cpp" / "util"}) {
    for (const fs::path& file : SourcesUnder(dir)) {
      const std::string text = ReadText(file);
      for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) {
        ++found;
        EXPECT_NE(section.find((*it)[1]), std::string::npos) << file.filename() << ": " << (*it)[1];
      }
    }
  }
  EXPECT_GE(found, 1u);
}

// The numbers of the exit code table: its first cells that are numbers
// ("36, 37" are two), not words ("a Windows error code").
std::set<std::string> ListedExitCodes() {
  std::set<std::string> codes;
  std::istringstream in(Section(Reference(), "## Exit codes"));
  const std::regex numbers("(0x[0-9A-F]+|[0-9]+)(, (0x[0-9A-F]+|[0-9]+))*");
  const std::regex number("0x[0-9A-F]+|[0-9]+");
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("| ", 0) != 0) continue;
    const std::string cell = line.substr(2, line.find(" |", 2) - 2);
    if (!std::regex_match(cell, numbers)) continue;
    for (std::sregex_iterator it(cell.begin(), cell.end(), number), end; it != end; ++it) {
      codes.insert(it->str());
    }
  }
  return codes;
}

// The exit codes the sources give: exit()'s arguments, the library's named
// codes, the launcher's named statuses, a failure's own code, 3 for abort() and 255 for the C
// runtime's own end when it cannot hold the arguments.
std::set<std::string> SourceExitCodes() {
  std::set<std::string> codes;
  const std::vector<std::regex> forms = {std::regex("\\bexit\\(([0-9]+)\\)"),
                                         std::regex("constexpr int kExit\\w+ = ([0-9]+);"),
                                         std::regex("constexpr ExitStatus k\\w+ = (0x[0-9A-F]+);"),
                                         std::regex("ExitStatus exit_code = ([0-9]+);")};
  for (const fs::path& dir : {fs::path("launcher"), fs::path("src") / "main" / "cpp" / "util"}) {
    for (const fs::path& file : SourcesUnder(dir)) {
      const std::string text = ReadText(file);
      for (const std::regex& form : forms) {
        for (std::sregex_iterator it(text.begin(), text.end(), form), end; it != end; ++it) {
          codes.insert((*it)[1]);
        }
      }
      if (text.find("std::abort();") != std::string::npos) codes.insert("3");
      if (text.find("_amsg_exit(k") != std::string::npos) codes.insert("255");
    }
  }
  return codes;
}

TEST(Reference, ListsEveryExitCodeAndNoOther) {
  std::set<std::string> from_code = SourceExitCodes();
  ASSERT_GE(from_code.size(), 5u);
  from_code.insert("0");  // success, which no code names
  EXPECT_EQ(ListedExitCodes(), from_code);
}

}  // namespace
}  // namespace zorvu::reference
