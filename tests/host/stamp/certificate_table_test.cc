// The certificate-table locator against hand-made headers: where a signed
// launcher's data ends, and which entries are refused.
#include <sys/mman.h>
#include <unistd.h>

#include <cstring>
#include <ostream>
#include <string>

#include "gtest/gtest.h"
#include "launcher/rules/certificate_table.h"
#include "tests/support/pe_image.h"

namespace zorvu::launch_data {
namespace {

using testing::kPe32EntryPosition;
using testing::kPe32PlusEntryPosition;
using testing::kPeChecksumPosition;
using testing::kPeImageSize;
using testing::PeFields;
using testing::PeImage;
using testing::SignedPeImage;
using testing::WithTable;
using Kind = CertificateTableKind;

// Runs the certificate-table locator over PE images built in memory and compares the kind it
// reports and the end of the launch data. A row starts from a well-formed image, bends a header
// field through With or raw bytes through WithBytes, and passes the result to
// LocateCertificateTable; LaunchDataEnd then turns the table found into an end position. Only a
// table at the file's end moves that position back to the table's offset; the other kinds leave it
// at the file size. Further tests cut the headers short, guard the memory after them, and change
// header bytes one at a time.
PeFields With(void (*change)(PeFields*)) {
  PeFields fields;
  change(&fields);
  return fields;
}

// Replaces exactly as many bytes as it inserts, so the file keeps its size and every later offset
// still holds. The string is taken by value, which leaves the caller's image as it was.
std::string WithBytes(std::string bytes, size_t position, const std::string& replacement) {
  return bytes.replace(position, replacement.size(), replacement);
}

// A padded block and its trailer: k=v and five NULs make 8 bytes, and the 8-byte little-endian
// trailer holds that 8. The explicit length 16 is needed because the literal contains NULs.
const std::string kData("k=v\0\0\0\0\0\x08\0\0\0\0\0\0\0", 16);

struct LocateCase {
  const char* name;
  std::string file;
  Kind kind;
  uint64_t data_end;  // where the launch data ends
};

// GoogleTest finds this by argument lookup when it prints a parameter; without it a failure would
// dump the raw bytes of the case.
void PrintTo(const LocateCase& c, std::ostream* os) { *os << c.name; }

// The invalid rows sit close to a limit. TablePastTheEnd starts 16 bytes after the image and
// claims 17, but only 16 follow, so it is one byte too long. FourDataDirectories leaves out the
// certificate entry, which is the fifth directory. An lfanew of 0xFFFFFFF0 plus 24 would wrap to 8
// in 32-bit arithmetic and look like a valid position.
const LocateCase kLocateCases[] = {
    {"SignedDataEndsAtTheTable", SignedPeImage(kData), Kind::kAtEnd, kPeImageSize + 16},
    {"Pe32", SignedPeImage(kData, 16, With([](PeFields* f) { f->magic = 0x10B; })), Kind::kAtEnd,
     kPeImageSize + 16},
    {"DataAppendedAfterTheTable", SignedPeImage("", 24) + kData, Kind::kNotAtEnd,
     kPeImageSize + 24 + 16},
    {"ZeroEntry", PeImage({}) + kData, Kind::kNone, kPeImageSize + 16},
    {"NotMz", WithBytes(SignedPeImage(kData), 0, "ZM"), Kind::kNone, kPeImageSize + 32},
    {"ShorterThanADosHeader", std::string("MZ\x90\0", 4) + kData, Kind::kNone, 20},
    {"NoPeSignature", WithBytes(SignedPeImage(kData), 0x40, "PX"), Kind::kNone, kPeImageSize + 32},
    {"PeSignaturePastTheEnd",
     SignedPeImage(kData, 16, With([](PeFields* f) { f->lfanew = 0xFFFFFFF0; })), Kind::kNone,
     kPeImageSize + 32},
    {"OtherMagic", SignedPeImage(kData, 16, With([](PeFields* f) { f->magic = 0x107; })),
     Kind::kNone, kPeImageSize + 32},
    {"FourDataDirectories",
     SignedPeImage(kData, 16, With([](PeFields* f) { f->directory_count = 4; })), Kind::kNone,
     kPeImageSize + 32},
    {"OptionalHeaderEndsBeforeTheEntry",
     SignedPeImage(kData, 16, With([](PeFields* f) { f->optional_size = 150; })), Kind::kNone,
     kPeImageSize + 32},
    // The section table must lie within the header bytes given.
    {"SectionTableCutOff",
     SignedPeImage(kData, 16, With([](PeFields* f) { f->section_count = 200; })), Kind::kNone,
     kPeImageSize + 32},
    {"TablePastTheEnd", PeImage(WithTable(kPeImageSize + 16, 17)) + kData + std::string(16, 'C'),
     Kind::kInvalid, kPeImageSize + 32},
    {"OffsetPastTheEnd", PeImage(WithTable(0x10000, 8)) + kData, Kind::kInvalid, kPeImageSize + 16},
    {"NoOverflowOnTheLargestEntry", PeImage(WithTable(0xFFFFFFFF, 0xFFFFFFFF)), Kind::kInvalid,
     kPeImageSize},
    {"TableOverlapsTheSection", PeImage(WithTable(0x3F8, 8)), Kind::kInvalid, kPeImageSize},
    {"TableInsideTheHeaders", PeImage(With([](PeFields* f) {
       // With no section there is no raw data to limit the table, and it ends exactly at the
       // file's end, so only its start inside the headers can get it refused.
       f->section_count = 0;
       f->table_offset = 0x100;
       f->table_size = kPeImageSize - 0x100;
     })),
     Kind::kInvalid, kPeImageSize},
    {"EmptyTable", PeImage(WithTable(kPeImageSize, 0)), Kind::kInvalid, kPeImageSize},
    {"SectionWithoutRawDataIsNoLimit", SignedPeImage(kData, 16, With([](PeFields* f) {
                                                       // Were the pointer counted despite the zero size,
                                                       // the table would seem to lie before the section's
                                                       // data and be refused.
                                                       f->raw_pointer = 0x7FFFFFFF;
                                                       f->raw_size = 0;
                                                     })),
     Kind::kAtEnd, kPeImageSize + 16},
};

class LocateTest : public ::testing::TestWithParam<LocateCase> {};

TEST_P(LocateTest, KindAndDataEnd) {
  const LocateCase& c = GetParam();
  const CertificateTable table = LocateCertificateTable(
      reinterpret_cast<const unsigned char*>(c.file.data()), c.file.size(), c.file.size());
  EXPECT_EQ(table.kind, c.kind);
  EXPECT_EQ(LaunchDataEnd(table, c.file.size()), c.data_end);
}

INSTANTIATE_TEST_SUITE_P(Headers, LocateTest, ::testing::ValuesIn(kLocateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// PE32 and PE32+ keep the checksum at the same place, but their data directories start 16 bytes
// apart, so only the expected entry position depends on the magic.
TEST(Locate, EntryAndChecksumPositions) {
  for (uint16_t magic : {0x20B, 0x10B}) {
    SCOPED_TRACE(magic);
    PeFields fields;
    fields.magic = magic;
    const std::string file = SignedPeImage(kData, 24, fields);
    const CertificateTable table = LocateCertificateTable(
        reinterpret_cast<const unsigned char*>(file.data()), file.size(), file.size());
    EXPECT_EQ(table.offset, kPeImageSize + 16);
    EXPECT_EQ(table.size, 24u);
    EXPECT_EQ(table.entry_position, magic == 0x20B ? kPe32PlusEntryPosition : kPe32EntryPosition);
    EXPECT_EQ(table.checksum_position, kPeChecksumPosition);
  }
}

// Fewer header bytes than the file has: what is missing is not guessed.
TEST(Locate, HeadersCutShortAreNoImage) {
  const std::string file = SignedPeImage(kData);
  for (size_t count : {size_t{0}, size_t{2}, size_t{0x40}, size_t{0x100}, size_t{0x16F}}) {
    SCOPED_TRACE(count);
    EXPECT_EQ(LocateCertificateTable(reinterpret_cast<const unsigned char*>(file.data()), count,
                                     file.size())
                  .kind,
              Kind::kNone);
  }
  // The file is far longer, but 0x170 bytes are all the locator needs to judge it; 0x16F, the last
  // count above, is one too few.
  EXPECT_EQ(LocateCertificateTable(reinterpret_cast<const unsigned char*>(file.data()), 0x170,
                                   file.size())
                .kind,
            Kind::kAtEnd);
}

// Each prefix of a signed image sits at the very end of a readable page:
// one byte further is an access fault, so a read past count ends the test.
TEST(Locate, NeverReadsPastTheBytesGiven) {
  const long page = sysconf(_SC_PAGESIZE);
  void* mapping =
      mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(mapping, MAP_FAILED);
  unsigned char* pages = static_cast<unsigned char*>(mapping);
  // Without access rights on the second page, a read past the first one faults instead of quietly
  // finding zeros.
  ASSERT_EQ(mprotect(pages + page, page, PROT_NONE), 0);
  const std::string file = SignedPeImage(kData);
  for (size_t count = 0; count <= file.size(); ++count) {
    // Puts the last copied byte right before the guarded page; for count 0, start is already the
    // first guarded byte. This works only while the whole image fits in one page, since a longer
    // count would put start before the mapping.
    unsigned char* start = pages + page - count;
    std::memcpy(start, file.data(), count);
    LocateCertificateTable(start, count, file.size());
  }
  munmap(mapping, 2 * page);
}

// Every header byte set to values that hit the checks' edges: whatever the
// locator makes of it, a table it accepts lies after the image's headers
// and inside the file, and the data never ends past the file.
TEST(Locate, AcceptedTablesAlwaysFitTheFile) {
  const std::string file = SignedPeImage(kData);
  for (size_t position = 0; position < 0x200; ++position) {
    for (unsigned value : {0x00u, 0x01u, 0x07u, 0x10u, 0x7Fu, 0x80u, 0xFEu, 0xFFu}) {
      // A fresh copy for each value keeps the changes from adding up: every image differs from the
      // signed one in at most one byte.
      std::string changed = file;
      changed[position] = static_cast<char>(value);
      const CertificateTable table = LocateCertificateTable(
          reinterpret_cast<const unsigned char*>(changed.data()), changed.size(), changed.size());
      EXPECT_LE(LaunchDataEnd(table, changed.size()), changed.size());
      if (table.kind == Kind::kAtEnd || table.kind == Kind::kNotAtEnd) {
        EXPECT_GE(table.offset, 0x170u) << position << " " << value;
        // Widened before adding, because an offset and size near 0xFFFFFFFF would wrap in 32 bits
        // and pass as small.
        EXPECT_LE(uint64_t{table.offset} + table.size, changed.size()) << position << " " << value;
        EXPECT_LT(table.entry_position + 8, table.offset);
      }
    }
  }
}

}  // namespace
}  // namespace zorvu::launch_data
