// A check of the fuzz targets that write pictures: no number in the markup
// of an SVG picture (its tags, not the texts between them) may be one that
// is not finite, which printf and the streams write as "inf" or "nan".
#ifndef TARVEX_FUZZ_SVG_MARKUP_H
#define TARVEX_FUZZ_SVG_MARKUP_H

#include <string>

namespace fuzzsvg {

inline bool non_finite_in_markup(const std::string& svg) {
  bool in_tag = false;
  std::string markup;
  for (char c : svg) {
    if (c == '<') in_tag = true;
    if (in_tag) markup += c;
    if (c == '>') in_tag = false;
  }
  return markup.find("inf") != std::string::npos || markup.find("nan") != std::string::npos;
}

}  // namespace fuzzsvg

#endif
