// Drawing ids: library drawings are named by the data manager's model-name
// fields (up to 8, each a width and a two-letter code).  The fixed form of
// an id is its fields' texts one after another, each blank-padded to its
// width; the comma form joins the same fields with ",".
#ifndef TARVEX_PARTSFN_MODEL_DRAWING_IDS_H
#define TARVEX_PARTSFN_MODEL_DRAWING_IDS_H

#include <cstdint>

extern "C" {

constexpr int32_t kPartsNameFields = 8;
// The input of C_parts_cvtdwid and the room of its output (with the
// terminator).
constexpr int32_t kPartsDwgIdChars = 40;
constexpr int32_t kPartsDwgIdBytes = kPartsDwgIdChars + 1;

// A model-name field layout: the fields in use come first, `count` of them.
struct PartsNameFields {
  int32_t count;
  int32_t width[kPartsNameFields];
  char code[kPartsNameFields][2];
};

// The layout of the library location (parts global values 1 and 2) from
// the drawing manager, or, when it has none, "PN" 16 and "FN" 4.
void parts_name_fields(PartsNameFields* out);

// Drawing-id conversions of a 40-byte text into out (kPartsDwgIdBytes
// bytes, cleared first):
//   0 the field-code ruler; 1 fixed form to comma form; 2 comma form to
//   fixed form (2005 for a piece longer than its field or beyond the
//   fields); 3 "P" when the first character is "P", else " "; 4 "O" when
//   the third is "O", else " "; 5 the protection label of the second
//   character; 6 the version label of the fourth to sixth and eleventh
//   characters; 7 the model-name pattern of the library location (212 when
//   the drawing manager keeps none); 8 the workstation form's model name
//   (212 likewise).
// 0, 2005 or 212; 10 for another kind.
int32_t C_parts_cvtdwid(int32_t kind, const char* text, char* out);

}  // extern "C"

#endif
