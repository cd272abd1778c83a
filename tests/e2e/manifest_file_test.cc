// Reading a manifest file in chunks: whole lines in every piece, lines
// across chunk ends, and what a failed read or a file that changes size
// while it is read gives. Wine never fails a read of a healthy file, so a
// stand-in ReadFile fails the later ones.
#include <windows.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/runfiles/manifest_file.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/e2e/manifest_lines.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::kManifestChunkSize;
using launcher::ManifestStatus;
using launcher::ReadManifestFile;

constexpr wchar_t kFileVariable[] = L"ZORVU_TEST_MANIFEST_FILE";

std::wstring FileFromEnvironment() {
  wchar_t buffer[MAX_PATH];
  // On success n leaves out the terminating NUL. An unset variable gives 0 and so an empty path.
  DWORD n = GetEnvironmentVariableW(kFileVariable, buffer, MAX_PATH);
  return std::wstring(buffer, n);
}

// Raises what a failed page read raises, from inside the sink.
CHILD_CASE(ExceptionInTheSink) {
  auto sink = [](std::string_view piece) {
    const ULONG_PTR arguments[] = {0, reinterpret_cast<ULONG_PTR>(piece.data()),
                                   static_cast<ULONG_PTR>(0xC000009C)};
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, arguments);
    return true;
  };
  ReadManifestFile(FileFromEnvironment(), sink);
}

// What one reading handed over.
struct Reading {
  ManifestStatus status;
  std::vector<std::string> pieces;
};

// Reads path; after_first, when given, runs once the first piece is in.
template <typename AfterFirst>
Reading ReadPieces(const std::wstring& path, AfterFirst after_first) {
  Reading reading;
  auto sink = [&](std::string_view piece) {
    reading.pieces.emplace_back(piece);
    if (reading.pieces.size() == 1) after_first();
    return true;
  };
  reading.status = ReadManifestFile(path, sink);
  return reading;
}
Reading ReadPieces(const std::wstring& path) {
  return ReadPieces(path, [] {});
}

// Every piece but the last ends with LF, and together they are bytes.
void ExpectWholeLines(const Reading& reading, const std::string& bytes) {
  EXPECT_EQ(reading.status, ManifestStatus::kOk);
  std::string joined;
  for (size_t i = 0; i < reading.pieces.size(); ++i) {
    EXPECT_FALSE(reading.pieces[i].empty()) << i;
    if (i + 1 < reading.pieces.size()) {
      EXPECT_EQ(reading.pieces[i].back(), '\n') << "piece " << i << " of " << reading.pieces.size();
    }
    joined += reading.pieces[i];
  }
  EXPECT_EQ(joined.size(), bytes.size());
  EXPECT_TRUE(joined == bytes);
}

// Sets the file's end at size through a handle of its own, as another
// program would.
void SetFileEnd(const std::wstring& path, LONGLONG size) {
  mintu_util::ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.IsValid()) << GetLastError();
  LARGE_INTEGER end;
  end.QuadPart = size;
  ASSERT_TRUE(SetFilePointerEx(file.Get(), end, nullptr, FILE_BEGIN));
  ASSERT_TRUE(SetEndOfFile(file.Get())) << GetLastError();
}

// The stand-in fails the read numbered fail_at (from 1) as a bad sector
// would, hands out at most `most` bytes a read, and when growing names a
// file, sets its end at grown_size after the first read.
int reads = 0;
int fail_at = 0;
DWORD most = MAXDWORD;
std::wstring growing;
LONGLONG grown_size = 0;
BOOL WINAPI StandInReadFile(HANDLE file, LPVOID buffer, DWORD size, LPDWORD read,
                            LPOVERLAPPED overlapped) {
  if (++reads == fail_at) {
    *read = 0;
    SetLastError(ERROR_CRC);
    return FALSE;
  }
  const BOOL ok = ReadFile(file, buffer, std::min(size, most), read, overlapped);
  if (reads == 1 && !growing.empty()) SetFileEnd(growing, grown_size);
  return ok;
}

class ManifestFileTest : public ::testing::Test {
 protected:
  ManifestFileTest() { launcher::ReplaceHoldCheck(previous_hold); }
  ~ManifestFileTest() override {
    launcher::ReplaceManifestReadFile(previous_read);
    launcher::ReplaceHoldCheck(previous_hold);
  }

  std::wstring Write(const std::string& bytes) {
    // The name is fixed, so a second call in one test replaces the first file.
    std::wstring path = dir / L"MANIFEST";
    WriteFileBytes(path, bytes);
    return path;
  }

  void UseStandIn(int fail, DWORD at_most) {
    reads = 0;
    fail_at = fail;
    most = at_most;
    growing.clear();
    launcher::ReplaceManifestReadFile(StandInReadFile);
  }

  TempDir dir;
  const launcher::ReadFileCall previous_read = launcher::ReplaceManifestReadFile(&::ReadFile);
  const launcher::HoldCheck previous_hold = launcher::ReplaceHoldCheck(nullptr);
};

