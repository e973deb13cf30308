// Wildcard matchers.
//
// The full matcher takes the greedy form: the part of the pattern before
// its first "*" must begin the text, the part after its last "*" must end
// it without overlapping that beginning, and each segment between stars is
// taken at its leftmost place after the previous one.  Segments have fixed
// lengths ("?" is one character), so the leftmost place always leaves the
// most room for the rest, and this answers exactly as trying every place of
// every segment would, in time linear in the text for a given pattern.
#include "idmsys/idm/wildcard.h"

#include <cstring>

#include "idmsys/idm/idm_strings.h"

namespace {

// The first n characters of a text that is known to be long enough agree
// with the pattern's.
bool wild_agree(const char* text, const char* pattern, size_t n) {
  for (size_t i = 0; i < n; ++i)
    if (pattern[i] != '?' && pattern[i] != text[i]) return false;
  return true;
}

bool wild_match_greedy(const char* text, const char* pattern) {
  size_t text_len = std::strlen(text);
  size_t pattern_len = std::strlen(pattern);
  const char* first_star = std::strchr(pattern, '*');
  if (!first_star) return text_len == pattern_len && wild_agree(text, pattern, pattern_len);

  size_t prefix = static_cast<size_t>(first_star - pattern);
  const char* last_star = std::strrchr(pattern, '*');
  size_t suffix = pattern_len - static_cast<size_t>(last_star - pattern) - 1;
  if (text_len < prefix + suffix) return false;
  if (!wild_agree(text, pattern, prefix) || !wild_agree(text + text_len - suffix, last_star + 1, suffix)) return false;

  // The segments between the first and the last star, each at its leftmost
  // place within what the prefix and the suffix leave.
  const char* pos = text + prefix;
  const char* limit = text + text_len - suffix;
  for (const char* segment = first_star + 1; segment < last_star;) {
    const char* segment_end = std::strchr(segment, '*');
    int n = static_cast<int>(segment_end - segment);
    if (n > 0) {
      const char* found = idm_wild_find(pos, segment, n, nullptr);
      if (!found || found + n > limit) return false;
      pos = found + n;
    }
    segment = segment_end + 1;
  }
  return true;
}

}  // namespace

extern "C" {

int IDM_idm1_wild_wildcard(char* text, char* pattern) {
  IDM_idm1_idmstr_strupr(text);
  IDM_idm1_idmstr_strupr(pattern);
  return wild_match_greedy(text, pattern) ? 0 : 1;
}

int idm_wild_match_simple(const char* text, const char* pattern) {
  for (size_t i = 0;; ++i) {
    if (pattern[i] == '*') return text[i] != '\0' ? 0 : 1;
    if (pattern[i] == '\0' || text[i] == '\0') return pattern[i] == text[i] ? 0 : 1;
    if (pattern[i] != '?' && pattern[i] != text[i]) return 1;
  }
}

int idm_wild_cmpn(const char* text, const char* pattern, int n) {
  if (n < 0) return 1;
  size_t len = static_cast<size_t>(n);
  if (strnlen(text, len) < len || strnlen(pattern, len) < len) return 1;
  return wild_agree(text, pattern, len) ? 0 : 1;
}

const char* idm_wild_find(const char* text, const char* pattern, int n, int* position) {
  for (const char* p = text;; ++p) {
    if (idm_wild_cmpn(p, pattern, n) == 0) {
      if (position) *position = static_cast<int>(p - text);
      return p;
    }
    if (!*p) return nullptr;
  }
}

int idm_wild_count(const char* text, const char* pattern, int n) {
  int count = 0;
  for (const char* p = text; *p; ++p)
    if (idm_wild_cmpn(p, pattern, n) == 0) ++count;
  return count;
}

}  // extern "C"
