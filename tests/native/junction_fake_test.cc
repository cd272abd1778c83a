// CreateJunction's decisions with the kernel32 functions replaced: every
// answer the system can give, including those a Wine file system never gives
// (a junction made or found, sharing violations, refused reparse requests).
#include <windows.h>
#include <winioctl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/native/windows/file.h"
#include "src/main/native/windows/junction.h"
#include "src/main/native/windows/system_calls.h"
#include "tests/support/test_support.h"

namespace zorvu::windows {
namespace {

// Runs CreateJunctionWith on a table of fake system functions and checks the result, the error
// text and the calls that were made. A FakeSystem holds both the script, meaning the answers to
// give, and the records of the calls; the fakes reach it through the global pointer, because plain
// function pointers carry no state. The code under test creates the directory, opens it, queries
// its attributes and then sets or reads the reparse point. A test fills in the script, calls Run
// once, which plays it twice, and then looks at the records.
constexpr DWORD kOpenFlags =
    0x02200000;  // FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_BACKUP_SEMANTICS
// Expected when a name is only looked at: others may go on reading, writing and deleting while
// that handle is open.
constexpr DWORD kFullSharing = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// One recorded CreateFileW call. The handle value is kept after the code under test has closed it,
// so that ExpectHandlesClosed can probe it.
struct Open {
  std::wstring path;
  DWORD access;
  DWORD share;
  DWORD disposition;
  DWORD flags;
  HANDLE handle;
};

struct Control {
  DWORD code;
  // A copy of the bytes, because the buffer passed to the call belongs to the caller and need not
  // outlive it.
  std::vector<uint8_t> input;
};

// The scripted file system. An error of 0 means the call succeeds.
struct FakeSystem {
  // Zero lets the directory be made, which leads to the open with write access. The tests set
  // ERROR_ALREADY_EXISTS or ERROR_PATH_NOT_FOUND to go straight to the open without rights.
  DWORD create_directory_error = 0;
  DWORD created_open_error = 0;
  DWORD existing_open_error = 0;
  DWORD information_error = 0;
  // A plain directory, so a script left at its defaults ends in a new junction.
  DWORD attributes = FILE_ATTRIBUTE_DIRECTORY;
  DWORD information_last_error = 0;  // left behind by a successful query
  // Applies to setting the reparse point as well as to reading it.
  DWORD control_error = 0;
  std::vector<uint8_t> reparse_data;  // what reading the reparse point returns

