// Part ids, their escapes and comparisons, the process tag and the free
// separator.
#include "partsfn/model/part_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "idmsys/sys/environment.h"
#include "idmsys/sys/process.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/nlslib/nlslib.h"

namespace parts_ids {

// Turns part ids between typed text and fixed blank-filled fields, and supplies the separator and
// the process tag used with them. C_parts_divideid measures the text, finds the unescaped
// separator and unescapes both sides into a PartId; C_parts_flatid goes the other way through
// flat_part. The scanning loops step by char_bytes, so the second byte of a double-byte character
// is not taken for a backslash or separator. The current separator comes from the shared PARTSCOM,
// so a text must be split under the separator it was written with.
constexpr char kEscape = '\\';
constexpr int32_t kSingleByteSet = NLS_CS_SINGLE;

// The number of bytes of the character at i of a text of n bytes: 2 for a
// double-byte character whose trail byte lies inside the text, else 1.
int32_t char_bytes(const char* t, int32_t i, int32_t n) {
  // In Shift-JIS a trail byte can have the value of a backslash, so callers must advance by this
  // step. A lead byte at the very end of the text counts as one byte, which keeps their copies
  // inside it.
  return NLS_code_sjischk(static_cast<unsigned char>(t[i])) && i + 1 < n && t[i + 1] != '\0' ? 2 : 1;
}

// The length of a text up to its terminator, at most count bytes.
int32_t bounded_length(const char* text, int32_t count) {
  if (!text || count <= 0) return 0;
  return static_cast<int32_t>(strnlen(text, static_cast<size_t>(count)));
}

// Unescapes n bytes of a text into a field of `width` blank-filled bytes;
// false when more than `width` bytes result.
bool fill_field(const char* text, int32_t n, char* field, int32_t width, int32_t* used) {
  // Unescaping does not lengthen a text, so n bytes and a terminator are enough. The field must
  // already be blank, because only the resulting bytes are copied; the width is tested after
  // unescaping, so a backslash that escapes a character uses no room in the field.
  std::string plain(static_cast<size_t>(n) + 1, '\0');
  int32_t length = C_parts_convnesc(1, n, text, plain.data());
  if (length > width) return false;
  std::memcpy(field, plain.data(), static_cast<size_t>(length));
  *used = length;
  return true;
}

// Appends one part of an id (a blank field of `width` bytes holding the
// first `used` bytes of the part) to out as flatid writes it; its length.
int32_t flat_part(const char* part, int32_t used, int32_t width, int32_t flags, char* out) {
  // The field is twice the id width plus one because parts_visible_length needs that room for its
  // widened form.
  char field[kPartIdChars * 2 + 1];
  std::memset(field, ' ', static_cast<size_t>(width));
  std::memcpy(field, part, static_cast<size_t>(std::clamp(used, 0, width)));
  field[width] = '\0';
  // Without the trim flag the full width is written, trailing blanks included.
  int32_t length = width;
  if (flags & PARTS_FLAT_TRIM) {
    length = parts_visible_length(field, sizeof field);
    field[length] = '\0';
  }
  if (!(flags & PARTS_FLAT_ESCAPE)) {
    std::memcpy(out, field, static_cast<size_t>(length));
    return length;
  }
  const char separator = parts_separator();
  int32_t written = 0;
  for (int32_t i = 0; i < length;) {
    int32_t step = char_bytes(field, i, length);
    // With '-' as separator, A-B becomes A\-B and four bytes are written. The output can reach
    // twice the field width, and no terminator is added here; C_parts_flatid adds it.
    if (step == 1 && field[i] == separator) out[written++] = kEscape;
    std::memcpy(out + written, field + i, static_cast<size_t>(step));
    written += step;
    i += step;
  }
  return written;
}

bool all_blanks(const char* text, int32_t n) { return std::all_of(text, text + n, [](char c) { return c == ' '; }); }

}  // namespace parts_ids

