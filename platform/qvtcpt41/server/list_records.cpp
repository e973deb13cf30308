/*
 * Turns a drawing file's header into a ListedDrawing, then filters, sorts and lays out such
 * entries for list answers. describe_drawing fills both the fixed-layout record and the decoded
 * fields; listed and sort_drawings work from the decoded fields and never parse the record again.
 * The filter and the sort arrive as binary blocks, which decode_list_params and decode_sort turn
 * into ListFilter and ListSort. Times are compared as plain YYYYMMDDhhmm integers, so the stamps
 * built from a header and from a filter must keep the same digit layout.
 */
#include "platform/qvtcpt41/server/list_records.h"

#include <algorithm>
#include <cstring>

#include "common/result_codes.h"
#include "common/sjis.h"
#include "idmsys/dwgformat/drawing_header.h"
#include "platform/qvtcpt41/name_lists.h"
#include "platform/qvtcpt41/qvtcpt41.h"

namespace qvserver {

namespace {

// Offsets of the 220-byte record.
constexpr size_t kRecPlot = 20, kRecStatus = 21, kRecOverlay = 22, kRecMark = 23, kRecKind = 24,
                 kRecLdVersion = 26, kRecW2d = 30, kRecText = 48, kRecTextWidth = 57,
                 kRecUpdate = 148, kRecCreate = 168, kRecSize = 188, kRecCompress = 200;
constexpr size_t kNameWidth = 20, kClientNameWidth = 24;

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

// YYYYMMDDhhmm of a year, day of the year, hour and minute; 0 for a day
// that the year does not have.
int64_t stamp(int year, int day_of_year, int hour, int minute) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (day_of_year < 1) return 0;
  int day = day_of_year;
  for (int m = 0; m < 12; ++m) {
    // Whole months come off the day until the rest fits one: day 60 of 2024 loses 31 for January
    // and the 29 left fits February, giving 202402290000 plus the time. In 2023 the same day ends
    // as 1 March.
    int n = kDays[m] + (m == 1 && leap_year(year) ? 1 : 0);
    if (day <= n)
      return ((static_cast<int64_t>(year) * 100 + m + 1) * 100 + day) * 10000 + hour * 100 + minute;
    day -= n;
  }
  return 0;
}

// The five numbers are year, month, day, hour and minute. They are joined without a calendar
// check, and five zeros give 0.
int64_t stamp_of(const int32_t c[5]) {
  return ((static_cast<int64_t>(c[0]) * 100 + c[1]) * 100 + c[2]) * 10000 + c[3] * 100 + c[4];
}

void put_le32(std::string& r, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) r[at + static_cast<size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Copies at most width bytes of a fixed field, without its trailing blanks
// and zero bytes, padded with pad.
void put_text(std::string& r, size_t at, const char* field, size_t n, size_t width, char pad) {
  while (n > 0 && (field[n - 1] == ' ' || field[n - 1] == '\0')) --n;
  // Trailing padding is dropped before the cut to width, and the whole target is set to pad first,
  // so a short or empty field leaves none of the earlier bytes behind.
  n = std::min(n, width);
  std::memset(&r[at], pad, width);
  std::memcpy(&r[at], field, n);
}

// The leading digits of a date or time field.
void put_digits(std::string& r, size_t at, const char* field, size_t n) {
  // Copying stops at the first character that is no digit; the rest of the target keeps the zero
  // bytes of a fresh record.
  for (size_t i = 0; i < n && field[i] >= '0' && field[i] <= '9'; ++i) r[at + i] = field[i];
}

std::string upper(std::string s) {
  sys::sjis_upper(s.data());
  return s;
}

std::string padded(std::string s, size_t width) {
  // A longer text is cut to width as well, so the result has exactly that length.
  s.resize(width, ' ');
  return s;
}

// The name pattern of a volume's list: position by position, "," stands
// for any character; the name is blank padded to the 20 positions.
bool server_name_match(const std::string& name, const std::string& pattern) {
  // Both sides become 20 characters, so the loop can index them freely. "AB,D" matches "abcd" but
  // not "ABCDE", whose fifth character meets a blank; "AB," also matches plain "AB", since ","
  // accepts the padding.
  std::string n = upper(padded(name.substr(0, kNameWidth), kNameWidth));
  std::string p = upper(padded(pattern.substr(0, kNameWidth), kNameWidth));
  for (size_t i = 0; i < kNameWidth; ++i)
    if (p[i] != ',' && p[i] != n[i]) return false;
  return true;
}

}  // namespace

bool describe_drawing(int fd, const std::string& name, int status, int64_t size,
                      ListedDrawing& out) {
  uint8_t header[DWG_HDR_V3_SIZE];
  int16_t version = 0;
  if (dwg_hdr_read_fd(fd, &version, header) != DWG_OK) return false;
  // Reset only once the header has been read: on false the caller's entry is unchanged.
  out = ListedDrawing{};
  out.name = name;
  std::string& r = out.record;
  r.assign(kQvListRecordSize, '\0');
  put_text(r, 0, name.data(), name.size(), kNameWidth, ' ');
  char flags[4];
  dwg_hdr_flags(version, header, flags);
  const char* text;
  const char *cdate, *ctime, *cuser, *udate, *utime, *uuser;
  size_t date_digits, user_width;
  int kind_digit;
  if (version == DWG_HDR_VER2) {
    const auto* h = reinterpret_cast<const DwgHeaderV2*>(header);
    text = h->model_text;
    cdate = h->create_date, ctime = h->create_time, cuser = h->create_user;
    udate = h->update_date, utime = h->update_time, uuser = h->update_user;
    date_digits = 5, user_width = sizeof h->create_user;
    uint8_t bits = h->field_100[0];
    kind_digit = dwg_hdr_kind(version, &bits, nullptr);
    // Either bit makes the mark "M", and each bit is then stored in its own byte, at 24 or 30.
    // This must come before the raster flag below, which gives way to an "M".
    if (bits & 0xA0) {
      r[kRecMark] = 'M';
      r[kRecKind] = static_cast<char>(bits & 0x20);
      r[kRecW2d] = static_cast<char>(bits & 0x80);
    }
  } else {
    const auto* h = reinterpret_cast<const DwgHeaderV3*>(header);
    text = h->model_text;
    cdate = h->create_date, ctime = h->create_time, cuser = h->create_user;
    udate = h->update_date, utime = h->update_time, uuser = h->update_user;
    date_digits = 7, user_width = sizeof h->create_user;
    kind_digit = dwg_hdr_kind(version, nullptr, h->version_text);
    std::memcpy(&r[kRecKind], h->version_text, 2);
    if (kind_digit == 5) std::memcpy(&r[kRecLdVersion], h->version_text + 2, 2);
  }
  static const int kKinds[6] = {0, 1, 2, 4, 8, 16};
  // Maps the digits 1 to 5 to single bits (3 becomes 4, 5 becomes 16) so that listed can test
  // several kinds with one mask; any other digit gives 0, no kind.
  out.kind = kind_digit >= 1 && kind_digit <= 5 ? kKinds[kind_digit] : 0;
  if (flags[0] == 'P') r[kRecPlot] = 'P', out.flags |= 2;
  // A read status outside 1 to 4 is shown as "1".
  r[kRecStatus] = static_cast<char>('0' + (status >= 1 && status <= 4 ? status : 1));
  if (flags[2] == 'O') r[kRecOverlay] = 'O', out.flags |= 1;
  if (flags[3] == '1') {
    out.flags |= 4;
    if (r[kRecMark] != 'M') r[kRecMark] = '1';
  }
  put_text(r, kRecText, text, 58, kRecTextWidth, '\0');
  out.text.assign(text, 58);
  while (!out.text.empty() && (out.text.back() == ' ' || out.text.back() == '\0')) out.text.pop_back();
  put_digits(r, kRecUpdate, udate, date_digits);
  put_digits(r, kRecUpdate + 8, utime, 4);
  put_text(r, kRecUpdate + 12, uuser, user_width, 8, ' ');
  put_digits(r, kRecCreate, cdate, date_digits);
  put_digits(r, kRecCreate + 8, ctime, 4);
  put_text(r, kRecCreate + 12, cuser, user_width, 8, ' ');
  std::memset(&r[kRecSize + 4], ' ', 8);  // the password field, blank
  // The field has 32 bits, so a size above INT32_MAX is reported as INT32_MAX rather than
  // wrapping.
  put_le32(r, kRecSize, static_cast<uint32_t>(std::min<int64_t>(size, INT32_MAX)));
  put_le32(r, kRecCompress, 0);
  // Taken from the finished record, so it is already cut and blank padded to the 8 characters that
  // listed compares.
  out.updater = r.substr(kRecUpdate + 12, 8);
  int16_t dates[10];
  dwg_hdr_dates(version, header, dates);
  // Entries 0 to 3 are the creation's year, day of the year, hour and minute, and 5 to 8 the
  // update's.
  out.created = stamp(dates[0], dates[1], dates[2], dates[3]);
  out.updated = stamp(dates[5], dates[6], dates[7], dates[8]);
  return true;
}

// Needs a record filled by describe_drawing, since a full record is copied from. The name comes
// from d.name, not from the record, because up to 24 bytes fit here against 20 there; the gap up
// to byte 40 stays zero.
std::string client_record(const ListedDrawing& d) {
  std::string r(kQvClientRecordSize, '\0');
  size_t n = std::min(d.name.size(), kClientNameWidth);
  std::memcpy(&r[0], d.name.data(), n);
  std::memcpy(&r[40], d.record.data() + kNameWidth, kQvListRecordSize - kNameWidth);
  return r;
}

bool decode_list_params(const std::string& block, int layout, ListFilter& out) {
  QvListParams4 p4{};
  QvListParams3 p3{};
  const int32_t *from, *to;
  const char *name, *text, *filter;
  // A block must reach the end of the filter field; anything after that may be absent and reads as
  // zero. The copy is bounded by both sizes, and a rejected block leaves out untouched.
  if (layout == 3 && block.size() >= offsetof(QvListParams3, filter) + sizeof p3.filter) {
    std::memcpy(&p3, block.data(), std::min(block.size(), sizeof p3));
    out.flags = p3.flags, out.kinds = p3.kinds, out.flag_mask = p3.flag_mask;
    from = p3.from, to = p3.to, name = p3.name, text = p3.text, filter = p3.filter;
  } else if (layout == 4 && block.size() >= offsetof(QvListParams4, filter) + sizeof p4.filter) {
    std::memcpy(&p4, block.data(), std::min(block.size(), sizeof p4));
    out.flags = p4.flags, out.kinds = p4.kinds, out.flag_mask = p4.flag_mask;
    from = p4.from, to = p4.to, name = p4.name, text = p4.text, filter = p4.filter;
  } else {
    return false;
  }
  out.from = stamp_of(from);
  out.to = stamp_of(to);
  // The layout 3 field sizes serve both layouts, so these three fields must keep equal lengths in
  // the two structures. strnlen copes with a name or text that fills its field without a zero
  // byte.
  out.name.assign(name, strnlen(name, sizeof p3.name));
  out.text.assign(text, strnlen(text, sizeof p3.text));
  out.filter.assign(filter, sizeof p3.filter);
  return true;
}

// Each set flag bit adds one condition and all of them must hold; with no bit set every drawing
// passes. Only the exact value 512 skips the tests, not 512 combined with other bits.
bool listed(const ListFilter& f, const ListedDrawing& d, bool server_names) {
  if (f.flags == 512) return true;  // the server's list alone: everything
  if (f.flags & 1) {
    bool ok = server_names ? server_name_match(d.name, f.name) : qvnames::wild_match(d.name, f.name);
    if (!ok) return false;
  }
  if ((f.flags & 2) && !qvnames::wild_match(d.text, f.text)) return false;
  // Kinds 5 accepts W2S (1) and W23 (4). A drawing of kind 0 never passes once this test is on.
  if ((f.flags & 4) && (d.kind & f.kinds) == 0) return false;
  if ((f.flags & 8) && upper(d.updater) != upper(padded(f.filter, 8))) return false;
  if ((f.flags & 16) && d.updated < f.from) return false;
  // The range includes from and excludes to, so a drawing updated exactly at to is left out.
  if ((f.flags & 32) && d.updated >= f.to) return false;
  if ((f.flags & 64) && (d.flags & f.flag_mask) == 0) return false;
  return true;
}

// The numbers are 16-bit little-endian, and one that the block is too short to hold reads as 0.
// Two empty blocks therefore mean ascending order by the whole name.
ListSort decode_sort(const std::string& sort, const std::string& range) {
  auto i16 = [](const std::string& b, size_t at) {
    return b.size() >= at + 2 ? static_cast<int16_t>(static_cast<uint8_t>(b[at]) | (static_cast<uint8_t>(b[at + 1]) << 8))
                              : int16_t{0};
  };
  ListSort s;
  s.order = i16(sort, 0);
  s.key = i16(sort, 2);
  s.first = i16(range, 0);
  s.last = i16(range, 2);
  return s;
}

void sort_drawings(std::vector<ListedDrawing>& list, const ListSort& s) {
  // The part of the name that the name sort compares.
  size_t from = 0, count = std::string::npos;
  // Positions 3 to 5 give from 2 and count 3; an unset or reversed range compares the whole name.
  if (s.first >= 1 && s.last >= s.first) {
    from = static_cast<size_t>(s.first - 1);
    count = static_cast<size_t>(s.last - s.first + 1);
  }
  // The length check is needed because substr throws when it starts beyond the end; such names
  // compare as empty.
  auto part = [&](const ListedDrawing& d) { return from < d.name.size() ? d.name.substr(from, count) : std::string(); };
  bool descending = s.order == 2;
  // Without a valid order the requested key is ignored and the name is used, ascending.
  int key = s.order == 1 || s.order == 2 ? s.key : 1;
  std::stable_sort(list.begin(), list.end(), [&](const ListedDrawing& a, const ListedDrawing& b) {
    int c = 0;
    if (key == 2 && a.updated != b.updated) c = a.updated < b.updated ? -1 : 1;
    else if (key == 3 && a.created != b.created) c = a.created < b.created ? -1 : 1;
    else if (key == 1) c = part(a).compare(part(b));
    // Equal keys, and unknown ones, fall back to the whole name, which also runs backwards in a
    // descending sort.
    if (c == 0) c = a.name.compare(b.name);
    return descending ? c > 0 : c < 0;
  });
}

}  // namespace qvserver
