// The bridge's translation table: what a Windows program hands its
// interpreter, and the host text that reaches the host program.
#include "tools/bridge/translate.h"

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/support/test_support.h"
#include "tools/bridge/request_builder.h"

namespace zorvu::bridge {
namespace {

using zorvu::testing::Utf8;

// A stand-in for Wine: drive X becomes "/x", backslashes become slashes.
// Drive Q: is not mapped; drive E: maps to a host directory whose name holds
// a quote and a backslash, which an argument file must escape.
bool FakeHostPath(const std::wstring& windows_path, std::string* host_path) {
  std::wstring path = windows_path;
  // Cuts the long-path prefix first, so that the drive letter is at index 0: \\?\C:\long\x is
  // handled as C:\long\x and gives /c/long/x.
  if (path.compare(0, 4, L"\\\\?\\") == 0) path = path.substr(4);
  wchar_t drive = static_cast<wchar_t>(towlower(path[0]));
  // Returns before the rest is turned into UTF-8, so the refusal row with a lone surrogate on Q:
  // fails as a mapping and not as a conversion.
  if (drive == L'q') return false;
  std::string rest = Utf8(path.substr(2));
  for (char& c : rest) {
    if (c == '\\') c = '/';
  }
  *host_path = (drive == L'e' ? std::string("/e\"q\\") : "/" + Utf8(std::wstring(1, drive))) + rest;
  return true;
}

struct ValueCase {
  const char* name;
  std::wstring value;
  std::string host;
};

// gtest finds this function through the namespace of its argument and shows the row's name in
// place of the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.name; }

class BridgeTranslateValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(BridgeTranslateValueTest, GivesHostText) {
  std::string out;
  std::string error;
  ASSERT_TRUE(TranslateValue(GetParam().value, FakeHostPath, &out, &error)) << error;
  EXPECT_EQ(out, GetParam().host);
}

// A value is rewritten when it is a drive-absolute path, or a semicolon list whose pieces are
// either empty or such paths, with at least one path. So ;C:\a;;D:\b becomes :/c/a::/d/b with its
// empty pieces kept. C:\dir;name\f counts as one path, because name\f is no drive path by itself,
// and a;C:\b stays text. Other values change only their encoding, from UTF-16 to UTF-8.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeTranslateValueTest,
    ::testing::Values(
        ValueCase{"BackslashPath", L"C:\\a\\b.txt", "/c/a/b.txt"},
        ValueCase{"SlashPath", L"C:/a/b.txt", "/c/a/b.txt"},
        ValueCase{"LowerDriveRoot", L"d:\\", "/d/"},
        ValueCase{"PathWithBlankAndNonAscii", L"C:\\my dir\\\u00e9\u65e5",
                  "/c/my dir/\xc3\xa9\xe6\x97\xa5"},
        ValueCase{"LongPathPrefix", L"\\\\?\\C:\\long\\x", "/c/long/x"},
        ValueCase{"ClasspathWithFinalSeparator", L"C:\\a.jar;D:/b;", "/c/a.jar:/d/b:"},
        ValueCase{"ListWithEmptyPieces", L";C:\\a;;D:\\b", ":/c/a::/d/b"},
        ValueCase{"PathWhoseNameHoldsASemicolon", L"C:\\dir;name\\f", "/c/dir;name/f"},
        ValueCase{"ListWithTextPiece", L"a;C:\\b", "a;C:\\b"},
        ValueCase{"SemicolonAlone", L";", ";"}, ValueCase{"DriveAlone", L"C:", "C:"},
        ValueCase{"DriveRelative", L"C:rel\\x", "C:rel\\x"},
        ValueCase{"UncPath", L"\\\\server\\share\\x", "\\\\server\\share\\x"},
        ValueCase{"HostPath", L"/usr/bin/env", "/usr/bin/env"},
        ValueCase{"PathInsideFlag", L"-Dx=C:\\y", "-Dx=C:\\y"},
        ValueCase{"ArgfileReference", L"@C:\\args.txt", "@C:\\args.txt"},
        ValueCase{"DigitDrive", L"1:\\x", "1:\\x"},
        ValueCase{"NonAsciiDrive", L"\u00e9:\\x", "\xc3\xa9:\\x"}, ValueCase{"Empty", L"", ""},
        ValueCase{"BlanksQuotesBackslashes", L" a \"q\" b\\\\ \\", " a \"q\" b\\\\ \\"},
        ValueCase{"TabsAndLineFeeds", L"a\tb\nc\r\n", "a\tb\nc\r\n"},
        ValueCase{"NonAscii", L"\u00e9 \u00fc \u65e5\u672c \U0001F600",
                  "\xc3\xa9 \xc3\xbc \xe6\x97\xa5\xe6\x9c\xac \xf0\x9f\x98\x80"}),
    [](const ::testing::TestParamInfo<ValueCase>& info) { return std::string(info.param.name); });

struct RefusalCase {
  const char* name;
  std::wstring value;
  std::string error;
};

void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

class BridgeTranslateValueRefusalTest : public ::testing::TestWithParam<RefusalCase> {};

TEST_P(BridgeTranslateValueRefusalTest, SaysWhy) {
  std::string out;
  std::string error;
  EXPECT_FALSE(TranslateValue(GetParam().value, FakeHostPath, &out, &error));
  EXPECT_EQ(error, GetParam().error);
}

// For a list the message names just the piece that failed, Q:\b. 0xD800 is the first half of a
// surrogate pair and has no UTF-8 form alone, so the message for a path that holds it shows a
// fixed phrase in place of the path.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeTranslateValueRefusalTest,
    ::testing::Values(RefusalCase{"UnmappedDrive", L"Q:\\x", "cannot map \"Q:\\x\" to a host path"},
                      RefusalCase{"UnmappedDriveInList", L"C:\\a;Q:\\b;",
                                  "cannot map \"Q:\\b\" to a host path"},
                      RefusalCase{"UnpairedSurrogate", std::wstring(L"a\xD800"),
                                  "an argument or variable is not valid UTF-16"},
                      RefusalCase{"UnpairedSurrogateInPath", std::wstring(L"Q:\\\xD800"),
                                  "cannot map \"(not valid UTF-16)\" to a host path"}),
    [](const ::testing::TestParamInfo<RefusalCase>& info) { return std::string(info.param.name); });