  // From here on the members are records. The fakes only append to them, so a test that loops
  // assigns a fresh FakeSystem in each round.
  std::vector<std::wstring> created_directories;
  std::vector<Open> opens;
  std::vector<Control> controls;
};

// Set only between SetUp and TearDown of the fixture. The fakes use it without a check, so they
// can run only inside a JunctionFakeTest.
FakeSystem* fake = nullptr;

BOOL Fail(DWORD code) {
  SetLastError(code);
  return FALSE;
}

BOOL WINAPI FakeCreateDirectory(LPCWSTR path, LPSECURITY_ATTRIBUTES security) {
  EXPECT_EQ(security, nullptr);
  fake->created_directories.push_back(path);
  return fake->create_directory_error != 0 ? Fail(fake->create_directory_error) : TRUE;
}

// The open with write access is the one of a directory just made.
HANDLE WINAPI FakeCreateFile(LPCWSTR path, DWORD access, DWORD share,
                             LPSECURITY_ATTRIBUTES security, DWORD disposition, DWORD flags,
                             HANDLE template_file) {
  EXPECT_EQ(security, nullptr);
  EXPECT_EQ(template_file, nullptr);
  const DWORD error = access != 0 ? fake->created_open_error : fake->existing_open_error;
  // A real handle, so that its closing can be seen.
  HANDLE handle = error != 0 ? INVALID_HANDLE_VALUE : CreateEventW(nullptr, TRUE, FALSE, nullptr);
  fake->opens.push_back({path, access, share, disposition, flags, handle});
  // Comes after CreateEventW, which may change the last error itself. A successful open leaves 0
  // behind.
  SetLastError(error);
  return handle;
}

BOOL WINAPI FakeGetFileInformation(HANDLE, LPBY_HANDLE_FILE_INFORMATION info) {
  if (fake->information_error != 0) return Fail(fake->information_error);
  *info = {};
  info->dwFileAttributes = fake->attributes;
  // Set on success too, so that a test can tell which code ends up in the message when the
  // attributes themselves are the invalid value.
  SetLastError(fake->information_last_error);
  return TRUE;
}

BOOL WINAPI FakeDeviceIoControl(HANDLE, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                                DWORD out_size, LPDWORD returned, LPOVERLAPPED overlapped) {
  EXPECT_EQ(overlapped, nullptr);
  EXPECT_NE(returned, nullptr);
  const uint8_t* input = static_cast<const uint8_t*>(in);
  // Recorded before the scripted error is applied, so a refused request can be inspected as well.
  // A read passes no input and leaves an empty vector.
  fake->controls.push_back({code, std::vector<uint8_t>(input, input + in_size)});
  if (fake->control_error != 0) return Fail(fake->control_error);
  if (code == FSCTL_GET_REPARSE_POINT) {
    // The copy below relies on this size: scripted reparse data must not be longer than
    // kReparseBufferSize.
    EXPECT_EQ(out_size, kReparseBufferSize);
    std::copy(fake->reparse_data.begin(), fake->reparse_data.end(), static_cast<uint8_t*>(out));
    *returned = static_cast<DWORD>(fake->reparse_data.size());
  }
  return TRUE;
}

// Filled by position, so the order has to follow the members of JunctionSystemCalls.
const JunctionSystemCalls kFakeCalls = {&FakeCreateDirectory, &FakeCreateFile,
                                        &FakeGetFileInformation, &FakeDeviceIoControl};

// Gives the builder a buffer of full size and then cuts it to the length the builder returns.
// Since the expected bytes come from the same builder, comparing with them shows which target went
// in, not whether the layout is right.
std::vector<uint8_t> ReparseDataFor(const std::wstring& target) {
  std::vector<uint8_t> data(kReparseBufferSize);
  data.resize(BuildJunctionReparseData(target, data.data()));
  return data;
}

const std::wstring kName = L"C:\\base\\j";
const std::wstring kSystemName = L"\\\\?\\C:\\base\\j";
const std::wstring kTarget = L"D:\\classes";
// Put into the error text before each first run; results that carry no message must leave it as it
// is.
const std::wstring kUntouched = L"untouched";

// The text expected for a failed system call. It quotes the prefixed name, because that is what
// the system function was given.
std::wstring Text(int line, const std::wstring& operation, const std::wstring& message) {
  return L"ERROR: src/main/native/windows/file(" + std::to_wstring(line) + L"): " + operation +
         L"(" + kSystemName + L"): " + message;
}

class JunctionFakeTest : public ::testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so the script and the records start out fresh
  // here.
  void SetUp() override { fake = &system; }
  void TearDown() override { fake = nullptr; }

  // Runs once with an error text and once without, on the same script;
  // both runs must give the same result. Keeps the first run's records.
  JunctionResult Run(const std::wstring& name = kName, const std::wstring& target = kTarget) {
    // Copied before the first run, while it holds no records yet; the second run needs the same
    // answers and an empty list of calls.
    const FakeSystem script = system;
    error = kUntouched;
    const JunctionResult result = CreateJunctionWith(kFakeCalls, name, target, &error);
    const FakeSystem first = system;
    ExpectHandlesClosed();
    // Without this the second run would append to the records of the first, and the handle check
    // would probe the old handles again after their values may have been reused.
    system = script;
    // The error text is optional: a null pointer must change nothing but the reporting.
    EXPECT_EQ(CreateJunctionWith(kFakeCalls, name, target, nullptr), result) << "without error";
    ExpectHandlesClosed();
    // Must come after the second handle check, which reads the records of the second run.
    system = first;
    return result;
  }

  void ExpectHandlesClosed() {
    for (const Open& open : system.opens) {
      DWORD flags;
      if (open.handle != INVALID_HANDLE_VALUE) {
        // GetHandleInformation fails for a closed handle. The check has to follow the run
        // directly, because the system may give the same value to the next handle that is created.
        EXPECT_FALSE(GetHandleInformation(open.handle, &flags)) << "handle left open";
      }
    }
  }

