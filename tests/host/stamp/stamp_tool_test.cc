// The stamp tool run as a user runs it: arguments in, exit code, messages and
// file bytes out.
#include <sys/stat.h>

#include <ostream>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "tests/host/stamp/run_tool.h"
#include "zorvu/version.h"

namespace zorvu::stamp_test {
namespace {

// Hand-made block bytes: each record and one NUL, NUL bytes up to a file
// length that is a multiple of 8 after prefix_size bytes, then the length.
std::string BlockOf(const std::vector<std::string>& records, size_t prefix_size = 33) {
  std::string block;
  // The NUL is added as a char. As the string literal "\0" it would add nothing, because a C
  // string ends at its first NUL.
  for (const std::string& record : records) block += record + '\0';
  // The inner sum is the file length without padding, the trailer's 8 bytes included. The outer %
  // 8 turns a padding of 8 into 0 when that length already fits: five records of 119 bytes after
  // 33 give 33 + 119 + 8 = 160, so no padding is added.
  return Block(block, (8 - (prefix_size + block.size() + 8) % 8) % 8);
}

// The keys every Bash launch reads, as a records file holds them.
const std::vector<std::string> kBashRecords = {"binary_type=Bash", "workspace_name=main",
                                               "symlink_runfiles_enabled=0", "bash_bin_path=bash",
                                               "bash_file_rlocationpath=main/hello.sh"};

std::string RecordsFileOf(const std::vector<std::string>& records) {
  std::string text;
  // Good only for records without a line break of their own. CRLF, blank lines and a last line
  // without a newline are tested with files written by hand.
  for (const std::string& record : records) text += record + "\n";
  return text;
}

// An executable that ends, as linkers often leave them, in zero bytes.
const std::string kLauncher = std::string("MZ\x90\0launcher code", 17) + std::string(16, '\0');

mode_t ModeOf(const std::string& path) {
  struct stat st;
  // EXPECT, because ASSERT can only be used in a function that returns void.
  EXPECT_EQ(stat(path.c_str(), &st), 0) << path;
  // The mask drops the file type and keeps the permission, set-id and sticky bits: a regular
  // file's 0100755 becomes 0755.
  return st.st_mode & 07777;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // The search goes on behind the inserted text, so a replacement that contains the searched text
  // is not replaced again. The searched text must not be empty, since an empty string is found at
  // every position.
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
    text.replace(at, from.size(), to);
  }
  return text;
}

// GoogleTest builds a new fixture for each test, so no test sees another's files and every test
// starts from the two files that SetUp writes.
class StampToolTest : public ::testing::Test {
 protected:
  // Leaves "launcher" and "bash.records" in the directory, which is why both names turn up in the
  // directory listings that the tests expect.
  void SetUp() override {
    WriteFile(launcher, kLauncher);
    // Set explicitly because the mode of a newly written file depends on the umask, while chmod
    // does not.
    chmod(launcher.c_str(), 0755);
    WriteFile(bash_records, RecordsFileOf(kBashRecords));
  }

  // "{dir}" in args stands for the test's directory.
  ToolResult Run(std::vector<std::string> args) {
    // The tables of cases are built before any test directory exists, so they write "{dir}" and
    // the real path goes in here. Arguments that already hold a full path pass through unchanged.
    for (std::string& arg : args) arg = ReplaceAll(arg, "{dir}", dir.path().string());
    return RunStamp(args);
  }

  // Must stay the first member: members are initialised in the order of declaration, and the three
  // paths below are built from it.
  TempDir dir;
  const std::string launcher = dir / "launcher";
  const std::string tool = dir / "tool";
  const std::string bash_records = dir / "bash.records";
};

// The expected bytes are spelled out instead of coming from BlockOf, so the layout is checked
// apart from that helper. The trailer's 0x7f is 127, the 121 bytes of records plus 6 of padding;
// with the trailer's own 8 bytes that makes the 135 given as the literal's length, which is needed
// because of the NULs inside.
TEST_F(StampToolTest, WritesTheExampleBytes) {
  ToolResult r =
      Run({"--launcher", launcher, "--output", tool, "--record", "binary_type=Bash", "--record",
           "workspace_name=main", "--record", "symlink_runfiles_enabled=0", "--record",
           "bash_bin_path=bash", "--record", "bash_file_rlocationpath=main/hello.sh"});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, "");
  // 33 + 121 + 8 bytes, padded by 6 to a multiple of 8.
  EXPECT_EQ(ReadFile(tool), kLauncher + std::string("binary_type=Bash\0workspace_name=main\0"
                                                    "symlink_runfiles_enabled=0\0"
                                                    "bash_bin_path=bash\0"
                                                    "bash_file_rlocationpath=main/hello.sh\0"
                                                    "\0\0\0\0\0\0\x7f\0\0\0\0\0\0\0",
                                                    135));
  // Nothing left beside the output.
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (std::vector<std::string>{"bash.records", "launcher", "tool"}));
}

