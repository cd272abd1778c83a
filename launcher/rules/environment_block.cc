#include "launcher/rules/environment_block.h"

#include <vector>

namespace zorvu::launcher {
namespace {

// An entry of the block: the current one's text, or a change's name and value.
struct Entry {
  const wchar_t* text;  // the whole entry, or the change's name
  size_t size;
  size_t name_size;
  const std::wstring* value;  // a change's; null for an entry of the current block
};

// The entries, sorted as they come, in room made once: a block that is
// sorted already costs one comparison an entry.
class SortedEntries {
 public:
  SortedEntries(size_t capacity, NameOrder order) : entries_(capacity), order_(order) {}

  // After the last entry that does not sort above it.
  void Insert(const Entry& entry) {
    size_t at = size_;
    while (at > 0 && Compare(entry, entries_[at - 1]) < 0) {
      entries_[at] = entries_[at - 1];
      --at;
    }
    entries_[at] = entry;
    ++size_;
  }

  void RemoveName(const Entry& entry) {
    size_t kept = 0;
    for (size_t i = 0; i < size_; ++i) {
      if (Compare(entry, entries_[i]) != 0) entries_[kept++] = entries_[i];
    }
    size_ = kept;
  }

  std::wstring Block() const {
    std::wstring block;
    for (size_t i = 0; i < size_; ++i) {
      const Entry& entry = entries_[i];
      block.append(entry.text, entry.size);
      if (entry.value != nullptr) {
        block += L'=';
        block += *entry.value;
      }
      block += L'\0';
    }
    // An empty block is two NULs.
    if (size_ == 0) block += L'\0';
    block += L'\0';
    return block;
  }

 private:
  int Compare(const Entry& a, const Entry& b) const {
    return order_(a.text, a.name_size, b.text, b.name_size);
  }

  std::vector<Entry> entries_;
  size_t size_ = 0;
  NameOrder order_;
};

// A name ends at the first '=' after its first unit: the per-drive entries'
// names begin with one.
size_t NameSize(const wchar_t* text, size_t size) {
  for (size_t i = 1; i < size; ++i) {
    if (text[i] == L'=') return i;
  }
  return size;
}

size_t EntryCount(const wchar_t* block) {
  size_t count = 0;
  for (const wchar_t* p = block; p != nullptr && *p != L'\0';
       p += std::char_traits<wchar_t>::length(p) + 1) {
    ++count;
  }
  return count;
}

}  // namespace

int AsciiNameOrder(const wchar_t* a, size_t a_size, const wchar_t* b, size_t b_size) {
  for (size_t i = 0; i < a_size && i < b_size; ++i) {
    const wchar_t x = a[i] >= L'a' && a[i] <= L'z' ? a[i] - (L'a' - L'A') : a[i];
    const wchar_t y = b[i] >= L'a' && b[i] <= L'z' ? b[i] - (L'a' - L'A') : b[i];
    if (x != y) return x < y ? -1 : 1;
  }
  return a_size == b_size ? 0 : a_size < b_size ? -1 : 1;
}

std::wstring EnvironmentBlock(const wchar_t* current, const std::vector<EnvironmentChange>& changes,
                              NameOrder order) {
  SortedEntries entries(EntryCount(current) + changes.size(), order);
  for (const wchar_t* p = current; p != nullptr && *p != L'\0';) {
    const size_t size = std::char_traits<wchar_t>::length(p);
    entries.Insert({p, size, NameSize(p, size), nullptr});
    p += size + 1;
  }
  for (const EnvironmentChange& change : changes) {
    const Entry entry = {change.name.c_str(), change.name.size(), change.name.size(),
                         &change.value};
    entries.RemoveName(entry);
    entries.Insert(entry);
  }
  return entries.Block();
}

const std::wstring* ChangedValue(const std::vector<EnvironmentChange>& changes,
                                 const std::wstring& name, NameOrder order) {
  for (size_t i = changes.size(); i > 0; --i) {
    const EnvironmentChange& change = changes[i - 1];
    if (order(change.name.c_str(), change.name.size(), name.c_str(), name.size()) == 0) {
      return &change.value;
    }
  }
  return nullptr;
}

}  // namespace zorvu::launcher