// TranslatePath does not split at semicolons: the D: in the middle stays and only its backslash
// turns, where TranslateValue would see a list and give /c/x:/d/y. A network path is an error
// here, while TranslateValue passes it on as text.
TEST(BridgeTranslatePathTest, TakesTheWholeValueAsOnePath) {
  std::string out;
  std::string error;
  ASSERT_TRUE(TranslatePath(L"C:\\x;D:\\y", FakeHostPath, &out, &error)) << error;
  EXPECT_EQ(out, "/c/x;D:/y");
  EXPECT_FALSE(TranslatePath(L"\\\\server\\share", FakeHostPath, &out, &error));
  EXPECT_EQ(error, "\"\\\\server\\share\" is not a drive-absolute path");
}

struct ArgfileCase {
  const char* name;
  std::string content;
  std::string host;
};

void PrintTo(const ArgfileCase& c, std::ostream* os) { *os << c.name; }

class BridgeTranslateArgfileTest : public ::testing::TestWithParam<ArgfileCase> {};

TEST_P(BridgeTranslateArgfileTest, RewritesOnlyPathTokens) {
  std::string out;
  std::string error;
  ASSERT_TRUE(TranslateArgfile(GetParam().content, FakeHostPath, &out, &error)) << error;
  EXPECT_EQ(out, GetParam().host);
}