TEST_F(StampToolTest, RecordsKeepTheirOrderAcrossFilesAndCommandLine) {
  // The CR before the line feed and the empty line must both disappear, while the second "=" of
  // "c=x=y" stays in the value.
  WriteFile(dir / "one.records", "b=2\r\n\nc=x=y\n");
  // Starts with the UTF-8 byte order mark, which must not become part of the key, and ends without
  // a newline. The literal is split because a hex escape takes every hex digit that follows, so
  // the "e" would be read as part of \xbf.
  WriteFile(dir / "two.records",
            "\xef\xbb\xbf"
            "e=\xc3\xa9");
  // Mixes "--option value" with "--option=value". The CR and LF at the end of "d=" must survive,
  // since a record from the command line is taken as it is and only lines of a file lose their
  // line ending.
  ToolResult r = Run({"--launcher=" + launcher, "--output=" + tool, "--records-file", bash_records,
                      "--record", "a=1", "--records-file", dir / "one.records", "--record=d=\r\n",
                      "--records-file=" + dir / "two.records"});
  ASSERT_EQ(r.exit_code, 0) << r.err;
  // The expected order is that of the arguments, with the lines of a file standing where the file
  // is named.
  std::vector<std::string> records = kBashRecords;
  for (const char* added : {"a=1", "b=2", "c=x=y", "d=\r\n", "e=\xc3\xa9"})
    records.push_back(added);
  EXPECT_EQ(ReadFile(tool), kLauncher + BlockOf(records));
}

TEST_F(StampToolTest, KeepsThePermissionsOfTheLauncher) {
  // The output exists beforehand with a mode of its own, so a tool that kept the old file's mode
  // would fail in the first round.
  WriteFile(tool, "an older, longer file that is replaced as a whole");
  chmod(tool.c_str(), 0600);
  // No two neighbouring modes are equal. From the second round on the output still has the mode of
  // the round before, so each round shows that the mode was taken from the launcher again.
  for (mode_t mode : {0755, 0700, 0751}) {
    SCOPED_TRACE(mode);
    chmod(launcher.c_str(), mode);
    ASSERT_EQ(
        Run({"--launcher", launcher, "--output", tool, "--records-file", bash_records}).exit_code,
        0);
    EXPECT_EQ(ModeOf(tool), mode);
    EXPECT_EQ(ReadFile(tool), kLauncher + BlockOf(kBashRecords));
  }
}

// One run that must end with exit code 1 and the given message.
struct Refusal {
  const char* name;
  // Written before the run. Bytes that contain a NUL need a std::string with an explicit length,
  // or they would end at it.
  std::vector<std::pair<std::string, std::string>> files;  // name under {dir}, bytes
  std::vector<std::string> args;                           // after --launcher and --output
  // The whole of stderr. "{dir}" is filled in here just as in the arguments.
  std::string err;
};

void PrintTo(const Refusal& c, std::ostream* os) { *os << c.name; }

