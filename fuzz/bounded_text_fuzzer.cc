// A long text quoted in a message: a prefix of at most 1,000 units that
// splits no surrogate pair and no UTF-8 sequence, then its total length.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/utf16_input.h"
#include "launcher/util/bounded_text.h"

namespace {

using zorvu::fuzz::Check;

template <typename String>
void CheckBounded(const String& text, const char* unit) {
  const String shown = zorvu::launcher::BoundedText(text);
  if (text.size() <= zorvu::launcher::kMaxQuotedUnits) {
    Check(shown == text);
    return;
  }
  const size_t cut = zorvu::launcher::BoundedCut(text, zorvu::launcher::kMaxQuotedUnits);
  Check(cut <= 1000 && cut >= 997);
  Check(shown.compare(0, cut, text, 0, cut) == 0);
  const std::string tail = "... (" + std::to_string(text.size()) + unit;
  Check(shown.size() == cut + tail.size());
  for (size_t i = 0; i < tail.size(); ++i)
    Check(shown[cut + i] == static_cast<unsigned char>(tail[i]));
  if (cut < 1000) {
    // Only a sequence that the cut would split moves it.
    if (sizeof(text[0]) == 2) {
      Check(cut == 999 && text[999] >= 0xD800 && text[999] <= 0xDBFF && text[1000] >= 0xDC00 &&
            text[1000] <= 0xDFFF);
    } else {
      const unsigned lead = static_cast<unsigned char>(text[cut]);
      Check(lead >= 0xC0);
      for (size_t i = cut + 1; i <= 1000; ++i) {
        Check((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80);
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Short inputs are stretched to cross the limit: the cut is what matters.
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && bytes.size() < 1100)
    bytes = std::string(1000 - bytes.size() / 2, 'a') + bytes;
  CheckBounded(bytes, " bytes)");
  std::u16string units = zorvu::fuzz::Utf16Of(data, size);
  if (!units.empty() && units.size() < 1100) {
    units = std::u16string(1000 - units.size() / 2, u'a') + units;
  }
  CheckBounded(units, " characters)");
  return 0;
}
