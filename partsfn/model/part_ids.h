// Part ids: the record that holds an id and its suffix, the conversions
// between keyed-in text, record and display text, the backslash escapes of
// the separator, and the comparisons.  Texts are Shift-JIS: a double-byte
// character (its lead byte by NLS_code_sjischk) is always taken whole, and
// the single-byte rules below apply to single-byte characters only.
#ifndef TARVEX_PARTSFN_MODEL_PART_IDS_H
#define TARVEX_PARTSFN_MODEL_PART_IDS_H

#include <cstddef>
#include <cstdint>

extern "C" {

constexpr int32_t kPartIdChars = 16;
constexpr int32_t kPartSuffixChars = 4;

// A part id and its suffix, blank-padded, with the lengths in use (16 and
// 4 when read from a part).  Seven 32-bit words, passed by address or by
// value.
struct PartId {
  char id[kPartIdChars];
  char suffix[kPartSuffixChars];
  int32_t id_length;
  int32_t suffix_length;
};
static_assert(sizeof(PartId) == 28 && offsetof(PartId, suffix) == 16 && offsetof(PartId, id_length) == 20 &&
                  offsetof(PartId, suffix_length) == 24,
              "PartId is seven words");

// Kinds of C_parts_divideid and C_parts_flatid, and the flags of flatid.
enum PartIdKind : int32_t {
  PARTS_ID_ONLY = 1,
  PARTS_SUFFIX_ONLY = 2,
  PARTS_ID_AND_SUFFIX = 3,
  PARTS_FLAT_TRIM = 0x10000,    // drop trailing blanks (the visible length)
  PARTS_FLAT_ESCAPE = 0x20000,  // escape separators with a backslash
};
// Flags of C_parts_sameid and C_parts_spaceid.
enum PartIdPart : int32_t {
  PARTS_CMP_ID = 1,
  PARTS_CMP_SUFFIX = 2,
};

// The longest text C_parts_flatid writes, with its terminator: both parts
// escaped throughout and the separator.
constexpr int32_t kPartFlatIdBytes = 2 * kPartIdChars + 1 + 2 * kPartSuffixChars + 1;

// Splits a terminated text into id and suffix: kind 1 the id alone, 2 the
// suffix alone, 3 the id, an unescaped separator and the suffix.  The text
// is taken up to its visible length (at most 32, 8 or 41) and unescaped.
// 0; 2 for a text too long or with a second separator; 10 for another kind.
int32_t C_parts_divideid(int32_t kind, const char* text, PartId* out);
// Writes id (kind 1), suffix (2) or both joined by the separator (3), with
// the flags PARTS_FLAT_TRIM and PARTS_FLAT_ESCAPE, terminated into out
// (kPartFlatIdBytes bytes); the length written, 0 and an empty text for
// another kind.
int32_t C_parts_flatid(int32_t kind, PartId id, char* out);
// Mode 1 removes one level of backslash escapes, mode 2 doubles every
// backslash; reads at most count bytes or up to a terminator and
// terminates out (count + 1 bytes for mode 1, 2 count + 1 for mode 2).
// The length written; 0 for another mode.
int32_t C_parts_convnesc(int32_t mode, int32_t count, const char* text, char* out);
// The position + 1 of the first unescaped single-byte `character` within
// count bytes of the text (up to a terminator), 0 when there is none.
int32_t C_parts_findnesc(int32_t character, int32_t count, const char* text);
// 1 when the ids (flag 1, all 16 bytes) and the suffixes (flag 2, all 4
// bytes) are equal, else 0; flags 0 gives 1.
int32_t C_parts_sameid(int32_t flags, PartId a, PartId b);
// 1 when the id (flag 1) and the suffix (flag 2) are blanks over their
// lengths in use, else 0.
int32_t C_parts_spaceid(int32_t flags, PartId id);
// 1 when the first byte of the text is a control character, 127 to 160 or
// 224 and above (entries so marked are passed over); 0 otherwise and for a
// null text.
int32_t C_parts_chkdwgid(const char* text);

// The separator character of ids (parts global value 8).
char parts_separator();
// The visible length of a terminated text held in a buffer of `room` bytes
// (room at least twice the text's length + 1): its length without trailing
// blanks once its full-width characters that have a single-byte form are
// taken as single bytes.  The text is left in that single-byte form.
int32_t parts_visible_length(char* text, size_t room);

// The process tag: the host name cut and blank-padded to 14 characters and
// the process id in five digits, 19 characters, made once and kept.
constexpr int32_t kPartsProcessTagChars = 19;
// Mode 1 writes the tag, terminated, into out (20 bytes); any other mode
// an empty text.  Answers out.
char* parts_process_tag(int32_t mode, char* out);
// The tag of a host name and a process id (the process id modulo 100000,
// so that the tag keeps its 19 characters).
void parts_make_process_tag(const char* host, long pid, char* out);

// The first printable ASCII character, from the blank to the tilde, that
// does not occur (as a single-byte character) in the terminated text; 0
// when every one does.
char parts_free_separator(const char* text);

}  // extern "C"

#endif