  FakeSystem system;
  std::wstring error;
};

TEST_F(JunctionFakeTest, NewDirectoryBecomesAJunction) {
  EXPECT_EQ(Run(), JunctionResult::Ok);
  EXPECT_EQ(error, kUntouched);
  EXPECT_EQ(system.created_directories, std::vector<std::wstring>{kSystemName});
  ASSERT_EQ(system.opens.size(), 1u);
  const Open& open = system.opens[0];
  EXPECT_EQ(open.path, kSystemName);
  EXPECT_EQ(open.access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
  // While the new directory is being turned into a junction, others may open it for reading only.
  EXPECT_EQ(open.share, static_cast<DWORD>(FILE_SHARE_READ));
  EXPECT_EQ(open.disposition, static_cast<DWORD>(OPEN_EXISTING));
  EXPECT_EQ(open.flags, kOpenFlags);
  ASSERT_EQ(system.controls.size(), 1u);
  EXPECT_EQ(system.controls[0].code, static_cast<DWORD>(FSCTL_SET_REPARSE_POINT));
  // 4n + 28 bytes for the 10 units of the target.
  EXPECT_EQ(system.controls[0].input.size(), 68u);
  EXPECT_EQ(system.controls[0].input, ReparseDataFor(kTarget));
}

TEST_F(JunctionFakeTest, EveryPathReachesTheSystemWithAPrefix) {
  const std::pair<const wchar_t*, const wchar_t*> cases[] = {
      {L"C:\\base\\j", L"\\\\?\\C:\\base\\j"},
      {L"\\\\?\\C:\\base\\j", L"\\\\?\\C:\\base\\j"},
      {L"\\??\\C:\\base\\j", L"\\??\\C:\\base\\j"},
      // Here a name that begins with "NUL" is a directory, not the null device.
      {L"NUL", L"\\\\?\\NUL"},
      {L"Nullify", L"\\\\?\\Nullify"},
  };
  for (const auto& [name, handed] : cases) {
    SCOPED_TRACE(zorvu::testing::Utf8(name));
    system = FakeSystem();
    // An existing plain directory ends the run before any reparse request, which is enough to see
    // the path in both the create and the open call.
    system.create_directory_error = ERROR_ALREADY_EXISTS;
    EXPECT_EQ(Run(name), JunctionResult::NotAJunction);
    EXPECT_EQ(system.created_directories, std::vector<std::wstring>{handed});
    ASSERT_EQ(system.opens.size(), 1u);
    EXPECT_EQ(system.opens[0].path, handed);
  }
}

// The target goes into the reparse data without its prefix.
TEST_F(JunctionFakeTest, TargetLosesItsPrefixInTheReparseData) {
  // Either prefix must lead to the same bytes as the bare target does.
  for (const wchar_t* target : {L"\\\\?\\D:\\classes", L"\\??\\D:\\classes"}) {
    system = FakeSystem();
    EXPECT_EQ(Run(kName, target), JunctionResult::Ok);
    ASSERT_EQ(system.controls.size(), 1u);
    EXPECT_EQ(system.controls[0].input, ReparseDataFor(kTarget));
  }
}

TEST_F(JunctionFakeTest, RefusedReparsePoint) {
  struct Case {
    DWORD code;
    JunctionResult result;
    std::wstring error;
  };
  // ERROR_DIR_NOT_EMPTY and ERROR_INVALID_FUNCTION have results of their own and leave the error
  // text alone. ERROR_NOT_SUPPORTED, in spite of its name, is not mapped to Unsupported but to
  // Failed with a message, just like ERROR_ACCESS_DENIED.
  const Case cases[] = {
      {ERROR_DIR_NOT_EMPTY, JunctionResult::NotAJunction, kUntouched},
      {ERROR_INVALID_FUNCTION, JunctionResult::Unsupported, kUntouched},
      {ERROR_NOT_SUPPORTED, JunctionResult::Failed,
       Text(467, L"DeviceIoControl", WindowsErrorMessage(ERROR_NOT_SUPPORTED))},
      {ERROR_ACCESS_DENIED, JunctionResult::Failed,
       Text(467, L"DeviceIoControl", WindowsErrorMessage(ERROR_ACCESS_DENIED))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    system = FakeSystem();
    system.control_error = c.code;
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(error, c.error);
    ASSERT_EQ(system.controls.size(), 1u);
    EXPECT_EQ(system.controls[0].code, static_cast<DWORD>(FSCTL_SET_REPARSE_POINT));
  }
}

TEST_F(JunctionFakeTest, ExistingNameIsOpenedWithoutRightsAndFullSharing) {
  system.create_directory_error = ERROR_ALREADY_EXISTS;
  EXPECT_EQ(Run(), JunctionResult::NotAJunction);
  EXPECT_EQ(error, kUntouched);
  ASSERT_EQ(system.opens.size(), 1u);
  EXPECT_EQ(system.opens[0].access, 0u);
  EXPECT_EQ(system.opens[0].share, kFullSharing);
  EXPECT_EQ(system.opens[0].disposition, static_cast<DWORD>(OPEN_EXISTING));
  EXPECT_EQ(system.opens[0].flags, kOpenFlags);
  // The attributes lack the reparse-point bit, so there is nothing to read, and a directory that
  // was there before is never converted.
  EXPECT_TRUE(system.controls.empty());
}

// Someone else got hold of the new directory first: it no longer counts as
// made by this call, so it is not turned into a junction.
TEST_F(JunctionFakeTest, NewDirectoryThatCannotBeOpenedForWritingIsLeftAlone) {
  system.created_open_error = ERROR_SHARING_VIOLATION;
  EXPECT_EQ(Run(), JunctionResult::NotAJunction);
  // The first open, for writing, fails; the second asks for no rights and succeeds, because
  // existing_open_error is still 0. The answer is then the one for a plain directory found in
  // place.
  ASSERT_EQ(system.opens.size(), 2u);
  EXPECT_EQ(system.opens[0].access, static_cast<DWORD>(GENERIC_READ | GENERIC_WRITE));
  EXPECT_EQ(system.opens[1].access, 0u);
  EXPECT_EQ(system.opens[1].share, kFullSharing);
  EXPECT_TRUE(system.controls.empty());
}

TEST_F(JunctionFakeTest, OpenFailure) {
  struct Case {
    DWORD code;
    JunctionResult result;
    std::wstring error;
  };
  const Case cases[] = {
      {ERROR_SHARING_VIOLATION, JunctionResult::SharingViolation, kUntouched},
      {ERROR_FILE_NOT_FOUND, JunctionResult::Missing, kUntouched},
      {ERROR_PATH_NOT_FOUND, JunctionResult::Missing, kUntouched},
      {ERROR_ACCESS_DENIED, JunctionResult::Failed,
       Text(333, L"CreateFileW", WindowsErrorMessage(ERROR_ACCESS_DENIED))},
      {ERROR_INVALID_NAME, JunctionResult::Failed,
       Text(333, L"CreateFileW", WindowsErrorMessage(ERROR_INVALID_NAME))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    system = FakeSystem();
    // The failed creation is not reported itself. The code goes on to open the name, and the error
    // of that open decides the result.
    system.create_directory_error = ERROR_PATH_NOT_FOUND;
    system.existing_open_error = c.code;
    EXPECT_EQ(Run(), c.result);
    EXPECT_EQ(error, c.error);
    EXPECT_TRUE(system.controls.empty());
  }
}

TEST_F(JunctionFakeTest, AttributeFailures) {
  system.information_error = ERROR_INVALID_PARAMETER;
  EXPECT_EQ(Run(), JunctionResult::Failed);
  EXPECT_EQ(error,
            Text(347, L"GetFileInformationByHandle", WindowsErrorMessage(ERROR_INVALID_PARAMETER)));

  system = FakeSystem();
  // This value has all bits set, the directory and reparse-point bits included, so it has to be
  // caught before single bits are tested; otherwise the run would go on to read a reparse point.
  // The message takes the last error left by the query.
  system.attributes = INVALID_FILE_ATTRIBUTES;
  system.information_last_error = ERROR_INVALID_DATA;
  EXPECT_EQ(Run(), JunctionResult::Failed);
  EXPECT_EQ(error,
            Text(357, L"GetFileInformationByHandle", WindowsErrorMessage(ERROR_INVALID_DATA)));
  EXPECT_TRUE(system.controls.empty());
}

TEST_F(JunctionFakeTest, NewNameThatIsNotADirectory) {
  // The creation succeeded, yet the attributes lack the directory bit. The message then holds no
  // system text but the attributes as eight lower-case hex digits: 0x20 becomes 0x00000020.
  const std::pair<DWORD, const wchar_t*> cases[] = {
      {FILE_ATTRIBUTE_ARCHIVE, L"attrs=0x00000020"},
      {0, L"attrs=0x00000000"},
      // Every bit but the directory and reparse-point ones.
      {0xFFFFFBEFu, L"attrs=0xfffffbef"},
  };
  for (const auto& [attributes, message] : cases) {
    system = FakeSystem();
    system.attributes = attributes;
    EXPECT_EQ(Run(), JunctionResult::Failed);
    EXPECT_EQ(error, Text(382, L"GetFileInformationByHandle", message));
    EXPECT_TRUE(system.controls.empty());
  }
}

TEST_F(JunctionFakeTest, ExistingReparsePointIsComparedWithTheTarget) {
  struct Case {
    const char* name;
    std::vector<uint8_t> data;
    JunctionResult result;
  };
  std::vector<uint8_t> truncated = ReparseDataFor(kTarget);
  truncated.resize(16 + 8 + 2 * kTarget.size() - 1);
  const Case cases[] = {
      {"same target", ReparseDataFor(kTarget), JunctionResult::Ok},
      {"same target in other letter case", ReparseDataFor(L"d:\\CLASSES"), JunctionResult::Ok},
      {"other target", ReparseDataFor(L"D:\\classez"), JunctionResult::OtherTarget},
      {"longer target", ReparseDataFor(L"D:\\classes\\x"), JunctionResult::OtherTarget},
      {"fewer bytes than the name needs", truncated, JunctionResult::OtherTarget},
      {"no bytes", {}, JunctionResult::OtherTarget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A reparse point that is found decides the result in the same way whether the directory was
    // reported as just made or as there before.
    for (DWORD create_error : {DWORD{0}, DWORD{ERROR_ALREADY_EXISTS}}) {
      system = FakeSystem();
      system.create_directory_error = create_error;
      system.attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
      system.reparse_data = c.data;
      EXPECT_EQ(Run(), c.result);
      EXPECT_EQ(error, kUntouched);
      ASSERT_EQ(system.controls.size(), 1u);
      // Only a read is sent; a junction that points elsewhere is reported and not rewritten.
      EXPECT_EQ(system.controls[0].code, static_cast<DWORD>(FSCTL_GET_REPARSE_POINT));
      EXPECT_TRUE(system.controls[0].input.empty());
    }
  }
}

TEST_F(JunctionFakeTest, UnreadableReparsePoint) {
  system.create_directory_error = ERROR_ALREADY_EXISTS;
  system.attributes = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;
  // Here the read itself is refused, which is Failed with a message. A read that succeeds but
  // returns too few bytes counts as OtherTarget, as the test above shows.
  system.control_error = ERROR_NOT_A_REPARSE_POINT;
  EXPECT_EQ(Run(), JunctionResult::Failed);
  EXPECT_EQ(error, Text(482, L"DeviceIoControl", WindowsErrorMessage(ERROR_NOT_A_REPARSE_POINT)));
}

TEST_F(JunctionFakeTest, BadArgumentsReachNoSystemFunction) {
  struct Case {
    std::wstring name;
    std::wstring target;
    JunctionResult result;
    std::wstring error;
  };
  const std::wstring long_target = L"D:\\" + std::wstring(kMaxJunctionTarget - 2, L'x');
  const Case cases[] = {
      {L"C:\\a\\..\\j", kTarget, JunctionResult::Failed,
       L"ERROR: src/main/native/windows/file(235): CreateJunction(C:\\a\\..\\j): expected an "
       L"absolute Windows path for junction_name"},
      {kName, L"D:/classes", JunctionResult::Failed,
       L"ERROR: src/main/native/windows/file(243): CreateJunction(D:/classes): expected an "
       L"absolute Windows path for junction_target"},
      {kName, long_target, JunctionResult::TargetTooLong,
       L"ERROR: src/main/native/windows/file(278): CreateJunction(" + long_target +
           L"): target path is too long"},
      {kName, L"\\\\?\\" + long_target, JunctionResult::TargetTooLong,
       L"ERROR: src/main/native/windows/file(278): CreateJunction(" + long_target +
           L"): target path is too long"},
  };
  for (const Case& c : cases) {
    system = FakeSystem();
    EXPECT_EQ(Run(c.name, c.target), c.result);
    EXPECT_EQ(error, c.error);
    // The arguments are checked before the first system call, so a rejected name or target leaves
    // no new directory behind.
    EXPECT_TRUE(system.created_directories.empty());
    EXPECT_TRUE(system.opens.empty());
  }
}

}  // namespace
}  // namespace zorvu::windows