// A path token is written back in double quotes, with quotes and backslashes of the host name
// escaped; blanks, line ends and other tokens keep their bytes. So E:\x maps to /e"q\/x and is
// written as "/e\"q\\/x". Inside quotes a doubled backslash counts as one, and a backslash at a
// line end joins the next line without its leading blanks, so C:/a and /b give C:/a/b.
INSTANTIATE_TEST_SUITE_P(
    Table, BridgeTranslateArgfileTest,
    ::testing::Values(
        // What the Java launcher writes for a long classpath.
        ArgfileCase{"LauncherClasspathFile", "\"C:/a/b.jar;C:/c d/e.jar;\"\r\n",
                    "\"/c/a/b.jar:/c/c d/e.jar:\"\r\n"},
        ArgfileCase{"UnquotedTokens", "-cp C:\\x\\y.jar Main\n", "-cp \"/c/x/y.jar\" Main\n"},
        ArgfileCase{"EscapedBackslashesInQuotes", "\"C:\\\\x\\\\y\"", "\"/c/x/y\""},
        ArgfileCase{"SingleQuotes", "'C:/a b/c'", "\"/c/a b/c\""},
        ArgfileCase{"ContinuedLineInQuotes", "\"C:/a\\\n    /b\" x", "\"/c/a/b\" x"},
        ArgfileCase{"CommentKept", "# C:\\x\n-version\n", "# C:\\x\n-version\n"},
        ArgfileCase{"OtherTokensKeptByteForByte", "-Dk='v w'  \"Z:/k\"\ttail\\n",
                    "-Dk='v w'  \"/z/k\"\ttail\\n"},
        ArgfileCase{"HostNameEscaped", "E:\\x", "\"/e\\\"q\\\\/x\""},
        ArgfileCase{"NotUtf8Kept", "\xff\xfe C:/x", "\xff\xfe \"/c/x\""},
        ArgfileCase{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<ArgfileCase>& info) { return std::string(info.param.name); });

TEST(BridgeTranslateArgfileTest, RefusesAnUnmappablePath) {
  std::string out;
  std::string error;
  EXPECT_FALSE(TranslateArgfile("-cp \"Q:/x.jar\"", FakeHostPath, &out, &error));
  EXPECT_EQ(error, "cannot map \"Q:/x.jar\" to a host path");
}

// The keys are matched exactly, so a file is found only if the caller cuts the @ and leaves the
// rest of the Windows path as it was given.
bool FakeRead(const std::wstring& path, std::string* bytes) {
  static const std::map<std::wstring, std::string> files = {
      {L"C:\\t\\args.txt", "\"C:/t/x.jar;\"\r\n"},
      {L"rel.txt", "C:\\\n"},
  };
  auto it = files.find(path);
  if (it == files.end()) return false;
  *bytes = it->second;
  return true;
}

using Kind = HostArgument::Kind;

// A single @ with a readable file behind it becomes kArgfile, which carries the rewritten contents
// and not the path. @@ is Java's way to write a plain @ and stays text, as do a bare @ and the
// name of a missing file, which is no error here. The relative rel.txt is looked up under the name
// given.
TEST(BridgeTranslateArgumentsTest, JavaAndJarReadArgumentFiles) {
  std::vector<HostArgument> out;
  std::string error;
  ASSERT_TRUE(
      TranslateArguments({L"-classpath", L"@C:\\t\\args.txt", L"@rel.txt", L"@@C:\\t\\args.txt",
                          L"@C:\\t\\missing.txt", L"@", L"Main", L"C:\\in"},
                         true, FakeHostPath, FakeRead, &out, &error))
      << error;
  std::vector<HostArgument> expected = {
      {Kind::kLiteral, "-classpath"},
      {Kind::kArgfile, "\"/c/t/x.jar:\"\r\n"},
      {Kind::kArgfile, "\"/c/\"\n"},
      {Kind::kLiteral, "@@C:\\t\\args.txt"},
      {Kind::kLiteral, "@C:\\t\\missing.txt"},
      {Kind::kLiteral, "@"},
      {Kind::kLiteral, "Main"},
      {Kind::kLiteral, "/c/in"},
  };
  EXPECT_EQ(out, expected);
}

// The false argument turns argument files off. FakeRead does hold this file, so the first result
// shows that its contents are not put in. The plain path in second place is still mapped.
TEST(BridgeTranslateArgumentsTest, BashAndPythonTakeAtSignsAsText) {
  std::vector<HostArgument> out;
  std::string error;
  ASSERT_TRUE(TranslateArguments({L"@C:\\t\\args.txt", L"C:\\t\\args.txt"}, false, FakeHostPath,
                                 FakeRead, &out, &error));
  std::vector<HostArgument> expected = {{Kind::kLiteral, "@C:\\t\\args.txt"},
                                        {Kind::kLiteral, "/c/t/args.txt"}};
  EXPECT_EQ(out, expected);
}

// Just one .exe is cut, so x.exe.exe gives x.exe. A name that is nothing but .exe keeps it, since
// cutting would leave an empty name.
TEST(BridgeProgramNameOfTest, IsTheLowerCaseBaseNameWithoutExe) {
  const std::vector<std::pair<std::wstring, std::wstring>> table = {
      {L"C:\\x\\Bash.EXE", L"bash"}, {L"python.exe", L"python"},      {L"C:/y/java", L"java"},
      {L"D:\\j\\JAR.exe", L"jar"},   {L"C:\\a\\x.exe.exe", L"x.exe"}, {L"C:\\a\\.exe", L".exe"},
  };
  for (const auto& [path, name] : table) EXPECT_EQ(ProgramNameOf(path), name) << Utf8(path);
}

// The program comes from module_path, and argv[0] is not sent, so the arguments begin with -cp.
// For java the argument file is read, as the kArgfile result shows. The variables follow the rules
// for values, which is how PATH turns into a colon list.
TEST(BridgeBuildRequestTest, CarriesProgramCwdArgumentsAndVariables) {
  ClientView view;
  view.module_path = L"C:\\t\\Java.exe";
  view.argv = {L"C:\\t\\Java.exe", L"-cp", L"@C:\\t\\args.txt", L"Main"};
  view.cwd = L"C:\\t";
  view.variables = {{L"JAVA_RUNFILES", L"C:\\t\\app.runfiles"}, {L"PATH", L"C:\\t;D:\\u"}};
  view.token = "secret";
  BridgeRequest request;
  std::string error;
  ASSERT_TRUE(BuildRequest(view, FakeHostPath, FakeRead, &request, &error)) << error;
  EXPECT_EQ(request.token, "secret");
  EXPECT_EQ(request.program, "java");
  EXPECT_EQ(request.cwd, "/c/t");
  std::vector<HostArgument> arguments = {
      {Kind::kLiteral, "-cp"}, {Kind::kArgfile, "\"/c/t/x.jar:\"\r\n"}, {Kind::kLiteral, "Main"}};
  EXPECT_EQ(request.arguments, arguments);
  std::vector<std::pair<std::string, std::string>> variables = {
      {"JAVA_RUNFILES", "/c/t/app.runfiles"}, {"PATH", "/c/t:/d/u"}};
  EXPECT_EQ(request.variables, variables);
}

// The working directory has to be a single drive-absolute path, so a network path, which would
// pass as plain text in an argument, stops the request here.
TEST(BridgeBuildRequestTest, RefusesAWorkingDirectoryWithoutHostPlace) {
  ClientView view;
  view.module_path = L"bash.exe";
  view.argv = {L"bash.exe"};
  view.cwd = L"\\\\server\\share";
  BridgeRequest request;
  std::string error;
  EXPECT_FALSE(BuildRequest(view, FakeHostPath, FakeRead, &request, &error));
  EXPECT_EQ(error, "\"\\\\server\\share\" is not a drive-absolute path");
}

}  // namespace
}  // namespace zorvu::bridge