TEST_F(ManifestFileTest, HandsOverTheWholeFileInPiecesOfWholeLines) {
  for (const std::string& text : {std::string("ws/a x\nws/b y\n"), std::string("ws/a x\nlast")}) {
    ExpectWholeLines(ReadPieces(Write(text)), text);
  }
}

TEST_F(ManifestFileTest, AnEmptyFileHasNoPieces) {
  const Reading reading = ReadPieces(Write(""));
  EXPECT_EQ(reading.status, ManifestStatus::kOk);
  EXPECT_TRUE(reading.pieces.empty());
}

TEST_F(ManifestFileTest, AMissingFileCannotBeOpened) {
  EXPECT_EQ(ReadPieces(dir / L"missing").status, ManifestStatus::kCannotOpen);
}

TEST_F(ManifestFileTest, LinesAcrossChunkEnds) {
  for (const ManifestAtChunkEnd& c : ManifestsAtChunkEnds(kManifestChunkSize)) {
    SCOPED_TRACE(c.name);
    ExpectWholeLines(ReadPieces(Write(c.bytes)), c.bytes);
  }
}

TEST_F(ManifestFileTest, ShortReadsStillHandOverWholeLines) {
  const std::string bytes = LinesOf(3 * kManifestChunkSize + 17);
  UseStandIn(0, 1000);
  ExpectWholeLines(ReadPieces(Write(bytes)), bytes);
}

// A file of two and a half chunks takes three reads, then one that finds
// the end.
TEST_F(ManifestFileTest, AFailedReadInAnyChunkIsAReadError) {
  const std::wstring path = Write(LinesOf(kManifestChunkSize * 5 / 2));
  for (int fail : {1, 2, 3, 4}) {
    SCOPED_TRACE(fail);
    UseStandIn(fail, MAXDWORD);
    const Reading reading = ReadPieces(path);
    EXPECT_EQ(reading.status, ManifestStatus::kCannotRead);
    // Only what came before the failed read was handed over; never the end.
    EXPECT_EQ(reading.pieces.size(), static_cast<size_t>(std::min(fail - 1, 2)));
  }
  EXPECT_EQ(reads, 4);
}

TEST_F(ManifestFileTest, AFileCutShortWhileReadIsAReadError) {
  const LONGLONG size = static_cast<LONGLONG>(kManifestChunkSize) * 3;
  const std::wstring path = Write(LinesOf(static_cast<size_t>(size)));
  const LONGLONG chunk = static_cast<LONGLONG>(kManifestChunkSize);
  for (LONGLONG cut : {LONGLONG{0}, LONGLONG{1000}, chunk, chunk + 10, 2 * chunk, size - 1}) {
    SCOPED_TRACE(cut);
    WriteFileBytes(path, LinesOf(static_cast<size_t>(size)));
    const Reading reading = ReadPieces(path, [&] { SetFileEnd(path, cut); });
    EXPECT_EQ(reading.status, ManifestStatus::kCannotRead);
  }
}

// The stand-in grows the file after its first read: whether the file is
// one chunk or more, the read past the measured end finds the growth.
TEST_F(ManifestFileTest, AFileThatGrowsWhileReadIsAReadError) {
  for (size_t size :
       {size_t{100}, kManifestChunkSize - 1, kManifestChunkSize, kManifestChunkSize * 2 + 5}) {
    SCOPED_TRACE(size);
    const std::wstring path = Write(LinesOf(size));
    UseStandIn(0, MAXDWORD);
    growing = path;
    grown_size = static_cast<LONGLONG>(size) + 4;
    const Reading reading = ReadPieces(path);
    EXPECT_EQ(reading.status, ManifestStatus::kCannotRead);
    // The last piece goes over only once the end is confirmed.
    EXPECT_EQ(reading.pieces.size(), size > kManifestChunkSize ? 2u : 0u);
  }
}

// The buffer doubles for a line longer than a chunk, as far as memory holds.
bool HoldUpToTwoChunks(size_t bytes) { return bytes <= 2 * kManifestChunkSize; }

TEST_F(ManifestFileTest, ALineLongerThanMemoryHoldsCannotBeHeld) {
  launcher::ReplaceHoldCheck(HoldUpToTwoChunks);
  const std::string fits = "ws/a " + std::string(kManifestChunkSize * 3 / 2, 'x') + "\nws/b y\n";
  ExpectWholeLines(ReadPieces(Write(fits)), fits);
  const std::string too_long = "ws/a " + std::string(kManifestChunkSize * 5 / 2, 'x') + "\n";
  EXPECT_EQ(ReadPieces(Write(too_long)).status, ManifestStatus::kCannotHold);
}

TEST_F(ManifestFileTest, AnExceptionInTheSinkIsNotTaken) {
  ProcessOptions options;
  options.env = {{kFileVariable, Write("a b\n")}};
  ProcessResult r = RunChildCase("ExceptionInTheSink", options);
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, static_cast<uint32_t>(EXCEPTION_IN_PAGE_ERROR));
}

}  // namespace
}  // namespace zorvu::testing
