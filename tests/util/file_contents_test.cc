// Whole files in and out: the read loop and the write loop the launcher and
// the tools share.
#include "src/main/cpp/util/file_contents.h"

#include <windows.h>

#include <string>

#include "gtest/gtest.h"
#include "src/main/cpp/util/scoped_handle.h"
#include "tests/support/test_support.h"

namespace mintu_util {
namespace {

using zorvu::testing::ReadFileBytes;
using zorvu::testing::TempDir;
using zorvu::testing::WriteFileBytes;

// More than one read piece, with every byte value in it.
std::string Bytes(size_t size) {
  std::string bytes(size, '\0');
  // Since 7 is odd, any 256 bytes in a row from a multiple of 256 hold each value once. The i /
  // 256 term shifts every block by one against its neighbour: byte 0 is 0, byte 256 is 1.
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 7 + i / 256);
  return bytes;
}

TEST(ReadWholeFile, ReadsEveryByte) {
  TempDir dir;
  for (size_t size : {size_t{0}, size_t{1}, size_t{65536}, size_t{200001}}) {
    SCOPED_TRACE(size);
    WriteFileBytes(dir / L"f", Bytes(size));
    // Old content must be replaced, even when the file is empty.
    std::string bytes = "old";
    EXPECT_EQ(ReadWholeFile(dir / L"f", &bytes), ReadResult::kRead);
    EXPECT_EQ(bytes, Bytes(size));
  }
}

TEST(ReadWholeFile, AFileAboveTheLimitIsRefused) {
  TempDir dir;
  WriteFileBytes(dir / L"f", Bytes(100));
  std::string bytes;
  // The limit is inclusive: 100 bytes pass a limit of 100 and fail one of 99.
  EXPECT_EQ(ReadWholeFile(dir / L"f", &bytes, 100), ReadResult::kRead);
  // Cleared first, so the code seen below must come from the refused read.
  SetLastError(0);
  EXPECT_EQ(ReadWholeFile(dir / L"f", &bytes, 99), ReadResult::kCannotRead);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_TOO_LARGE));
  // The earlier read left 100 bytes here; a refusal must not leave them behind.
  EXPECT_EQ(bytes, "");
}

TEST(ReadWholeFile, MissingFileCannotBeOpened) {
  TempDir dir;
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(dir / L"missing", &bytes), ReadResult::kCannotOpen);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
}

TEST(ReadWholeFile, ADirectoryCannotBeOpened) {
  TempDir dir;
  std::string bytes;
  EXPECT_EQ(ReadWholeFile(dir.path(), &bytes), ReadResult::kCannotOpen);
}

TEST(WriteAllBytes, WritesEveryByte) {
  TempDir dir;
  const std::wstring path = dir / L"out";
  {
    // Share mode 0 keeps others from opening the file, so the inner scope has to close this handle
    // before the bytes are read back.
    ScopedHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                  FILE_ATTRIBUTE_NORMAL, nullptr));
    ASSERT_TRUE(file.IsValid());
    EXPECT_TRUE(WriteAllBytes(file.Get(), Bytes(200001)));
    // Writing nothing counts as success and leaves the file as it was.
    EXPECT_TRUE(WriteAllBytes(file.Get(), ""));
  }
  EXPECT_EQ(ReadFileBytes(path), Bytes(200001));
}

TEST(WriteAllBytes, AHandleWithoutWriteAccessFails) {
  TempDir dir;
  WriteFileBytes(dir / L"f", "x");
  // The handle is valid but read-only, so the failure comes from the write itself and not from the
  // open.
  ScopedHandle file(CreateFileW((dir / L"f").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  ASSERT_TRUE(file.IsValid());
  EXPECT_FALSE(WriteAllBytes(file.Get(), "data"));
}

}  // namespace
}  // namespace mintu_util
