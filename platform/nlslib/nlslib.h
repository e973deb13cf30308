// nlslib: national language and character sets.
//
// The language and the character set of new texts are settings: QVLANG
// (1 Japanese, the default; 0 English) and QVTEXTCS (10 single-byte, 11
// double-byte, the default for Japanese; 20 single-byte for English), read
// from the environment the first time they are asked for, and set by
// nlslib_set_language for tests and the host.
#ifndef TARVEX_PLATFORM_NLSLIB_NLSLIB_H
#define TARVEX_PLATFORM_NLSLIB_NLSLIB_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

constexpr int32_t NLS_LANG_ENGLISH = 0;
constexpr int32_t NLS_LANG_JAPANESE = 1;
constexpr int32_t NLS_CS_SINGLE = 10;   // single-byte texts
constexpr int32_t NLS_CS_DOUBLE = 11;   // double-byte (Shift-JIS) texts
constexpr int32_t NLS_CS_ENGLISH = 20;  // single-byte texts of the English language

int32_t NLS_code_getlang();                     // national language (1 Japanese)
int32_t NLS_code_sjischk(int32_t byte);         // non-zero for a Shift-JIS lead byte
int32_t NLS_code_sbcschk(int32_t mode, int32_t word);  // non-zero when the character starting at the
                                                        // word's first byte (in memory order) is single-byte
int32_t NLS_code_aspstxdm(int32_t charset);     // class of a text character set: 11 double-byte, else 10 or 20
int32_t NLS_code_asptxsgt(int32_t what);        // (10) the character set of new texts
// A Shift-JIS character code (a lead byte in the high byte of a two-byte
// code) in a text character set: unchanged for double-byte texts (11,
// Shift-JIS); for the other sets the code converted by iconv to EUC-JP,
// the form the workstations kept Japanese texts in.  A code iconv cannot
// convert comes back unchanged.
int32_t NLS_code_object(int32_t code, int32_t charset);

// The character-set layer of text elements: break-up, rewrite and making
// as the model database's C_cptxt_brktxt, C_cptxt_modtxt and
// C_cptxt_maktxt do them, with the text's character-conversion flag
// beside.  `type` is two words: the element type and its sub-kind.  Texts
// here are kept as they were keyed, so a break-up answers the flag 0 and
// the flag given to a rewrite or a making changes nothing.  Results as the
// model database's calls (100: the store was refused).
int32_t NLS_code_aspbrktx(int32_t mode, const ElemPtr* text, int32_t* type, double* positions, int32_t* params,
                          int32_t* length, char* chars, int32_t* status, int32_t* flag);
int32_t NLS_code_aspmodtx(int32_t mode, const ElemPtr* text, const int32_t* type, const double* positions,
                          const int32_t* params, int32_t length, const char* chars, int32_t flag);
int32_t NLS_code_aspmaktx(int32_t mode, const int32_t* type, const double* positions, const int32_t* params,
                          int32_t length, const char* chars, int32_t flag, ElemPtr* text, int32_t* status);
// A text element's character-conversion flag: 0 here, as nothing is
// converted; nonzero (the flag 0) for an element that is no text.
int32_t NLS_code_gtcnvflg(const ElemPtr* text, int32_t* flag);

// Host and test control: language and character set of new texts; a
// negative value leaves that one alone.
void nlslib_set_language(int32_t language, int32_t charset);

}  // extern "C"

#endif
