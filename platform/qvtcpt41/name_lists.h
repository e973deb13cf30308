// Lists of names that the library and the drawing server both hand out:
// the wildcard test of a name and the page of a sorted list of names.
#ifndef TARVEX_PLATFORM_QVTCPT41_NAME_LISTS_H
#define TARVEX_PLATFORM_QVTCPT41_NAME_LISTS_H

#include <algorithm>
#include <string>
#include <vector>

#include "common/result_codes.h"
#include "common/sjis.h"

namespace qvnames {

// "*" stands for any run of bytes, "?" for one; letters compare without
// case (the bytes of two-byte characters as they are).  Linear in the text
// for a given pattern: a star takes the shortest run that lets the rest
// match, and only the last star is ever moved on.
inline bool wild_match(std::string text, std::string pattern) {
  sys::sjis_upper(text.data());
  sys::sjis_upper(pattern.data());
  size_t ti = 0, pi = 0, star = std::string::npos, mark = 0;
  while (ti < text.size()) {
    if (pi < pattern.size() && (pattern[pi] == '?' || pattern[pi] == text[ti])) {
      ++ti;
      ++pi;
    } else if (pi < pattern.size() && pattern[pi] == '*') {
      star = pi++;
      mark = ti;
    } else if (star != std::string::npos) {
      pi = star + 1;
      ti = ++mark;
    } else {
      return false;
    }
  }
  while (pi < pattern.size() && pattern[pi] == '*') ++pi;
  return pi == pattern.size();
}

// The names that match the pattern ("*" when empty), in byte order, from
// number `from` to `to` (1-based): each cut to `width` bytes and ended by a
// NUL, one after another in block.  0 with the number of names, or 18
// (DWG_ERR_NO_MORE) when `from` lies beyond the last, 55 for a width or
// `from` below 1.
inline int name_page(std::vector<std::string> names, const std::string& pattern, int width, int from,
                     int to, std::string& block, int* count) {
  block.clear();
  *count = 0;
  if (width < 1 || from < 1) return DWG_ERR_PARAM;
  std::string p = pattern.empty() ? "*" : pattern;
  std::sort(names.begin(), names.end());
  std::vector<std::string> kept;
  for (const std::string& n : names)
    if (wild_match(n, p)) kept.push_back(n);
  if (static_cast<size_t>(from) > kept.size()) return DWG_ERR_NO_MORE;
  for (int i = from; i <= to && static_cast<size_t>(i) <= kept.size(); ++i, ++*count) {
    block += kept[static_cast<size_t>(i - 1)].substr(0, static_cast<size_t>(width));
    block.push_back('\0');
  }
  return DWG_OK;
}

}  // namespace qvnames

#endif
