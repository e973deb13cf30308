// Text as it stands between the tags of XML markup (the SVG pictures): the
// markup characters as entities, control characters but the tab left out.
#ifndef TARVEX_COMMON_MARKUP_TEXT_H
#define TARVEX_COMMON_MARKUP_TEXT_H

#include <string>
#include <string_view>

namespace markup {

inline std::string text(std::string_view s) {
  std::string out;
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
    }
  }
  return out;
}

}  // namespace markup

#endif