const Refusal kRefusals[] = {
    {"EmptyKey",
     {},
     {"--record", "=x"},
     "stamp: refused record \"=x\" from the command line: the key is empty\n"},
    {"NoEqualSign",
     {},
     {"--record", "k=v", "--record", "abc"},
     "stamp: refused record \"abc\" from the command line: no \"=\" separates key and value\n"},
    {"DuplicateKey",
     {},
     {"--record", "a=1", "--record", "a=2"},
     "stamp: refused record \"a=2\" from the command line: the key \"a\" is given twice (first "
     "from the command line)\n"},
    {"DuplicateKeyInAFile",
     {{"r.records", "x=1\na=2\n"}},
     {"--record", "a=1", "--records-file", "{dir}/r.records"},
     "stamp: refused record \"a=2\" from {dir}/r.records line 2: the key \"a\" is given twice "
     "(first from the command line)\n"},
    {"ValueNotUtf8",
     {},
     {"--record", "k=caf\xe9"},
     "stamp: refused record \"k=caf\\xe9\" from the command line: the value is not UTF-8\n"},
    {"KeyNotUtf8",
     {},
     {"--record", "\xc0\xaf=v"},
     "stamp: refused record \"\\xc0\\xaf=v\" from the command line: the key is not UTF-8\n"},
    {"NulInAValue",
     {{"r.records", std::string("k=a\0b\n", 6)}},
     {"--records-file", "{dir}/r.records"},
     "stamp: refused record \"k=a\\x00b\" from {dir}/r.records line 1: the value contains a NUL "
     "byte\n"},
    {"NulInAKey",
     {{"r.records", std::string("ok=1\na\0b=v", 10)}},
     {"--records-file", "{dir}/r.records"},
     "stamp: refused record \"a\\x00b=v\" from {dir}/r.records line 2: the key contains a NUL "
     "byte\n"},
    {"CrInsideAFileLine",
     {{"r.records", "k=a\rb\n"}},
     {"--records-file", "{dir}/r.records"},
     "stamp: refused {dir}/r.records line 1: a CR inside a line cannot be given in a records "
     "file; give this record with --record\n"},
    {"NoRecordsInTheFiles",
     {{"r.records", "\n\r\n"}},
     {"--records-file", "{dir}/r.records"},
     "stamp: no records to append: the records files hold none\n"},
    {"MissingRecordsFile",
     {},
     {"--records-file", "{dir}/missing.records"},
     "stamp: cannot open {dir}/missing.records: No such file or directory\n"},
};

// Takes the parameter through WithParamInterface because StampToolTest already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class StampRefusalTest : public StampToolTest, public ::testing::WithParamInterface<Refusal> {};

