// The version resource read from hand-made PE bytes: the layout written here
// independently of the reader, so that a reader wrong in the same way as a
// writer could not pass.
#include "tools/stamp/version_resource.h"

#include <cstdint>
#include <string>
#include <vector>

#include "gtest/gtest.h"

namespace zorvu::stamp {
namespace {

void Put16(std::string* s, size_t at, uint32_t v) {
  (*s)[at] = static_cast<char>(v & 0xFF);
  (*s)[at + 1] = static_cast<char>(v >> 8 & 0xFF);
}
void Put32(std::string* s, size_t at, uint32_t v) {
  Put16(s, at, v & 0xFFFF);
  Put16(s, at + 2, v >> 16);
}

std::string Utf16z(const std::u16string& text) {
  std::string out;
  for (char16_t c : text + u'\0') {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
  return out;
}

void Pad4(std::string* s) {
  while (s->size() % 4 != 0) s->push_back('\0');
}

// One version block: length, value length, type, key, value, children.
std::string VersionBlock(const std::u16string& key, const std::string& value, bool text,
                         const std::vector<std::string>& children) {
  std::string block(6, '\0');
  block += Utf16z(key);
  Pad4(&block);
  block += value;
  for (const std::string& child : children) {
    Pad4(&block);
    block += child;
  }
  Put16(&block, 0, static_cast<uint32_t>(block.size()));
  Put16(&block, 2, static_cast<uint32_t>(text ? value.size() / 2 : value.size()));
  Put16(&block, 4, text ? 1 : 0);
  return block;
}

std::string VersionInfo(const std::u16string& product_version) {
  std::string fixed(52, '\0');
  Put32(&fixed, 0, 0xFEEF04BD);
  std::string table =
      VersionBlock(u"040904B0", "", true,
                   {VersionBlock(u"FileVersion", Utf16z(u"9.9.9"), true, {}),
                    VersionBlock(u"ProductVersion", Utf16z(product_version), true, {})});
  return VersionBlock(u"VS_VERSION_INFO", fixed, false,
                      {VersionBlock(u"StringFileInfo", "", true, {table})});
}

constexpr uint32_t kRva = 0x1000;
constexpr size_t kRawOffset = 0x200;

// A PE32+ image with one section, .rsrc, that holds a version resource
// (type 16, name 1, language 0x409) and, before it, a resource of type 3.
std::string ImageWith(const std::string& version_info) {
  std::string resources(0x70, '\0');
  Put16(&resources, 0x0E, 2);  // root: two id entries
  Put32(&resources, 0x10, 3);
  Put32(&resources, 0x14, 0x80000000u | 0x28);
  Put32(&resources, 0x18, 16);
  Put32(&resources, 0x1C, 0x80000000u | 0x28);
  Put16(&resources, 0x28 + 0x0E, 1);  // name directory
  Put32(&resources, 0x38, 1);
  Put32(&resources, 0x3C, 0x80000000u | 0x40);
  Put16(&resources, 0x40 + 0x0E, 1);  // language directory
  Put32(&resources, 0x50, 0x409);
  Put32(&resources, 0x54, 0x58);
  Put32(&resources, 0x58, kRva + 0x70);  // data entry
  Put32(&resources, 0x5C, static_cast<uint32_t>(version_info.size()));
  resources += version_info;

  std::string image(kRawOffset, '\0');
  image[0] = 'M';
  image[1] = 'Z';
  Put32(&image, 0x3C, 0x40);
  Put32(&image, 0x40, 0x00004550);
  Put16(&image, 0x44, 0x8664);
  Put16(&image, 0x46, 1);    // sections
  Put16(&image, 0x54, 240);  // optional header size
  const size_t optional = 0x58;
  Put16(&image, optional, 0x20B);
  Put32(&image, optional + 108, 16);
  Put32(&image, optional + 112 + 16, kRva);
  Put32(&image, optional + 112 + 20, static_cast<uint32_t>(resources.size()));
  const size_t section = optional + 240;
  image.replace(section, 5, ".rsrc");
  Put32(&image, section + 8, static_cast<uint32_t>(resources.size()));
  Put32(&image, section + 12, kRva);
  Put32(&image, section + 16, static_cast<uint32_t>(resources.size()));
  Put32(&image, section + 20, kRawOffset);
  return image + resources;
}

TEST(ProductVersionOf, ReadsTheStringTable) {
  EXPECT_EQ(ProductVersionOf(ImageWith(VersionInfo(u"0.1.0"))), "0.1.0");
  EXPECT_EQ(ProductVersionOf(ImageWith(VersionInfo(u"1.2.3-r\u00e9c \U0001F600"))),
            "1.2.3-r\xc3\xa9"
            "c \xf0\x9f\x98\x80");
}

TEST(ProductVersionOf, NothingWithoutAVersion) {
  std::string no_version = ImageWith(VersionInfo(u"0.1.0"));
  Put32(&no_version, kRawOffset + 0x18, 17);  // the type is no longer 16
  std::string other_key = ImageWith(VersionInfo(u"0.1.0"));
  other_key.replace(other_key.find(Utf16z(u"ProductVersion")), 2, "Q\0", 2);
  std::string bad_root = ImageWith(VersionInfo(u"0.1.0"));
  bad_root.replace(bad_root.find(Utf16z(u"VS_VERSION_INFO")), 2, "W\0", 2);
  std::string outside = ImageWith(VersionInfo(u"0.1.0"));
  Put32(&outside, kRawOffset + 0x58, kRva + 0x10000);  // data beyond the section
  for (const std::string& bytes : {std::string(), std::string("MZ"), std::string(4096, '\0'),
                                   no_version, other_key, bad_root, outside}) {
    EXPECT_EQ(ProductVersionOf(bytes), "");
  }
}

// Cut anywhere, the image gives the whole version or nothing, and the
// reader stays inside the bytes (the sanitizer builds would see it stray).
TEST(ProductVersionOf, EveryTruncation) {
  const std::string image = ImageWith(VersionInfo(u"0.1.0"));
  for (size_t n = 0; n < image.size(); ++n) {
    const std::string cut = image.substr(0, n);
    EXPECT_EQ(ProductVersionOf(cut), "") << n;
  }
}

// Lengths that point past their parent, or are too small to advance, end
// the walk instead of looping or reading outside.
TEST(ProductVersionOf, BrokenBlockLengths) {
  const std::string image = ImageWith(VersionInfo(u"0.1.0"));
  const size_t block = image.find(Utf16z(u"ProductVersion")) - 6;
  for (uint32_t length : {0u, 2u, 5u, 0xFFFFu}) {
    std::string broken = image;
    Put16(&broken, block, length);
    EXPECT_EQ(ProductVersionOf(broken), "") << length;
  }
}

}  // namespace
}  // namespace zorvu::stamp
