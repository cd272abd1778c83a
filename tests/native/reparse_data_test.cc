// The junction's reparse data: written byte for byte as the mount-point
// layout fixes it, and read back only where the returned bytes reach.
#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "src/main/native/windows/junction.h"

namespace zorvu::windows {
namespace {

using Bytes = std::vector<uint8_t>;

void AppendU16(Bytes* bytes, unsigned value) {
  bytes->push_back(static_cast<uint8_t>(value & 0xFF));
  bytes->push_back(static_cast<uint8_t>(value >> 8));
}

void AppendUnits(Bytes* bytes, const std::wstring& text) {
  for (wchar_t c : text) AppendU16(bytes, c);
}

// Reparse data assembled by hand: tag, lengths and names as given.
Bytes HandMade(unsigned data_length, unsigned substitute_offset, unsigned substitute_length,
               unsigned print_offset, unsigned print_length, const std::wstring& path_buffer) {
  Bytes bytes = {0x03, 0x00, 0x00, 0xA0};
  for (unsigned v :
       {data_length, 0u, substitute_offset, substitute_length, print_offset, print_length}) {
    AppendU16(&bytes, v);
  }
  AppendUnits(&bytes, path_buffer);
  return bytes;
}

Bytes Built(const std::wstring& target, size_t* sent = nullptr) {
  Bytes buffer(kReparseBufferSize, 0xCC);
  const size_t n = BuildJunctionReparseData(target, buffer.data());
  if (sent != nullptr) *sent = n;
  buffer.resize(n);
  return buffer;
}

TEST(ReparseDataTest, ShortTargetMatchesTheLayoutByteForByte) {
  Bytes buffer(kReparseBufferSize, 0xCC);
  const size_t sent = BuildJunctionReparseData(L"C:\\t", buffer.data());
  EXPECT_EQ(sent, 44u);
  // ReparseDataLength 36, SubstituteNameLength 16, PrintNameOffset 18, PrintNameLength 8.
  const Bytes expected =
      HandMade(36, 0, 16, 18, 8, std::wstring(L"\\??\\C:\\t") + L'\0' + L"C:\\t" + L'\0');
  ASSERT_EQ(expected.size(), 44u);
  EXPECT_EQ(Bytes(buffer.begin(), buffer.begin() + 44), expected);
  // Everything beyond is zero-filled.
  EXPECT_EQ(Bytes(buffer.begin() + 44, buffer.end()), Bytes(kReparseBufferSize - 44, 0));
}

TEST(ReparseDataTest, LongestTargetFillsTheWholeBuffer) {
  const std::wstring target = L"C:\\" + std::wstring(kMaxJunctionTarget - 3, L'x');
  ASSERT_EQ(target.size(), 4089u);
  Bytes buffer(kReparseBufferSize, 0xCC);
  EXPECT_EQ(BuildJunctionReparseData(target, buffer.data()), 16384u);
  // 4n + 20 = 16376, 2n + 8 = 8186, 2n + 10 = 8188, 2n = 8178.
  const Bytes expected =
      HandMade(16376, 0, 8186, 8188, 8178, L"\\??\\" + target + L'\0' + target + L'\0');
  EXPECT_EQ(buffer, expected);
}

TEST(ReparseDataTest, TooLongATargetWritesNothingToSend) {
  Bytes buffer(kReparseBufferSize, 0xCC);
  EXPECT_EQ(BuildJunctionReparseData(std::wstring(kMaxJunctionTarget + 1, L'x'), buffer.data()),
            0u);
  EXPECT_EQ(buffer, Bytes(kReparseBufferSize, 0));
}

TEST(ReparseDataTest, NamesTheTargetItWasBuiltFor) {
  const std::wstring target = L"D:\\Data\\classes";
  const Bytes data = Built(target);
  EXPECT_TRUE(ReparseDataNamesTarget(data.data(), data.size(), target));
  EXPECT_TRUE(ReparseDataNamesTarget(data.data(), data.size(), L"d:\\DATA\\Classes"));
  EXPECT_FALSE(ReparseDataNamesTarget(data.data(), data.size(), L"D:\\Data\\classez"));
  EXPECT_FALSE(ReparseDataNamesTarget(data.data(), data.size(), L"D:\\Data\\classes2"));
  EXPECT_FALSE(ReparseDataNamesTarget(data.data(), data.size(), L"D:\\Data\\classe"));
}

// Only the substitute name counts; its first four units are not compared.
TEST(ReparseDataTest, ReadsTheSubstituteNameWhereTheDataPutsIt) {
  const std::wstring buffer = std::wstring(L"C:\\x") + L'\0' + L"\\??\\C:\\t" + L'\0';
  const Bytes data = HandMade(32, 10, 16, 0, 8, buffer);
  EXPECT_TRUE(ReparseDataNamesTarget(data.data(), data.size(), L"C:\\t"));
  EXPECT_FALSE(ReparseDataNamesTarget(data.data(), data.size(), L"C:\\x"));
  const Bytes other_prefix = HandMade(20, 0, 16, 16, 0, L"abcdC:\\t");
  EXPECT_TRUE(ReparseDataNamesTarget(other_prefix.data(), other_prefix.size(), L"C:\\t"));
}

struct BadData {
  const char* name;
  Bytes data;
};

// Bytes from the disk that do not hold the name where they claim: each reads
// as another target, and none is read past its end.
TEST(ReparseDataTest, DataThatDoesNotFitIsAnotherTarget) {
  const std::wstring target = L"C:\\t";
  const Bytes good = Built(target);
  auto truncated = [&](size_t size) { return Bytes(good.begin(), good.begin() + size); };
  auto with_field = [&](size_t at, unsigned value) {
    Bytes data = good;
    data[at] = static_cast<uint8_t>(value & 0xFF);
    data[at + 1] = static_cast<uint8_t>(value >> 8);
    return data;
  };
  const BadData cases[] = {
      {"empty", {}},
      {"header only up to the tag", truncated(4)},
      {"header one byte short", truncated(15)},
      {"header without path buffer", truncated(16)},
      {"substitute name cut short by one byte", truncated(31)},
      {"substitute name cut short by one unit", truncated(30)},
      {"offset past the end", with_field(8, 0xFFF0)},
      {"offset moves the name past the end", with_field(8, 14)},
      {"odd offset", with_field(8, 1)},
      {"length past the end", HandMade(36, 0, 16, 18, 8, L"\\??\\C:")},
      {"odd length", with_field(10, 15)},
      {"length of another target", with_field(10, 18)},
      {"zero length", with_field(10, 0)},
  };
  for (const BadData& c : cases) {
    SCOPED_TRACE(c.name);
    // An exact-size copy: a read past its end leaves the data.
    const Bytes data = c.data;
    EXPECT_FALSE(ReparseDataNamesTarget(data.empty() ? nullptr : data.data(), data.size(), target));
  }
}

// The name may end anywhere the returned bytes reach, odd counts included.
TEST(ReparseDataTest, NameThatFitsIsReadWhateverFollows) {
  const std::wstring target = L"C:\\t";
  const Bytes good = Built(target);
  for (size_t size : {32u, 33u, 34u, 43u, 44u}) {
    SCOPED_TRACE(size);
    const Bytes data(good.begin(), good.begin() + size);
    EXPECT_TRUE(ReparseDataNamesTarget(data.data(), data.size(), target));
  }
}

}  // namespace
}  // namespace zorvu::windows
