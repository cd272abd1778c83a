// The archive of stored entries and the classpath jar made of it: exact
// bytes for a small jar, and every archive read back by a reader of its own.
#include "launcher/rules/stored_zip.h"

#include <string>
#include <vector>

#include "gtest/gtest.h"
#include "launcher/rules/classpath_manifest.h"
#include "tests/jar_format/stored_zip_reader.h"

namespace zorvu::launcher {
namespace {

using zip_test::ReadEntry;

std::vector<ReadEntry> ReadBack(const std::string& zip) {
  std::vector<ReadEntry> entries;
  std::string fault;
  EXPECT_TRUE(zip_test::ReadStoredZip(zip, &entries, &fault)) << fault;
  return entries;
}

TEST(StoredZipTest, NoEntriesIsTheEndRecordAlone) {
  EXPECT_EQ(StoredZip({}), std::string("PK\x05\x06", 4) + std::string(18, '\0'));
}

TEST(StoredZipTest, ManifestOnlyJarByteForByte) {
  const std::string expected(
      "\x50\x4b\x03\x04"  // local header: META-INF/
      "\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00"  // version 1.0, no flags, stored, 00:00, 1980-01-01
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"  // CRC-32, compressed and real size
      "\x09\x00\x00\x00"  // name length, no extra field
      "META-INF/"
      "\x50\x4b\x03\x04"  // local header: META-INF/MANIFEST.MF
      "\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00"  // version 1.0, no flags, stored, 00:00, 1980-01-01
      "\x7e\x51\xac\xca\x2a\x00\x00\x00\x2a\x00\x00\x00"  // CRC-32, compressed and real size (42)
      "\x14\x00\x00\x00"  // name length, no extra field
      "META-INF/MANIFEST.MF"
      "Manifest-Version: 1.0\r\nClass-Path: a.jar\r\n"
      "\x50\x4b\x01\x02"  // central header: META-INF/
      "\x0a\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00"  // made by and needs 1.0 (MS-DOS), no flags, stored, 00:00, 1980-01-01
      "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00"  // CRC-32, compressed and real size
      "\x09\x00\x00\x00\x00\x00\x00\x00\x00\x00"  // name length, no extra field, no comment, disk 0, no internal attributes
      "\x10\x00\x00\x00\x00\x00\x00\x00"  // a directory, its local header at 0
      "META-INF/"
      "\x50\x4b\x01\x02"  // central header: META-INF/MANIFEST.MF
      "\x0a\x00\x0a\x00\x00\x00\x00\x00\x00\x00\x21\x00"  // made by and needs 1.0 (MS-DOS), no flags, stored, 00:00, 1980-01-01
      "\x7e\x51\xac\xca\x2a\x00\x00\x00\x2a\x00\x00\x00"  // CRC-32, compressed and real size
      "\x14\x00\x00\x00\x00\x00\x00\x00\x00\x00"  // name length, no extra field, no comment, disk 0, no internal attributes
      "\x00\x00\x00\x00\x27\x00\x00\x00"  // a file, its local header at 39
      "META-INF/MANIFEST.MF"
      "\x50\x4b\x05\x06"  // end of central directory
      "\x00\x00\x00\x00\x02\x00\x02\x00"  // disk 0, central directory on disk 0, 2 entries here and in all
      "\x79\x00\x00\x00\x83\x00\x00\x00"  // central directory: 121 bytes at 131
      "\x00\x00"  // no comment
      , 274);
  EXPECT_EQ(ManifestOnlyJar("Manifest-Version: 1.0\r\nClass-Path: a.jar\r\n"), expected);
}

TEST(StoredZipTest, ManifestOnlyJarReadsBack) {
  // Long enough for sizes and offsets beyond 16 bits.
  std::string attribute = "Class-Path:";
  for (int i = 0; i < 5000; ++i) attribute += " lib/p" + std::to_string(i) + "/a%20b.jar";
  const std::string manifest = ManifestText(attribute);
  ASSERT_GT(manifest.size(), 65536u);
  const std::vector<ReadEntry> entries = ReadBack(ManifestOnlyJar(manifest));
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].name, "META-INF/");
  EXPECT_EQ(entries[0].data, "");
  EXPECT_EQ(entries[0].external_attributes, 0x10u);
  EXPECT_EQ(entries[1].name, "META-INF/MANIFEST.MF");
  EXPECT_EQ(entries[1].data, manifest);
  EXPECT_EQ(entries[1].external_attributes, 0u);
}

TEST(StoredZipTest, EntriesReadBackInOrder) {
  const std::string binary = std::string("\0\xff\r\n", 4) + std::string(300, 'x');
  const std::vector<ReadEntry> entries =
      ReadBack(StoredZip({{"a/", ""}, {"a/b.txt", "text"}, {"c", ""}, {"d.bin", binary}}));
  ASSERT_EQ(entries.size(), 4u);
  const char* names[] = {"a/", "a/b.txt", "c", "d.bin"};
  const std::string data[] = {"", "text", "", binary};
  for (size_t i = 0; i < entries.size(); ++i) {
    EXPECT_EQ(entries[i].name, names[i]);
    EXPECT_EQ(entries[i].data, data[i]);
    EXPECT_EQ(entries[i].external_attributes, i == 0 ? 0x10u : 0u);
  }
}

TEST(StoredZipTest, SameEntriesSameBytes) {
  const std::string manifest = ManifestText("Class-Path: a.jar b/");
  EXPECT_EQ(ManifestOnlyJar(manifest), ManifestOnlyJar(std::string(manifest)));
  EXPECT_NE(ManifestOnlyJar(manifest), ManifestOnlyJar(ManifestText("Class-Path: a.jar c/")));
}

}  // namespace
}  // namespace zorvu::launcher