extern "C" {

char parts_separator() { return PARTSCOM.separator[0]; }

int32_t parts_visible_length(char* text, size_t room) {
  int32_t length = static_cast<int32_t>(strnlen(text, room));
  // Without room for the full-width form the length is counted as it is.
  if (static_cast<size_t>(length) * 2 + 1 > room) return C_tool1_txtrlen(parts_ids::kSingleByteSet, length, text);
  // The text is converted in place, measured and converted back, so it must be writable even
  // though only a length is wanted. The conversions may change the length, hence the terminator is
  // set again afterwards.
  C_func1_kjchng(2, text, &length);
  int32_t visible = C_tool1_txtrlen(parts_ids::kSingleByteSet, length, text);
  C_func1_kjchng(3, text, &length);
  text[length] = '\0';
  return visible;
}

int32_t C_parts_divideid(int32_t kind, const char* text, PartId* out) {
  using namespace parts_ids;
  std::memset(out->id, ' ', sizeof out->id);
  std::memset(out->suffix, ' ', sizeof out->suffix);
  out->id_length = 0;
  out->suffix_length = 0;
  // The limits are doubled because each byte of an id may be typed with a backslash before it;
  // fill_field then checks the real width after unescaping.
  int32_t limit = kind == PARTS_ID_ONLY ? 2 * kPartIdChars
                  : kind == PARTS_SUFFIX_ONLY ? 2 * kPartSuffixChars
                  : kind == PARTS_ID_AND_SUFFIX ? 2 * kPartIdChars + 1 + 2 * kPartSuffixChars
                                                : 0;
  if (limit == 0) return PARTS_BAD_ARG;
  std::string work = text ? text : "";
  // Room for twice the text and a terminator lets parts_visible_length use its widened form; a
  // null text is handled as an empty one.
  work.resize(work.size() * 2 + 1, '\0');
  int32_t visible = parts_visible_length(work.data(), work.size());
  if (visible > limit) return PARTS_BAD_KEYIN;
  const char* t = work.data();

  if (kind == PARTS_SUFFIX_ONLY)
    return fill_field(t, visible, out->suffix, kPartSuffixChars, &out->suffix_length) ? PARTS_OK : PARTS_BAD_KEYIN;
  // The position counts from 1, with 0 for no separator. AB-C gives 3, so the id takes 2 bytes and
  // the suffix starts at t + 3 with 1 byte. Without a separator the whole text is the id and the
  // suffix stays blank.
  int32_t at = kind == PARTS_ID_AND_SUFFIX ? C_parts_findnesc(parts_separator(), visible, t) : 0;
  if (at == 0)
    return fill_field(t, visible, out->id, kPartIdChars, &out->id_length) ? PARTS_OK : PARTS_BAD_KEYIN;
  // A second unescaped separator is refused, since the text could then be split in two ways.
  if (C_parts_findnesc(parts_separator(), visible - at, t + at) != 0) return PARTS_BAD_KEYIN;
  if (!fill_field(t, at - 1, out->id, kPartIdChars, &out->id_length) ||
      !fill_field(t + at, visible - at, out->suffix, kPartSuffixChars, &out->suffix_length))
    return PARTS_BAD_KEYIN;
  return PARTS_OK;
}

int32_t C_parts_flatid(int32_t kind, PartId id, char* out) {
  using namespace parts_ids;
  out[0] = '\0';
  int32_t flags = kind & (PARTS_FLAT_TRIM | PARTS_FLAT_ESCAPE);
  int32_t base = kind & 0xFFFF;
  if (base != PARTS_ID_ONLY && base != PARTS_SUFFIX_ONLY && base != PARTS_ID_AND_SUFFIX) return 0;
  int32_t length = 0;
  if (base != PARTS_SUFFIX_ONLY) length += flat_part(id.id, id.id_length, kPartIdChars, flags, out);
  // This separator is written bare, while those inside the parts are escaped when the flag asks
  // for it; that difference lets C_parts_divideid find the split again.
  if (base == PARTS_ID_AND_SUFFIX) out[length++] = parts_separator();
  if (base != PARTS_ID_ONLY)
    length += flat_part(id.suffix, id.suffix_length, kPartSuffixChars, flags, out + length);
  out[length] = '\0';
  return length;
}

int32_t C_parts_convnesc(int32_t mode, int32_t count, const char* text, char* out) {
  using namespace parts_ids;
  // Mode 1 removes escapes and mode 2 doubles each backslash, so mode 2 can need twice the count
  // plus a terminator in out. Any other mode returns 0 and leaves out untouched.
  if (mode != 1 && mode != 2) return 0;
  int32_t n = bounded_length(text, count);
  int32_t written = 0;
  for (int32_t i = 0; i < n;) {
    int32_t step = char_bytes(text, i, n);
    if (step == 1 && text[i] == kEscape) {
      if (mode == 2) {
        // Only the extra backslash is written here; the copy below adds the original, so A\B
        // becomes A\\B.
        out[written++] = kEscape;
      } else if (++i >= n) {
        break;  // a last backslash escapes nothing
      } else {
        // The escaped character may be a double-byte one, so its size is measured afresh before
        // the copy.
        step = char_bytes(text, i, n);
      }
    }
    std::memcpy(out + written, text + i, static_cast<size_t>(step));
    written += step;
    i += step;
  }
  out[written] = '\0';
  return written;
}

int32_t C_parts_findnesc(int32_t character, int32_t count, const char* text) {
  using namespace parts_ids;
  int32_t n = bounded_length(text, count);
  for (int32_t i = 0; i < n;) {
    int32_t step = char_bytes(text, i, n);
    if (step == 1 && text[i] == kEscape) {
      // The backslash and the whole character after it are skipped. Searching A\-B-C for '-'
      // passes the escaped one and returns 5, the place of the second.
      i += 1;
      if (i < n) i += char_bytes(text, i, n);
      continue;
    }
    if (step == 1 && static_cast<unsigned char>(text[i]) == static_cast<unsigned char>(character)) return i + 1;
    i += step;
  }
  return 0;
}

int32_t C_parts_sameid(int32_t flags, PartId a, PartId b) {
  // The full fields are compared and the lengths are not, so both ids must be blank-filled in the
  // same way. With neither flag set the ids count as the same.
  if ((flags & PARTS_CMP_ID) && std::memcmp(a.id, b.id, sizeof a.id) != 0) return 0;
  if ((flags & PARTS_CMP_SUFFIX) && std::memcmp(a.suffix, b.suffix, sizeof a.suffix) != 0) return 0;
  return 1;
}

int32_t C_parts_spaceid(int32_t flags, PartId id) {
  using namespace parts_ids;
  // Only the used bytes are tested, so a length of 0 counts as blank; the clamp keeps a bad length
  // inside the field.
  if ((flags & PARTS_CMP_ID) && !all_blanks(id.id, std::clamp(id.id_length, 0, kPartIdChars))) return 0;
  if ((flags & PARTS_CMP_SUFFIX) && !all_blanks(id.suffix, std::clamp(id.suffix_length, 0, kPartSuffixChars)))
    return 0;
  return 1;
}

int32_t C_parts_chkdwgid(const char* text) {
  if (!text) return 0;
  unsigned char first = static_cast<unsigned char>(text[0]);
  // Answers 1 when the first byte is outside 32 to 126 and 161 to 223. An empty text gives 1 too,
  // as its terminator is 0, while a null text gives 0.
  return first < 32 || (first >= 127 && first <= 160) || first >= 224 ? 1 : 0;
}

void parts_make_process_tag(const char* host, long pid, char* out) {
  constexpr int32_t kHostChars = 14;
  size_t n = host ? strnlen(host, kHostChars) : 0;
  std::memset(out, ' ', kHostChars);
  if (n > 0) std::memcpy(out, host, n);
  // Only the last five digits of the process id are kept: host alpha and id 1234567 give alpha,
  // nine blanks and 34567. Ids that differ by a multiple of 100000 share a tag on one host.
  unsigned long five_digits = static_cast<unsigned long>(pid < 0 ? -pid : pid) % 100000;
  std::snprintf(out + kHostChars, kPartsProcessTagChars - kHostChars + 1, "%05lu", five_digits);
}

char* parts_process_tag(int32_t mode, char* out) {
  // Made once for the life of the module, as the registry keys of one
  // filing must all carry the same tag.
  static char tag[kPartsProcessTagChars + 1];
  if (mode != 1) {
    out[0] = '\0';
    return out;
  }
  // The static buffer starts as zeros, so an empty first byte means the tag has not been made yet.
  // The copy includes the terminator, so out needs kPartsProcessTagChars + 1 bytes.
  if (tag[0] == '\0') {
    char host[16];
    parts_make_process_tag(SYS_env_gethost(host), SYS_proc_getpid(), tag);
  }
  std::memcpy(out, tag, sizeof tag);
  return out;
}

char parts_free_separator(const char* text) {
  using namespace parts_ids;
  bool used[128] = {};
  int32_t n = text ? static_cast<int32_t>(std::strlen(text)) : 0;
  for (int32_t i = 0; i < n;) {
    int32_t step = char_bytes(text, i, n);
    unsigned char c = static_cast<unsigned char>(text[i]);
    // Only single-byte characters below 128 are marked; a trail byte that looks like a letter does
    // not use that letter up.
    if (step == 1 && c < 128) used[c] = true;
    i += step;
  }
  // The lowest free character wins: A B already holds a blank, so '!' is returned, while an empty
  // text gives a blank. A zero means that every printable ASCII character is taken.
  for (int c = ' '; c <= '~'; ++c)
    if (!used[c]) return static_cast<char>(c);
  return '\0';
}

}  // extern "C"
