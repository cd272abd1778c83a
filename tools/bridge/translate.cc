/*
 * Rewrites Windows paths in arguments, variables and argument files as host paths. TranslateIfPath
 * makes the central decision: a value is a path list, a single path or plain text, and *changed
 * tells which bytes need rewriting. TranslateValue uses it for one value; TranslateArgfile uses it
 * for each token that SplitArgfile finds and copies the text between changed tokens untouched.
 * TranslateArguments picks between the two for each argument. The first path that cannot be mapped
 * stops the work with a message.
 */
#include "tools/bridge/translate.h"

#include <utility>

#include "src/main/cpp/text/ascii.h"
#include "src/main/cpp/util/long_path.h"
#include "src/main/cpp/util/strings.h"

namespace zorvu::bridge {
namespace {

// Gives one piece more than there are semicolons, so "a;b;" yields "a", "b" and an empty piece.
// MapPathList relies on this to keep empty entries in place.
std::vector<std::wstring> SplitAtSemicolons(const std::wstring& value) {
  std::vector<std::wstring> pieces;
  size_t start = 0;
  for (;;) {
    size_t end = value.find(L';', start);
    pieces.push_back(value.substr(start, end == std::wstring::npos ? end : end - start));
    if (end == std::wstring::npos) return pieces;
    start = end + 1;
  }
}

bool MapPath(const std::wstring& path, const HostPathFn& to_host, std::string* out,
             std::string* error) {
  if (to_host(path, out)) return true;
  std::string shown;
  if (!mintu_util::StrictWideToUtf8(path, &shown)) shown = "(not valid UTF-16)";
  *error = "cannot map \"" + shown + "\" to a host path";
  return false;
}

// A list only when every non-empty piece is a path: "a;C:\b" is someone's
// text, not a classpath.
bool IsPathList(const std::vector<std::wstring>& pieces) {
  // Guards against values such as ";", which have only empty pieces: they stay text instead of
  // turning into ":".
  bool any = false;
  for (const std::wstring& piece : pieces) {
    if (piece.empty()) continue;
    if (!IsDriveAbsolute(piece)) return false;
    any = true;
  }
  return any;
}

bool MapPathList(const std::vector<std::wstring>& pieces, const HostPathFn& to_host,
                 std::string* out, std::string* error) {
  out->clear();
  for (size_t i = 0; i < pieces.size(); ++i) {
    // The separator is written before the empty test, so "C:\a;;D:\b" keeps its empty middle entry
    // as "::".
    if (i > 0) out->push_back(':');
    if (pieces[i].empty()) continue;
    std::string host;
    if (!MapPath(pieces[i], to_host, &host, error)) return false;
    out->append(host);
  }
  return true;
}

// Sets *changed when the value is a path or a path list.
bool TranslateIfPath(const std::wstring& value, const HostPathFn& to_host, std::string* out,
                     bool* changed, std::string* error) {
  *changed = true;
  // The list test has to come first: "C:\a;D:\b" also begins like a drive-absolute path and would
  // otherwise be mapped as one. "C:\a;b" fails the list test and is then mapped as a single path,
  // since a Windows file name may contain ';'.
  if (value.find(L';') != std::wstring::npos) {
    std::vector<std::wstring> pieces = SplitAtSemicolons(value);
    if (IsPathList(pieces)) return MapPathList(pieces, to_host, out, error);
  }
  if (IsDriveAbsolute(value)) return MapPath(value, to_host, out, error);
  *changed = false;
  if (mintu_util::StrictWideToUtf8(value, out)) return true;
  *error = "an argument or variable is not valid UTF-16";
  return false;
}

// ---- Argument files, split as the java launcher splits them ----

struct ArgfileToken {
  // Byte offsets into the raw content, end exclusive. They span the quotes and escapes too, so
  // that a rewrite replaces the token exactly as it was written.
  size_t begin = 0;
  size_t end = 0;
  std::string value;  // quotes removed, escapes resolved
};

bool IsArgfileSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

char Unescaped(char c) {
  switch (c) {
    case 'n':
      return '\n';
    case 'r':
      return '\r';
    case 't':
      return '\t';
    case 'f':
      return '\f';
    default:
      return c;
  }
}

// Reads one token from content[*pos], which is not white space.
ArgfileToken ReadArgfileToken(const std::string& content, size_t* pos) {
  ArgfileToken token;
  token.begin = *pos;
  size_t i = *pos;
  char quote = 0;
  while (i < content.size()) {
    char c = content[i];
    // Outside quotes a backslash is an ordinary character, so C:\new stays as it is; escapes count
    // only inside quotes. Quotes may open and close within a token: a"b c"d has the value "ab cd".
    if (quote == 0) {
      if (IsArgfileSpace(c)) break;
      if (c == '"' || c == '\'')
        quote = c;
      else
        token.value.push_back(c);
      ++i;
      continue;
    }
    if (c == quote) {
      quote = 0;
      ++i;
    } else if (c == '\n' || c == '\r') {
      // The line end is not consumed here; SplitArgfile then skips it as white space.
      break;  // java ends a token at a line end even inside quotes
    } else if (c == '\\' && i + 1 < content.size()) {
      char next = content[i + 1];
      if (next == '\n' || next == '\r') {
        // A continued line: the line end and the next line's indent vanish.
        i += 1;
        while (i < content.size() && IsArgfileSpace(content[i])) ++i;
      } else {
        token.value.push_back(Unescaped(next));
        i += 2;
      }
    } else {
      // A backslash that is the last byte of the content also lands here and is kept.
      token.value.push_back(c);
      ++i;
    }
  }
  token.end = i;
  *pos = i;
  return token;
}

// A '#' opens a comment only where a token could start, so "a#b" is one token. ReadArgfileToken is
// called on a non-space byte and consumes at least that byte, so the loop always advances.
std::vector<ArgfileToken> SplitArgfile(const std::string& content) {
  std::vector<ArgfileToken> tokens;
  size_t i = 0;
  while (i < content.size()) {
    char c = content[i];
    if (IsArgfileSpace(c)) {
      ++i;
    } else if (c == '#') {
      while (i < content.size() && content[i] != '\n' && content[i] != '\r') ++i;
    } else {
      tokens.push_back(ReadArgfileToken(content, &i));
    }
  }
  return tokens;
}

// The inverse of what ReadArgfileToken does inside quotes: /a b"c is written as "/a b\"c" and
// reads back as one token with the same value.
std::string QuotedForArgfile(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    switch (c) {
      case '\\':
        quoted += "\\\\";
        break;
      case '"':
        quoted += "\\\"";
        break;
      case '\n':
        quoted += "\\n";
        break;
      case '\r':
        quoted += "\\r";
        break;
      case '\t':
        quoted += "\\t";
        break;
      case '\f':
        quoted += "\\f";
        break;
      default:
        quoted.push_back(c);
    }
  }
  quoted.push_back('"');
  return quoted;
}

}  // namespace

