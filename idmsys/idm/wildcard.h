// Wildcard matching of model names and texts: "*" stands for any sequence
// of characters (also none), "?" for exactly one; every other character
// for itself.  Results follow the data manager's convention for matchers:
// 0 when the text matches, 1 when it does not.
#ifndef TARVEX_IDMSYS_IDM_WILDCARD_H
#define TARVEX_IDMSYS_IDM_WILDCARD_H

extern "C" {

// The full matcher.  Both texts are upper-cased in place first (single-byte
// letters; double-byte characters are kept).
int IDM_idm1_wild_wildcard(char* text, char* pattern);

// The simple matcher, without case conversion: position by position, "?"
// takes any one character and "*" takes the rest of the text provided at
// least one character is left there; otherwise both must end together.
int idm_wild_match_simple(const char* text, const char* pattern);

// 0 when text and pattern both have at least n characters and their first
// n agree ("?" in the pattern agrees with anything), else 1.
int idm_wild_cmpn(const char* text, const char* pattern, int n);
// The text from the first position at which idm_wild_cmpn agrees (its index
// into *position when not null), or null.
const char* idm_wild_find(const char* text, const char* pattern, int n, int* position);
// The number of positions of the text at which idm_wild_cmpn agrees.
int idm_wild_count(const char* text, const char* pattern, int n);

}  // extern "C"

#endif
