// Conversion of the records of model lists, short texts and GX lists.
#include "idmsys/idm/model_listrec.h"

#include <cstring>

#include "idmsys/idm/idm_strings.h"

namespace idm {

namespace {

// Server record offsets.
constexpr int kRecPlot = 20, kRecStatus = 21, kRecOverlay = 22, kRecMark = 23, kRecKind = 24, kRecLdVersion = 26,
              kRecW2d = 30, kRecText = 48, kRecTextWidth = 57, kRecUpdate = 148, kRecUpdateTime = 156,
              kRecUpdater = 160, kRecCreate = 168, kRecCreateTime = 176, kRecCreator = 180, kRecSize = 188,
              kRecCompress = 200;
constexpr int kNameWidth = 20, kClientNameWidth = 24, kUserIdWidth = 8;

// The byte of the server record's offset n, zero beyond the data.
uint8_t rec_byte(const uint8_t* data, size_t size, int shift, int n) {
  // The sum is signed because a shift can be negative: offset 0 of a short text lies at -20 and
  // reads as zero.
  long at = static_cast<long>(n) + shift;
  return at >= 0 && static_cast<size_t>(at) < size ? data[at] : 0;
}

// Copies `width` bytes of the field at n into out and terminates it
// there (out holds width + 1 bytes).
void rec_text(const uint8_t* data, size_t size, int shift, int n, int width, char* out) {
  for (int i = 0; i < width; ++i) out[i] = static_cast<char>(rec_byte(data, size, shift, n + i));
  out[width] = '\0';
}

uint32_t rec_le32(const uint8_t* data, size_t size, int shift, int n) {
  uint32_t v = 0;
  // Lowest byte first: the bytes 1, 2, 0, 0 give 1 + 2 * 256 = 513.
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(rec_byte(data, size, shift, n + i)) << (8 * i);
  return v;
}

int32_t rec_digits(const uint8_t* data, size_t size, int shift, int n, int width) {
  long at = static_cast<long>(n) + shift;
  // A negative position would turn into a huge one in the conversion to size_t, so it is caught
  // here and reads as 0.
  if (at < 0) return 0;
  return digit_field(data, size, static_cast<size_t>(at), static_cast<size_t>(width));
}

// The volume, group and user of the place into a server record.
void copy_place(IdmModelS* s, const IdmModelS& place) {
  s->vol = place.vol;
  std::memcpy(s->group, place.group, sizeof s->group);
  std::memcpy(s->user, place.user, sizeof s->user);
  // The arrays are copied whole, so the last byte is forced to zero in case the place filled them.
  s->group[sizeof s->group - 1] = s->user[sizeof s->user - 1] = '\0';
}

}  // namespace

// A blank or zero byte ends the number, and a digit after it voids the field: "12  " gives 12, but
// " 12" and "1 2" give 0. Bytes beyond the data count as zero bytes and end it too. The value has
// no overflow check, so width must stay at 9 or less; the calls in this file pass 7 and 4.
int32_t digit_field(const uint8_t* data, size_t size, size_t at, size_t width) {
  int32_t value = 0;
  bool ended = false;
  for (size_t i = 0; i < width; ++i) {
    uint8_t c = at + i < size ? data[at + i] : 0;
    if (c >= '0' && c <= '9' && !ended) {
      value = value * 10 + (c - '0');
    } else if (c == 0 || c == ' ') {
      ended = true;
    } else {
      return 0;
    }
  }
  return value;
}

// The last three digits are kept and the century is added in front: 99365 becomes 1999365 and
// 20001 becomes 2020001. The border is 65000, so 64366 becomes 2064366. Values from 1900000 up
// already carry their century.
int32_t windowed_date(int32_t date, int kind) {
  if (kind >= 8 || date >= 1900000) return date;
  return date + (date >= 65000 ? 1900000 : 2000000);
}

int record_kind(const uint8_t* data, size_t size, int shift, char version[3]) {
  version[0] = version[1] = version[2] = '\0';
  uint8_t k0 = rec_byte(data, size, shift, kRecKind), k1 = rec_byte(data, size, shift, kRecKind + 1);
  if (k0 == '3') {
    // Returns before version is written, so it stays empty for kind 0.
    if (k1 < '0' || k1 > '9') return 0;
    version[0] = '3';
    version[1] = static_cast<char>(k1);
    return 8;
  }
  if (k0 == 'L' && k1 == 'D') {
    version[0] = static_cast<char>(rec_byte(data, size, shift, kRecLdVersion));
    version[1] = static_cast<char>(rec_byte(data, size, shift, kRecLdVersion + 1));
    return 16;
  }
  // Must come before the marker test: 255 has bit 0x20 set and would pass for kind 4 there. The
  // same holds for the character '3' (0x33), which is dealt with further up.
  if (k0 == 0xFF && k1 == 0xFF) return 0;
  // Without the marker the two bits are not looked at and the kind is 1. With it, bit 0x20 is
  // tested first and wins when both are set.
  if (rec_byte(data, size, shift, kRecMark) == 'M') {
    if (k0 & 0x20) return 4;
    if (rec_byte(data, size, shift, kRecW2d) & 0x80) return 2;
  }
  return 1;
}

void fill_extension(const uint8_t* data, size_t size, int shift, bool with_text, IdmModelExt* out) {
  if (with_text) {
    char text[kRecTextWidth + 1];
    rec_text(data, size, shift, kRecText, kRecTextWidth, text);
    idm_str_upper_cut(text);
    std::memset(out->text, 0, sizeof out->text);
    // The field was cleared first, so whatever follows the repaired text is zero; the text ends at
    // its first zero byte.
    std::memcpy(out->text, text, std::strlen(text));
  } else {
    std::memset(out->text, 0, sizeof out->text);
  }
  uint8_t status = rec_byte(data, size, shift, kRecStatus);
  // The characters '1' to '4' become 1 to 4; anything else, a missing byte included, becomes 5.
  out->read_status = status >= '1' && status <= '4' ? status - '0' : 5;
  int flags = 0;
  if (rec_byte(data, size, shift, kRecPlot) == 'P') flags |= IDM_FLAG_PLOT;
  if (rec_byte(data, size, shift, kRecOverlay) == 'O') flags |= IDM_FLAG_OVERLAY;
  // The same byte holds the 'M' marker that record_kind tests, so a raster record cannot be of
  // kind 2 or 4.
  if (rec_byte(data, size, shift, kRecMark) == '1') flags |= IDM_FLAG_RASTER;
  out->flags = flags;
  char version[3];
  // The kind has to be known before the dates below, as windowed_date leaves dates of kinds 8 and
  // up unchanged.
  out->dwgtype = record_kind(data, size, shift, version);
  std::memset(out->dwgver, 0, sizeof out->dwgver);
  std::memcpy(out->dwgver, version, 2);
  out->dwgsize = static_cast<int32_t>(rec_le32(data, size, shift, kRecSize));
  out->compressed = static_cast<int32_t>(rec_le32(data, size, shift, kRecCompress));
  out->update.date = windowed_date(rec_digits(data, size, shift, kRecUpdate, 7), out->dwgtype);
  out->update.time = rec_digits(data, size, shift, kRecUpdateTime, 4);
  out->create.date = windowed_date(rec_digits(data, size, shift, kRecCreate, 7), out->dwgtype);
  out->create.time = rec_digits(data, size, shift, kRecCreateTime, 4);
  rec_text(data, size, shift, kRecUpdater, kUserIdWidth, out->uuserid);
  rec_text(data, size, shift, kRecCreator, kUserIdWidth, out->cuserid);
  std::memset(out->password, 0, sizeof out->password);
}

void server_record_to_model(const uint8_t* data, size_t size, int type, const IdmModelS& place, bool with_text,
                            void* out) {
  auto* s = static_cast<IdmModelS*>(out);
  // out must have room for the record that type stands for. The cast above relies on the extended
  // record starting with its plain part.
  std::memset(out, 0, type == IDM_REC_X ? sizeof(IdmModelX) : sizeof(IdmModelS));
  copy_place(s, place);
  rec_text(data, size, 0, 0, kNameWidth, s->name);
  if (type == IDM_REC_X) fill_extension(data, size, kShiftServer, with_text, &static_cast<IdmModelX*>(out)->x);
}

void client_entry_to_model(const uint8_t* data, size_t size, int type, const IdmModelSC& location, bool with_text,
                           void* out) {
  auto* s = static_cast<IdmModelSC*>(out);
  std::memset(out, 0, type == IDM_REC_XC ? sizeof(IdmModelXC) : sizeof(IdmModelSC));
  s->vol = location.vol;
  std::memcpy(s->path, location.path, sizeof s->path);
  s->path[sizeof s->path - 1] = '\0';
  // The name stands at the front of the entry and is read without a shift; kShiftClient applies to
  // the fields behind it, so the status of offset 21 is read at 41.
  rec_text(data, size, 0, 0, kClientNameWidth, s->name);
  IDM_idm1_idmstr_strupr(s->name);
  if (type == IDM_REC_XC) fill_extension(data, size, kShiftClient, with_text, &static_cast<IdmModelXC*>(out)->x);
}

void gx_record_to_model(const uint8_t* data, size_t size, const IdmModelS& place, IdmModelX* out) {
  std::memset(out, 0, sizeof *out);
  copy_place(&out->s, place);
  rec_text(data, size, 0, 0, kNameWidth, out->s.name);
  out->x.flags = rec_byte(data, size, 0, 20) == 'P' ? IDM_FLAG_PLOT : 0;
  // One byte serves two purposes: a letter gives the kind, anything else means kind 256 and is
  // looked up as a read status. For the four letters the status stays 0.
  switch (rec_byte(data, size, 0, 21)) {
    case 'I': out->x.dwgtype = 512; break;
    case 'A': out->x.dwgtype = 128; break;
    case 'P': out->x.dwgtype = 64; break;
    case 'M': out->x.dwgtype = 32; break;
    default: {
      out->x.dwgtype = 256;
      // The digits are not the status values themselves: '6' gives 2 and '5' gives 6. A character
      // outside the table leaves the status 0, where fill_extension would give 5.
      static const struct { uint8_t c; int status; } kStatus[] = {{'1', 1}, {'3', 3}, {'6', 2}, {'5', 6}, {'4', 4}};
      uint8_t c = rec_byte(data, size, 0, 21);
      for (const auto& s : kStatus)
        if (s.c == c) out->x.read_status = s.status;
    }
  }
}

}  // namespace idm