bool IsDriveAbsolute(const std::wstring& text) {
  // With the long-path prefix, the drive letter is looked for behind it. The size test runs first
  // and keeps the three index reads in range; "C:" alone is too short.
  const size_t start =
      mintu_util::HasFileNamespacePrefix(text) ? mintu_util::kLongPathPrefixLength : 0;
  return text.size() >= start + 3 && text::IsAsciiLetter(text[start]) && text[start + 1] == L':' &&
         (text[start + 2] == L'\\' || text[start + 2] == L'/');
}

// Unlike TranslateValue, this refuses text that is not a path and never splits at ';', which is
// taken as part of the name.
bool TranslatePath(const std::wstring& path, const HostPathFn& to_host, std::string* out,
                   std::string* error) {
  if (IsDriveAbsolute(path)) return MapPath(path, to_host, out, error);
  std::string shown;
  if (!mintu_util::StrictWideToUtf8(path, &shown)) shown = "(not valid UTF-16)";
  *error = "\"" + shown + "\" is not a drive-absolute path";
  return false;
}

bool TranslateValue(const std::wstring& value, const HostPathFn& to_host, std::string* out,
                    std::string* error) {
  bool changed = false;
  return TranslateIfPath(value, to_host, out, &changed, error);
}

bool TranslateArgfile(const std::string& content, const HostPathFn& to_host, std::string* out,
                      std::string* error) {
  out->clear();
  // End of the source bytes already dealt with. For -cp "C:\\a" Main the second token spans 4 to
  // 11: bytes 0 to 3 are copied, the quoted host path is added, copied becomes 11, and " Main"
  // follows after the loop.
  size_t copied = 0;
  for (const ArgfileToken& token : SplitArgfile(content)) {
    std::wstring value;
    if (!mintu_util::StrictUtf8ToWide(token.value, &value))
      continue;  // not text: not a path either
    std::string host;
    bool changed = false;
    if (!TranslateIfPath(value, to_host, &host, &changed, error)) return false;
    if (!changed) continue;
    out->append(content, copied, token.begin - copied);
    out->append(QuotedForArgfile(host));
    copied = token.end;
  }
  // Copies what follows the last changed token, or the entire content when no token changed.
  out->append(content, copied, std::string::npos);
  return true;
}

bool TranslateArguments(const std::vector<std::wstring>& arguments, bool expands_argfiles,
                        const HostPathFn& to_host, const ReadFileFn& read_file,
                        std::vector<HostArgument>* out, std::string* error) {
  out->clear();
  for (const std::wstring& argument : arguments) {
    HostArgument host;
    std::string content;
    // "@" alone is too short to name a file. When the read fails, the argument goes to
    // TranslateValue, where "@C:\x" counts as text because it starts with '@', not a drive letter.
    if (expands_argfiles && argument.size() > 1 && argument[0] == L'@' && argument[1] != L'@' &&
        read_file(argument.substr(1), &content)) {
      host.kind = HostArgument::Kind::kArgfile;
      if (!TranslateArgfile(content, to_host, &host.text, error)) return false;
    } else if (!TranslateValue(argument, to_host, &host.text, error)) {
      return false;
    }
    out->push_back(std::move(host));
  }
  return true;
}

}  // namespace zorvu::bridge
