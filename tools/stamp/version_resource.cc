// PE layout: the DOS header points at the PE signature, which the COFF header
// and the optional header follow; data directory 2 gives the resources'
// address, mapped to a file offset through the section table. The resource
// tree is type / name / language; the version block is a tree of blocks,
// each a length, a value length, a type, a UTF-16 key, then its value and
// its children, each aligned to 4 bytes.
#include "tools/stamp/version_resource.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "src/main/cpp/text/utf16.h"
#include "src/main/cpp/text/utf8.h"
#include "launcher/rules/pe_headers.h"

namespace zorvu::stamp {
namespace {

constexpr uint32_t kResourceTypeVersion = 16;
constexpr uint32_t kSubdirectoryBit = 0x80000000u;

class Bytes {
 public:
  explicit Bytes(const std::string& bytes) : data(bytes) {}
  bool Has(size_t at, size_t n) const { return at <= data.size() && n <= data.size() - at; }
  uint32_t U16(size_t at) const { return Byte(at) | Byte(at + 1) << 8; }
  uint32_t U32(size_t at) const { return U16(at) | U16(at + 2) << 16; }

 private:
  uint32_t Byte(size_t at) const { return static_cast<unsigned char>(data[at]); }
  const std::string& data;
};

struct Image {
  size_t sections = 0;  // offset of the section table
  uint32_t section_count = 0;
  uint32_t resource_rva = 0;
};

bool ReadHeaders(const std::string& bytes, Image* image) {
  launch_data::PeHeaders headers;
  if (!launch_data::ReadPeHeaders(reinterpret_cast<const unsigned char*>(bytes.data()),
                                  bytes.size(), &headers)) {
    return false;
  }
  const size_t resource_entry = headers.directories + 2 * 8;
  if (resource_entry + 8 > headers.optional + headers.optional_size) return false;
  image->sections = headers.sections;
  image->section_count = headers.section_count;
  image->resource_rva = Bytes(bytes).U32(resource_entry);
  return image->resource_rva != 0;
}

// The file offset of rva, when n bytes from there lie in one section's data.
bool OffsetOf(const Bytes& b, const Image& image, uint32_t rva, size_t n, size_t* offset) {
  for (uint32_t i = 0; i < image.section_count; ++i) {
    const size_t header = image.sections + 40 * size_t{i};
    if (!b.Has(header, 40)) return false;
    const uint32_t address = b.U32(header + 12);
    const uint32_t raw_size = b.U32(header + 16);
    const uint32_t raw_offset = b.U32(header + 20);
    if (rva < address || rva - address >= raw_size) continue;
    if (n > raw_size - (rva - address)) return false;
    *offset = size_t{raw_offset} + (rva - address);
    return b.Has(*offset, n);
  }
  return false;
}

// The entry for id (or the first entry when id is 0) of the directory at
// offset within the resources; its target, relative to the resources.
bool FindEntry(const Bytes& b, size_t resources, uint32_t directory, uint32_t id,
               uint32_t* target) {
  const size_t at = resources + directory;
  if (!b.Has(at, 16)) return false;
  const size_t count = b.U16(at + 12) + size_t{b.U16(at + 14)};
  for (size_t i = 0; i < count; ++i) {
    const size_t entry = at + 16 + 8 * i;
    if (!b.Has(entry, 8)) return false;
    if (id == 0 || b.U32(entry) == id) {
      *target = b.U32(entry + 4);
      return true;
    }
  }
  return false;
}

// The version block's file offset and size.
bool FindVersionBlock(const Bytes& b, const Image& image, size_t* offset, size_t* size) {
  size_t resources = 0;
  if (!OffsetOf(b, image, image.resource_rva, 16, &resources)) return false;
  uint32_t target = 0;
  // Type, name, language: two subdirectories, then the data entry.
  if (!FindEntry(b, resources, 0, kResourceTypeVersion, &target)) return false;
  for (int level = 0; level < 2; ++level) {
    if ((target & kSubdirectoryBit) == 0) return false;
    if (!FindEntry(b, resources, target & ~kSubdirectoryBit, 0, &target)) return false;
  }
  if ((target & kSubdirectoryBit) != 0 || !b.Has(resources + target, 8)) return false;
  *size = b.U32(resources + target + 4);
  return OffsetOf(b, image, b.U32(resources + target), *size, offset);
}

struct Block {
  std::u16string key;
  size_t value = 0;
  size_t value_size = 0;  // bytes
  size_t children = 0;
  size_t end = 0;
};

size_t Align4(size_t base, size_t at) { return at + ((at - base) & 3 ? 4 - ((at - base) & 3) : 0); }

// The block at `at`, which must end by `limit`; `base` is where 4-byte
// alignment is counted from.
bool ReadBlock(const Bytes& b, size_t base, size_t at, size_t limit, Block* block) {
  if (at > limit || limit - at < 6 || !b.Has(at, 6)) return false;
  const size_t length = b.U16(at);
  if (length < 6 || length > limit - at) return false;
  block->end = at + length;
  block->key.clear();
  size_t p = at + 6;
  for (;; p += 2) {
    if (p + 2 > block->end) return false;
    const char16_t c = static_cast<char16_t>(b.U16(p));
    if (c == 0) break;
    block->key.push_back(c);
  }
  block->value = Align4(base, p + 2);
  const bool text = b.U16(at + 4) == 1;
  block->value_size = b.U16(at + 2) * (text ? 2 : 1);
  if (block->value > block->end || block->value_size > block->end - block->value) return false;
  block->children = Align4(base, block->value + block->value_size);
  return true;
}

// The child of parent whose key is key.
bool FindChild(const Bytes& b, size_t base, const Block& parent, const std::u16string& key,
               Block* child) {
  for (size_t at = parent.children; at < parent.end; at = Align4(base, child->end)) {
    if (!ReadBlock(b, base, at, parent.end, child)) return false;
    if (key.empty() || child->key == key) return true;
  }
  return false;
}

// UTF-16 up to its NUL; a lone surrogate becomes U+FFFD.
std::string TextOf(const Bytes& b, size_t at, size_t size) {
  std::wstring units;
  for (size_t p = at; p + 2 <= at + size && b.U16(p) != 0; p += 2) {
    units.push_back(static_cast<wchar_t>(b.U16(p)));
  }
  std::string out;
  for (size_t i = 0; i < units.size();) text::AppendUtf8(text::NextCodePoint(units, &i), &out);
  return out;
}

}  // namespace

std::string ProductVersionOf(const std::string& bytes) {
  const Bytes b(bytes);
  Image image;
  size_t at = 0;
  size_t size = 0;
  if (!ReadHeaders(bytes, &image) || !FindVersionBlock(b, image, &at, &size)) return std::string();
  Block root, strings, table, value;
  if (!ReadBlock(b, at, at, at + size, &root) || root.key != u"VS_VERSION_INFO" ||
      !FindChild(b, at, root, u"StringFileInfo", &strings) ||
      !FindChild(b, at, strings, u"", &table) ||
      !FindChild(b, at, table, u"ProductVersion", &value)) {
    return std::string();
  }
  return TextOf(b, value.value, value.value_size);
}

}  // namespace zorvu::stamp
