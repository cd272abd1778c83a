// Reading a manifest file through mapped windows, and what a read error in a
// mapped page does: Wine cannot fail a page read, so the tests raise the
// exception the system would.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/manifest_file.h"
#include "tests/support/test_support.h"

namespace zorvu::testing {
namespace {

using launcher::ManifestStatus;
using launcher::ReadManifestFile;

// Carries the manifest's path from the test to its child process.
constexpr wchar_t kFileVariable[] = L"ZORVU_TEST_MANIFEST_FILE";
constexpr uint32_t kHandled = 7;

// The context must be a NUL-terminated string, as it is printed with %s. Exiting here means
// control does not go back to the reader.
void ReportAndExit(const void* context) {
  std::fprintf(stderr, "read error: %s", static_cast<const char*>(context));
  std::fflush(stderr);
  std::exit(kHandled);
}

std::wstring FileFromEnvironment() {
  wchar_t buffer[MAX_PATH];
  // On success n leaves out the terminating NUL. An unset variable gives 0 and so an empty path.
  DWORD n = GetEnvironmentVariableW(kFileVariable, buffer, MAX_PATH);
  return std::wstring(buffer, n);
}

// Raises, at an address inside the first piece or outside it, what a failed
// page read raises.
void RaiseInPageErrorWhileReading(bool inside) {
  // A local variable's address cannot lie in the mapped piece.
  const int outside = 0;
  std::vector<std::string> pieces;
  auto sink = [&](std::string_view piece) {
    // The system's order for this exception: the kind of access, 0 for a read, then the address,
    // then the underlying status. The address one byte into the piece needs at least two bytes of
    // text; "a b\n" has four.
    const ULONG_PTR arguments[] = {
        0,
        reinterpret_cast<ULONG_PTR>(inside ? piece.data() + 1
                                           : reinterpret_cast<const char*>(&outside)),
        static_cast<ULONG_PTR>(0xC000009C)};
    RaiseException(EXCEPTION_IN_PAGE_ERROR, 0, 3, arguments);
    return true;
  };
  ReadManifestFile(FileFromEnvironment(), sink, ReportAndExit, "the manifest");
}

// These run in a process of their own because both outcomes end it. RunChildCase finds them by
// name, so the strings in the tests must match.
CHILD_CASE(InPageErrorInsideThePiece) { RaiseInPageErrorWhileReading(true); }
CHILD_CASE(InPageErrorElsewhere) { RaiseInPageErrorWhileReading(false); }

class ManifestFileTest : public ::testing::Test {
 protected:
  // Options for a child case that reads a file holding bytes.
  ProcessOptions Reading(const std::string& bytes) {
    ProcessOptions options;
    options.env = {{kFileVariable, Write(bytes)}};
    return options;
  }

  std::wstring Write(const std::string& bytes) {
    // The name is fixed, so a second call in one test replaces the first file.
    std::wstring path = dir / L"MANIFEST";
    WriteFileBytes(path, bytes);
    return path;
  }

  TempDir dir;
};

TEST_F(ManifestFileTest, HandsOverTheWholeFileInPiecesOfWholeLines) {
  // The second text has no final line feed, and its last line must still arrive.
  for (const std::string& text : {std::string("ws/a x\nws/b y\n"), std::string("ws/a x\nlast")}) {
    std::string read;
    auto sink = [&](std::string_view piece) {
      read += piece;
      return true;
    };
    EXPECT_EQ(ReadManifestFile(Write(text), sink, ReportAndExit, ""), ManifestStatus::kOk);
    EXPECT_EQ(read, text);
  }
}

TEST_F(ManifestFileTest, AnEmptyFileHasNoPieces) {
  int pieces = 0;
  // The result is true on every call, so the sink itself never stops the reading.
  auto sink = [&](std::string_view) { return ++pieces > 0; };
  // Windows cannot map an empty file, yet this must count as success and not as a failed open.
  EXPECT_EQ(ReadManifestFile(Write(""), sink, ReportAndExit, ""), ManifestStatus::kOk);
  EXPECT_EQ(pieces, 0);
}

TEST_F(ManifestFileTest, AMissingFileCannotBeOpened) {
  auto sink = [](std::string_view) { return true; };
  EXPECT_EQ(ReadManifestFile(dir / L"missing", sink, ReportAndExit, ""),
            ManifestStatus::kCannotOpen);
}

TEST_F(ManifestFileTest, AReadErrorInThePieceIsReported) {
  ProcessResult r = RunChildCase("InPageErrorInsideThePiece", Reading("a b\n"));
  EXPECT_EQ(r.err, "read error: the manifest");
  EXPECT_EQ(r.exit_code, kHandled);
}

TEST_F(ManifestFileTest, AnExceptionElsewhereIsNotTaken) {
  ProcessResult r = RunChildCase("InPageErrorElsewhere", Reading("a b\n"));
  // Empty output shows that the handler was not called; the unhandled exception's code becomes the
  // exit code.
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.exit_code, static_cast<uint32_t>(EXCEPTION_IN_PAGE_ERROR));
}

}  // namespace
}  // namespace zorvu::testing
