// Part-number layouts.  A drawing server's group may divide its 20-character
// model names into up to eight part-number fields of fixed widths; these
// functions lay a comma-separated part-number text, or a part-number
// wildcard, out over the widths of such a table.
#ifndef TARVEX_IDMSYS_IDM_PN_LAYOUT_H
#define TARVEX_IDMSYS_IDM_PN_LAYOUT_H

#include <cstdint>

extern "C" {

// Length of a laid-out part number.
constexpr int kIdmPnLength = 20;

// Eight fields of a two-character label (zero-filled to 4 bytes) and a
// width; the fields in use come first and a width of 0 ends the list.
struct IdmPnFields {
  struct Field {
    char label[4];
    int32_t width;
  } field[8];
};
static_assert(sizeof(IdmPnFields) == 64, "part-number table layout");

// out (21 bytes) becomes 20 blanks; the characters of field i of the text
// go to the positions from the sum of the widths before it onward, and a
// comma moves to the next field's start, turning what ran over the field's
// end back into blanks.  Nothing is written at position 20 or beyond.
// Answers out.
char* IDM_idm1_idmstr_filldwgname(const char* text, const IdmPnFields* fields, char* out);

// The same for a wildcard, in the server's form: "?" becomes ","; "*" fills
// the rest of its field with "," and skips to the next comma, or fills all
// the rest of the 20 positions when no comma follows.  Answers out.
char* IDM_idm1_idmstr_wildtostr(const char* pattern, const IdmPnFields* fields, char* out);

}  // extern "C"

#endif