// A refused run leaves the output as it was.
TEST_P(StampRefusalTest, MessageAndNoChange) {
  for (const auto& [name, bytes] : GetParam().files) WriteFile(dir / name, bytes);
  // An output with known content lets the test tell an untouched file from one that was emptied or
  // written again.
  WriteFile(tool, "old output");
  // Taken after the last file is written and before the run, so any difference afterwards is the
  // tool's doing, a leftover temporary file included.
  const std::vector<std::string> before = DirectoryEntries(dir.path());
  std::vector<std::string> args = {"--launcher", launcher, "--output", tool};
  args.insert(args.end(), GetParam().args.begin(), GetParam().args.end());
  ToolResult r = Run(args);
  // 1 stands for input that was refused; mistakes in the arguments themselves give 2, as
  // UsageErrors checks.
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, ReplaceAll(GetParam().err, "{dir}", dir.path().string()));
  EXPECT_EQ(ReadFile(tool), "old output");
  EXPECT_EQ(DirectoryEntries(dir.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Records, StampRefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

// Both failures come from the file system and not from the records, and they too end with exit
// code 1 and the system's own error text.
TEST_F(StampToolTest, UnreadableLauncherOrUnwritableOutput) {
  ToolResult r =
      Run({"--launcher", "{dir}/missing", "--output", tool, "--records-file", bash_records});
  EXPECT_EQ(r.exit_code, 1);
  // The / binds tighter than the +, so the path is joined first and then put into the message.
  EXPECT_EQ(r.err, "stamp: cannot open " + dir / "missing" + ": No such file or directory\n");

  // The directory "no/such" does not exist. The message speaks of a file beside the output because
  // the tool writes a new file there first, and that is the step that fails.
  r = Run(
      {"--launcher", launcher, "--output", "{dir}/no/such/tool", "--records-file", bash_records});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "stamp: cannot create a file beside " + dir / "no/such/tool" +
                       ": No such file or directory\n");
  // The missing directories must not have been created on the way.
  EXPECT_EQ(DirectoryEntries(dir.path()), (std::vector<std::string>{"bash.records", "launcher"}));
}

struct UsageCase {
  std::vector<std::string> args;
  // Only the middle of the expected text; the test adds the "stamp: " in front and the hint about
  // --help behind.
  std::string message;
};

TEST_F(StampToolTest, UsageErrors) {
  // The rows name files such as "l" and "o" that the test does not create, because the complaint
  // must be about the arguments alone. An option that takes no value is unknown when written with
  // one, as in "--replace=yes", and "--output=" counts as given but empty.
  const UsageCase cases[] = {
      {{}, "--launcher is missing"},
      {{"--frobnicate"}, "unknown argument \"--frobnicate\""},
      {{"launcher", "tool"}, "unknown argument \"launcher\""},
      {{"--launcher", "l", "--record", "k=v"}, "--output is missing"},
      {{"--launcher", "l", "--output", "o"}, "no records: give --record or --records-file"},
      {{"--launcher", "l", "--launcher", "m", "--output", "o", "--record", "k=v"},
       "--launcher is given twice"},
      {{"--launcher", "l", "--output", "o", "--record"}, "--record needs a value"},
      {{"--launcher", "l", "--output=", "--record", "k=v"}, "--output needs a non-empty value"},
      {{"--print", "x", "--record", "k=v"}, "--print takes no other option"},
      {{"--launcher", "l", "--output", "o", "--record", "k=v", "--replace=yes"},
       "unknown argument \"--replace=yes\""},
      {{"--print", "x", "--strip-signature"}, "--print takes no other option"},
      {{"--launcher", "l", "--output", "o", "--record", "k=v", "--strip-signature=1"},
       "unknown argument \"--strip-signature=1\""},
      {{"--json"}, "--json goes with --print"},
      {{"--launcher", "l", "--output", "o", "--record", "k=v", "--json"},
       "--json goes with --print"},
      {{"--print", "x", "--json=yes"}, "unknown argument \"--json=yes\""},
  };
  for (const UsageCase& c : cases) {
    SCOPED_TRACE(c.message);
    ToolResult r = Run(c.args);
    // 2 marks a wrong command line, apart from the 1 of a refused record or file.
    EXPECT_EQ(r.exit_code, 2);
    EXPECT_EQ(r.err, "stamp: " + c.message + "\nTry \"stamp --help\".\n");
    EXPECT_EQ(r.out, "");
  }
}

TEST_F(StampToolTest, AnAlreadyStampedLauncherIsReplacedOnlyWhenAsked) {
  // ASSERT, because the stamped file is the input of both runs that follow.
  ASSERT_EQ(
      Run({"--launcher", launcher, "--output", tool, "--records-file", bash_records}).exit_code, 0);
  const std::string stamped = ReadFile(tool);
  std::vector<std::string> python = {"binary_type=Python", "workspace_name=new",
                                     "symlink_runfiles_enabled=1", "python_bin_path=python",
                                     "python_file_short_path=main.py"};
  WriteFile(dir / "python.records", RecordsFileOf(python));

  // Writes to a new name, so the listing below can show that the refused run created nothing.
  ToolResult refused = Run(
      {"--launcher", tool, "--output", dir / "again", "--records-file", dir / "python.records"});
  EXPECT_EQ(refused.exit_code, 1);
  EXPECT_EQ(refused.err, "stamp: " + tool +
                             " already ends in launch data (its first record "
                             "\"binary_type=Bash\"); give --replace to replace it\n");
  EXPECT_EQ(DirectoryEntries(dir.path()),
            (std::vector<std::string>{"bash.records", "launcher", "python.records", "tool"}));

  // In place: the old block goes, the executable before it stays.
  ToolResult replaced = Run({"--launcher", tool, "--output", tool, "--replace", "--records-file",
                             dir / "python.records"});
  // Input and output are the same path here, so the tool must have the old content in hand before
  // it replaces the file.
  ASSERT_EQ(replaced.exit_code, 0) << replaced.err;
  // BlockOf counts from the 33 bytes of kLauncher, which holds only if the old records, their
  // padding and their trailer are all gone. Stacking the new block on any rest of the old one
  // would change both the bytes and the padding.
  EXPECT_EQ(ReadFile(tool), kLauncher + BlockOf(python));
}

// Tails that are not launch data belong to the executable: they are kept and
// the block goes after them, with or without --replace.
TEST_F(StampToolTest, TailsThatAreNotLaunchDataAreKept) {
  // Each tail fails at a different point. The length 1000 cannot fit a file of 41 bytes, while the
  // 7 of the duplicate key does fit and is turned down only once its records are read.
  const std::string inputs[] = {
      kLauncher,                                            // ends in zero bytes
      kLauncher + Trailer(-5),                              // negative length
      kLauncher + Trailer(1000),                            // longer than the file
      kLauncher + "abc" + Trailer(3),                       // no "="
      kLauncher + std::string("a=1\0a=2", 7) + Trailer(7),  // duplicate key
      kLauncher + std::string(4, '\0') + Trailer(4),        // no record at all
      "MZ",                                                 // shorter than a trailer
  };
  for (const std::string& input : inputs) {
    // --replace must cut nothing off when there is no launch data to replace.
    for (bool replace : {false, true}) {
      // PrintToString shows the bytes with escapes, so that inputs differing in NULs can be told
      // apart in a failure.
      SCOPED_TRACE(testing::PrintToString(input) + (replace ? " --replace" : ""));
      WriteFile(launcher, input);
      std::vector<std::string> args = {"--launcher", launcher,         "--output",
                                       tool,         "--records-file", bash_records};
      if (replace) args.push_back("--replace");
      ToolResult r = Run(args);
      ASSERT_EQ(r.exit_code, 0) << r.err;
      // The padding depends on the input's own length: after "MZ" it is 2 + 121 + 8 = 131, so 5
      // NULs follow the records and the trailer says 126.
      EXPECT_EQ(ReadFile(tool), input + BlockOf(kBashRecords, input.size()));
    }
  }
}

// One record a line, whatever its bytes: controls, '%' and bytes that are
// not UTF-8 as %XX; keys that no launcher reads, or not that kind's, are
// marked after a tab, which no shown value holds.
TEST_F(StampToolTest, PrintsTheRecordsOneALine) {
  struct Case {
    std::string block;
    // Without the version line, which is the same for all rows and is added in the comparison.
    std::string out;
  };
  // The explicit lengths are needed for the NULs inside. Empty stretches between NULs give no
  // line, and the last record needs no NUL before the trailer. "%41" is printed as "%2541", so
  // that decoding gives back the text and not an "A". The bytes E2 80 AE are valid UTF-8 for a
  // character that reverses the text direction, and are escaped like the other controls.
  const Case cases[] = {
      {std::string("\0a=1\0\0b=x=y\0c=\r\n\0e=\xc3\xa9", 21),
       "a=1\t# unknown key\nb=x=y\t# unknown key\nc=%0D%0A\t# unknown key\n"
       "e=\xc3\xa9\t# unknown key\n"},
      {std::string("\0binary_type=Bash\0\0workspace_name=x=y\0bash_bin_path=\r\n\0"
                   "java_version=\xc3\xa9",
                   70),
       "binary_type=Bash\nworkspace_name=x=y\nbash_bin_path=%0D%0A\n"
       "java_version=\xc3\xa9\t# unknown key\n"},
      // Without a kind the launcher knows, only keys no kind reads are unknown.
      {std::string("binary_type=Perl\0java_version=9\0use_zip_file=1\0colour=red", 57),
       "binary_type=Perl\njava_version=9\nuse_zip_file=1\ncolour=red\t# unknown key\n"},
      // A value cannot pass for a remark, a record or the version line.
      {std::string("binary_type=Bash\0workspace_name=a\t# unknown key\0"
                   "bash_bin_path=b\n# launcher version 9\0"
                   "bash_file_rlocationpath=%41 \xe9\xe2\x80\xae\x7f\t",
                   119),
       "binary_type=Bash\nworkspace_name=a%09# unknown key\n"
       "bash_bin_path=b%0A# launcher version 9\n"
       "bash_file_rlocationpath=%2541 %E9%E2%80%AE%7F%09\n"},
      {std::string("\x1b[2J=\x01\0 =  ", 11), "%1B[2J=%01\t# unknown key\n =  \t# unknown key\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    // No padding is added: with the first block the file has 33 + 21 + 8 = 62 bytes. Reading goes
    // by the length in the trailer and does not ask for a multiple of 8.
    WriteFile(tool, kLauncher + c.block + Trailer(static_cast<int64_t>(c.block.size())));
    ToolResult r = Run({"--print", tool});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, "# no launcher version found\n" + c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A round trip through both halves of the tool. The keys are all ones that Java reads, so no line
// carries a remark, and the empty jvm_flags is still listed.
TEST_F(StampToolTest, PrintsWhatItStamped) {
  ASSERT_EQ(Run({"--launcher", launcher,
                 "--output",   tool,
                 "--record",   "binary_type=Java",
                 "--record",   "workspace_name=main",
                 "--record",   "symlink_runfiles_enabled=0",
                 "--record",   "java_bin_path=jdk/bin/java",
                 "--record",   "java_start_class=Main",
                 "--record",   "classpath=app.jar",
                 "--record",   "jvm_flags=",
                 "--record",   "java_version=17"})
                .exit_code,
            0);
  // Reads the file that the first run wrote; the padding NULs must not show up as records.
  ToolResult r = Run({"--print", tool});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out,
            "# no launcher version found\n"
            "binary_type=Java\nworkspace_name=main\nsymlink_runfiles_enabled=0\n"
            "java_bin_path=jdk/bin/java\njava_start_class=Main\nclasspath=app.jar\njvm_flags=\n"
            "java_version=17\n");
}

// A launcher as built is listed as such; a tail that is not launch data is
// refused.
TEST_F(StampToolTest, PrintListsABareLauncher) {
  // The 16 zero bytes at the end make the trailer read as length 0. That is taken as a launcher
  // not yet stamped, hence exit code 0 and a remark on stdout instead of an error.
  WriteFile(tool, kLauncher);
  ToolResult r = Run({"--print", tool});
  EXPECT_EQ(r.exit_code, 0);
  EXPECT_EQ(r.out, "# no launcher version found\n# no launch data: its last 8 bytes are zero\n");
  EXPECT_EQ(r.err, "");
}

TEST_F(StampToolTest, PrintRefusesFilesWithoutLaunchData) {
  struct Case {
    std::string bytes;
    // The end of the message, after the part that all rows share.
    std::string why;
  };
  // The rows go from the outside in: file size, length, form of a record, empty key, repeated key,
  // no record. Three NULs with the length 3 are refused, whereas a length of 0 counts as a bare
  // launcher.
  const Case cases[] = {
      {"MZ", "it is shorter than 8 bytes"},
      {kLauncher + Trailer(-1), "its last 8 bytes give the length -1, which does not fit the file"},
      {"abc" + Trailer(3), "its last 3 bytes are no launch data: the record \"abc\" has no \"=\""},
      {std::string("=x", 2) + Trailer(2),
       "its last 2 bytes are no launch data: the record \"=x\" has an empty key"},
      {std::string("k=1\0k=2", 7) + Trailer(7),
       "its last 7 bytes are no launch data: the key \"k\" occurs twice"},
      {std::string(3, '\0') + Trailer(3), "its last 3 bytes hold no record"},
  };
  for (const Case& c : cases) {
    // --json must change neither the message nor the exit code, and stdout stays empty so that a
    // reader of JSON is not handed half an object.
    for (bool json : {false, true}) {
      SCOPED_TRACE(c.why + (json ? " --json" : ""));
      WriteFile(tool, c.bytes);
      ToolResult r = json ? Run({"--print", tool, "--json"}) : Run({"--print", tool});
      EXPECT_EQ(r.exit_code, 1);
      EXPECT_EQ(r.out, "");
      EXPECT_EQ(r.err, "stamp: " + tool + " carries no launch data: " + c.why + "\n");
    }
  }
  // A file that cannot be opened gets the system's error, not the message about missing launch
  // data.
  ToolResult r = Run({"--print", "{dir}/missing"});
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_EQ(r.err, "stamp: cannot open " + dir / "missing" + ": No such file or directory\n");
}

// The exact bytes; tests/host/stamp/print_json_test.py reads them back with
// a JSON parser.
TEST_F(StampToolTest, PrintsOneJsonObject) {
  struct Case {
    std::string file;
    std::string out;
  };
  const std::string block("binary_type=Bash\0k\"\\=\r\n\t\x01\x7f\xc3\xa9 \0e=", 32);
  // Quotes, backslashes and bytes below 0x20 are escaped, as JSON demands; 0x7F and UTF-8 text go
  // out as they are. The bare launcher gives the same fields with an empty list, so a reader need
  // not handle a second shape.
  const Case cases[] = {
      {kLauncher + block + Trailer(32),
       "{\"launcher_version\":null,\"signed\":false,\"launch_data\":true,\"records\":["
       "{\"key\":\"binary_type\",\"value\":\"Bash\",\"unknown_key\":false},"
       "{\"key\":\"k\\\"\\\\\",\"value\":\"\\r\\n\\t\\u0001\x7f\xc3\xa9 \",\"unknown_key\":true},"
       "{\"key\":\"e\",\"value\":\"\",\"unknown_key\":true}]}\n"},
      {kLauncher,
       "{\"launcher_version\":null,\"signed\":false,\"launch_data\":false,\"records\":[]}\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.out);
    WriteFile(tool, c.file);
    ToolResult r = Run({"--print", tool, "--json"});
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// JSON strings hold text: bytes that are not UTF-8 have no exact form there.
TEST_F(StampToolTest, JsonRefusesRecordsThatAreNotUtf8) {
  struct Case {
    std::string block;
    std::string err;
  };
  // The bad record comes second in one row and first in the other. With "a=1" in front, the empty
  // stdout shows that the records are checked before any output is printed.
  const Case cases[] = {
      {std::string("a=1\0k=caf\xe9", 10), "the value of the record \"k=caf\\xe9\" is not UTF-8"},
      {std::string("\xc0\xaf=v\0b=2", 8), "the key of the record \"\\xc0\\xaf=v\" is not UTF-8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.err);
    WriteFile(tool, kLauncher + c.block + Trailer(static_cast<int64_t>(c.block.size())));
    // --json stands before --print here and after it in the other tests: the order does not
    // matter.
    ToolResult r = Run({"--json", "--print", tool});
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "stamp: " + tool + ": " + c.err +
                         ", which JSON cannot carry; stamp --print without --json shows its "
                         "bytes\n");
  }
}

TEST_F(StampToolTest, VersionWhereverItStands) {
  using Args = std::vector<std::string>;
  // The second form would be a usage error without --version, since it names no launcher and no
  // output.
  for (const Args& args : {Args{"--version"}, Args{"--record", "k=v", "--version"}}) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // ZORVU_VERSION must be a macro for a string literal, because it is joined here with its
    // neighbours at compile time.
    EXPECT_EQ(r.out, "stamp " ZORVU_VERSION "\n");
  }
}

TEST_F(StampToolTest, HelpExplainsEveryOption) {
  using Args = std::vector<std::string>;
  // As with --version, --help must win over an otherwise incomplete command line.
  for (const Args& args : {Args{"--help"}, Args{"--record", "k=v", "--help"}}) {
    ToolResult r = Run(args);
    EXPECT_EQ(r.exit_code, 0);
    EXPECT_EQ(r.err, "");
    // rfind from position 0 tests for a prefix; the whole text is shown on failure.
    EXPECT_EQ(r.out.rfind("Usage:\n  stamp --launcher LAUNCHER --output OUTPUT", 0), 0u) << r.out;
    // Kept by hand: a new option is checked only once its name is added here.
    for (const char* option : {"--launcher", "--output", "--record", "--records-file", "--replace",
                               "--strip-signature", "--print", "--json", "--version"}) {
      // The line break and two spaces ask for an entry of its own, not a mention in running text.
      // The space behind the name keeps the entry for --records-file from passing as the one for
      // --record.
      EXPECT_NE(r.out.find(std::string("\n  ") + option + " "), std::string::npos) << option;
    }
    // Two pieces of advice that must stay in the help text: the order of stamping and signing, and
    // the launcher for windowed programs.
    EXPECT_NE(r.out.find("stamp first, then sign"), std::string::npos);
    EXPECT_NE(r.out.find("launcherw.exe for a windowed program"), std::string::npos);
  }
}

}  // namespace
}  // namespace zorvu::stamp_test
