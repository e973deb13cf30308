/*
 * Walks an archive entry by entry and turns the entries into list or index records. The listing
 * and the index advance alike: ruzuzo_read_entry validates the entry at an offset, and the loop
 * moves on by header plus size, so an entry is reached through sound predecessors. The listing
 * then works out dates, filters and fills a record, while the index keeps each complete entry with
 * its byte offset. An entry's ordinal in an unfiltered walk is its position in the index, which is
 * why rejected entries are counted too. The handle stays the caller's except in the listing by
 * path, which opens and closes its own.
 */
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/idm/wildcard.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"

namespace idm {

namespace {

constexpr int kRuzuzoNotReady = 120, kRuzuzoProtected = 121;

// The values follow the member order of RuzuzoLayout, where creation has its time before its date
// but update its date before its time. A version offset of -1 means there is no such field, and
// the date functions test it to choose two-digit years.
constexpr RuzuzoLayout kRuzuzoV2{256, 24, 50, 60, 118, 6, 124, 128, 150, 156, 160, 6, -1};
// The prefix of 420 bytes fills RuzuzoEntry::prefix exactly, so a longer layout needs that array
// enlarged first.
constexpr RuzuzoLayout kRuzuzoV3{420, 40, 84, 104, 204, 8, 212, 216, 236, 232, 224, 8, 80};

int32_t ruzuzo_le32(const unsigned char* p) {
  // The bytes are joined as unsigned values, whatever the byte order of the machine: 00 01 00 00
  // gives 256. A top byte of 0x80 or more comes out negative, which ruzuzo_read_entry refuses.
  return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                              static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The number that the leading digits of a field of `n` bytes give.
int ruzuzo_number(const unsigned char* p, int n) {
  // The callers pass 4 or 7 bytes; n must stay below 16 so that a zero byte is left to stop
  // strtol. A blank field gives 0.
  char text[16] = {};
  std::memcpy(text, p, static_cast<size_t>(n));
  return static_cast<int>(std::strtol(text, nullptr, 10));
}

// An entry header's group (at 32, 4 characters) or user (40, 6) when
// present: a first byte that is not zero and a terminator in its place.
bool ruzuzo_field(const unsigned char* head, int at, int width, char* out) {
  // On false, out is untouched: the listing then writes "?" there, while the index leaves its
  // zeroed text empty. On true, width + 1 bytes are written.
  if (head[at] == 0 || head[at + width] != 0) return false;
  std::memcpy(out, head + at, static_cast<size_t>(width));
  out[width] = '\0';
  return true;
}

// A fixed-width text without its trailing blanks (and what follows a NUL).
void ruzuzo_text(const unsigned char* p, int n, char* out) {
  int len = 0;
  while (len < n && p[len] != 0) ++len;
  while (len > 0 && p[len - 1] == ' ') --len;
  // out needs n + 1 bytes, for a field with no trailing blank at all.
  std::memcpy(out, p, static_cast<size_t>(len));
  out[len] = '\0';
}

// The dates of an entry's drawing, the blank one completed from the other.
struct RuzuzoDates {
  IdmDate create{}, update{};
};

int ruzuzo_date(const RuzuzoLayout& l, const unsigned char* prefix, int at) {
  if (l.version < 0) {
    // A two-digit year: this century below 65, the last one from 65 on.
    char text[8] = {};
    // The two year digits are compared as characters. "64123" becomes 2064123 and "65123" becomes
    // 1965123; a blank field sorts below "65" and gives 20, not 0.
    bool ours = std::memcmp(prefix + at, "65", 2) < 0;
    std::memcpy(text, ours ? "20" : "19", 2);
    std::memcpy(text + 2, prefix + at, 5);
    return static_cast<int>(std::strtol(text, nullptr, 10));
  }
  return ruzuzo_number(prefix + at, 7);
}

RuzuzoDates ruzuzo_dates(const RuzuzoLayout& l, const unsigned char* p) {
  RuzuzoDates d;
  d.create = {ruzuzo_date(l, p, l.cdate), ruzuzo_number(p + l.ctime, 4)};
  d.update = {ruzuzo_date(l, p, l.udate), ruzuzo_number(p + l.utime, 4)};
  // The five digits of year and day that follow the century.
  int digits = l.version < 0 ? 0 : 2;
  // A date and its time count as one: if either is not filled, the pair is blank. In version 3 the
  // century is skipped, so a field holding just "19" or "20" is blank as well.
  auto blank = [&](int date_at, int time_at) {
    char date[8] = {}, time[8] = {};
    std::memcpy(date, p + date_at + digits, 5);
    std::memcpy(time, p + time_at, 4);
    return !idm_str_filled(date, 5) || !idm_str_filled(time, 4);
  };
  // When both pairs are blank, creation takes the blank update and nothing better is put in;
  // today's date is filled in by the restore, not by the listing.
  if (blank(l.cdate, l.ctime)) d.create = d.update;
  else if (blank(l.udate, l.utime)) d.update = d.create;
  return d;
}

// The filter flags of a drawing: 2 plot, 1 overlay, 4 raster.
int ruzuzo_flag_bits(const unsigned char* flags) {
  // Plot, overlay and raster together give 7. The flag filter accepts a drawing that shares at
  // least one bit with its mask.
  return (flags[0] == 'P' ? 2 : 0) | (flags[2] == 'O' ? 1 : 0) | (flags[3] == '1' ? 4 : 0);
}

// The filter kind of an entry: 7 (version 2), 8 (version 3) or 16 (LD).
int ruzuzo_filter_kind(const RuzuzoEntry& e) {
  if (e.kind == 7) return 7;
  return e.prefix[kRuzuzoV3.version] == '3' ? 8 : 16;
}

// 1 accepted, 0 rejected, or 182 for a user id that cannot be one.
int ruzuzo_accepts(const IdmSearchCriteria* c, const RuzuzoEntry& e, const RuzuzoDates& d) {
  // Without criteria each entry passes. Otherwise the chosen tests are joined by "and", and the
  // first one to fail rejects the entry, so the user id is looked at just for entries that passed
  // the tests before it.
  if (!c || c->options == 0) return 1;
  const RuzuzoLayout& l = ruzuzo_layout(e.kind);
  const unsigned char* p = e.prefix;
  if ((c->options & IDM_SEARCH_KIND) && (ruzuzo_filter_kind(e) & c->kind_mask) == 0) return 0;
  if (c->options & IDM_SEARCH_NAME) {
    char name[21] = {}, pattern[41] = {};
    std::memcpy(name, p + l.name, 20);
    // Zero bytes become blanks so that the name is padded in the same way as the pattern.
    for (char& ch : name)
      if (ch == '\0') ch = ' ';
    name[20] = '\0';
    // The pattern is padded to 20 characters but may run to 40, since wildcards can make it longer
    // than the name: "AB*" is followed by 17 blanks.
    std::snprintf(pattern, sizeof pattern, "%-20.40s", c->name);
    if (idm_wild_match_simple(name, pattern) != 0) return 0;
  }
  if ((c->options & IDM_SEARCH_FLAGS) && (ruzuzo_flag_bits(p + l.flags) & c->flag_mask) == 0) return 0;
  if (c->options & IDM_SEARCH_TEXT) {
    // An empty search text is found at once by memmem and so accepts the entry.
    size_t n = strnlen(c->text, sizeof c->text);
    if (n > 58 || !memmem(p + l.text, 58, c->text, n)) return 0;
  }
  if (c->options & IDM_SEARCH_USER) {
    // The id field and the byte behind it: nine characters do not fit.
    size_t n = strnlen(c->user_id, sizeof c->user_id + 1);
    if (n > 8) return IDM_INVALID_USER_ID;
    char want[9] = {}, have[9] = {};
    std::snprintf(want, sizeof want, "%-8.8s", c->user_id);
    // Blanks come first because a version-2 id fills 6 of the 8 places; the last two must equal
    // the padding of the wanted id.
    std::memset(have, ' ', 8);
    std::memcpy(have, p + l.uuser, static_cast<size_t>(l.uuser_len));
    if (std::memcmp(want, have, 8) != 0) return 0;
  }
  // Both ends of the range are inclusive and are compared with the completed update date; the time
  // of day plays no part.
  if ((c->options & IDM_SEARCH_FROM) && d.update.date < c->from.date) return 0;
  if ((c->options & IDM_SEARCH_TO) && d.update.date > c->to.date) return 0;
  return 1;
}

// The listed record of an accepted entry.
void ruzuzo_listed(int type, const RuzuzoEntry& e, const RuzuzoDates& d, uint32_t ordinal, IdmModelX& r) {
  const RuzuzoLayout& l = ruzuzo_layout(e.kind);
  const unsigned char* p = e.prefix;
  r = IdmModelX{};
  if (!ruzuzo_field(e.head, 32, 4, r.s.group)) std::strcpy(r.s.group, "?");
  if (!ruzuzo_field(e.head, 40, 6, r.s.user)) std::strcpy(r.s.user, "?");
  std::memcpy(r.s.name, p + l.name, 20);
  r.s.apldata1 = ordinal;
  // A type-1 list takes just the fields set so far, so the details below are worked out for type 2
  // alone.
  if (type != IDM_REC_X) return;
  std::memcpy(r.x.text, p + l.text, 57);
  r.x.text[57] = '\0';
  idm_str_upper_cut(r.x.text);
  const unsigned char* f = p + l.flags;
  if (f[1] >= '1' && f[1] <= '4') r.x.read_status = f[1] - '0';
  r.x.flags = ruzuzo_flag_bits(f);
  if (e.kind == 8) {
    if (p[l.version] == '3') {
      r.x.dwgtype = 8;
    } else {
      r.x.dwgtype = 16;
      r.x.dwgver[0] = static_cast<char>(p[l.version + 2]);
      r.x.dwgver[1] = static_cast<char>(p[l.version + 3]);
    }
  } else {
    // These fixed offsets belong to the version-2 prefix, 53 being its flags field plus 3. The
    // tests run in order: a drawing that meets both conditions is 4, not 2.
    r.x.dwgtype = p[53] == 'M' && (p[138] & 0x20) ? 4 : (p[168] & 0x80) ? 2 : 1;
  }
  r.x.create = d.create;
  r.x.update = d.update;
  ruzuzo_text(p + l.uuser, l.uuser_len, r.x.uuserid);
  ruzuzo_text(p + l.cuser, l.cuser_len, r.x.cuserid);
  r.x.dwgsize = e.size;
}

// Room for one more record: a full buffer grows by 50.  0 or 140.
int ruzuzo_room(IdmMem* buffer) {
  if (buffer->used < buffer->allocated) return 0;
  return IDM_idm_idmmem_reallocate(buffer, buffer->allocated + 50) ? 0 : IDM_MEMORY_ALLOCATE_ERROR;
}

}  // namespace

// Lists an open archive into the cursor.  1 or 0 with the error set.
int ruzuzo_list(int archive, IdmSearchCriteria* criteria, IdmMemArray* cursor) {
  long length = SYS_file_length(archive);
  if (length < 0) return idm_set_error(IDM_READ_ERROR), 0;
  int type = static_cast<int>(cursor->buffer->type);
  long offset = 0;
  for (uint32_t ordinal = 0;; ++ordinal) {
    if (int code = ruzuzo_room(cursor->buffer); code != 0) return idm_set_error(code), 0;
    RuzuzoEntry e;
    RuzuzoRead got = ruzuzo_read_entry(archive, offset, length, e);
    // The first entry must be complete, so an empty archive and one cut within its first entry are
    // errors. From the second entry on, a cut ends the list with success.
    if (got == RuzuzoRead::Damaged || (ordinal == 0 && got != RuzuzoRead::Entry))
      return idm_set_error(IDM_RUZUZO_FILE_ERROR), 0;
    if (got != RuzuzoRead::Entry) return 1;
    // The offset moves before the filter, so that a rejected entry is stepped over as well. An
    // entry of 1000 bytes at 0 puts the next one at 1128.
    offset += IDM_RUZUZO_HEADER + static_cast<long>(e.size);
    RuzuzoDates d = ruzuzo_dates(ruzuzo_layout(e.kind), e.prefix);
    int accepted = ruzuzo_accepts(criteria, e, d);
    if (accepted == IDM_INVALID_USER_ID) return idm_set_error(accepted), 0;
    if (!accepted) continue;
    IdmModelX r;
    ruzuzo_listed(type, e, d, ordinal, r);
    if (idm::mem_write(cursor, type, &r, 1) != 1) return 0;
  }
}

// A kind other than 7 gets the version-3 layout, so kind 0 has to be refused before this is
// called.
const RuzuzoLayout& ruzuzo_layout(int kind) { return kind == 7 ? kRuzuzoV2 : kRuzuzoV3; }

RuzuzoRead ruzuzo_read_entry(int archive, long offset, long length, RuzuzoEntry& e) {
  e = RuzuzoEntry{};
  e.offset = offset;
  if (offset >= length) return RuzuzoRead::End;
  if (SYS_file_seek(archive, 0, static_cast<int>(offset)) != 0) return RuzuzoRead::Damaged;
  int n = SYS_file_read(archive, e.head, IDM_RUZUZO_HEADER);
  if (n < 0) return RuzuzoRead::Damaged;
  if (n < IDM_RUZUZO_HEADER) return RuzuzoRead::Cut;
  e.kind = idm_ruzuzo_version(reinterpret_cast<const char*>(e.head) + 16);
  if (e.kind == 0) return RuzuzoRead::Damaged;
  e.size = ruzuzo_le32(e.head);
  const RuzuzoLayout& l = ruzuzo_layout(e.kind);
  // A negative size would move the next offset backwards.
  if (e.size < 0) return RuzuzoRead::Damaged;
  // The sum is taken in 64 bits, since a size near the 32-bit limit would overflow. With a length
  // of 1000, an entry at 0 of size 900 needs 1028 bytes and is cut.
  if (static_cast<long long>(offset) + IDM_RUZUZO_HEADER + e.size > length) return RuzuzoRead::Cut;
  // From here on the prefix lies wholly within the entry, and each entry moves the walk forward by
  // at least 128 + 256 bytes.
  if (e.size < l.prefix) return RuzuzoRead::Damaged;
  if (SYS_file_read(archive, e.prefix, l.prefix) != l.prefix) return RuzuzoRead::Damaged;
  return RuzuzoRead::Entry;
}

int ruzuzo_index(int archive, IdmMem* buffer, bool* cut) {
  *cut = false;
  // The index is made of type-2 records, read as type 1 or 2.
  if (buffer->type != IDM_REC_S && buffer->type != IDM_REC_X) return IDM_INVALID_ARG;
  long length = SYS_file_length(archive);
  if (length < 0) return IDM_RUZUZO_FILE_ERROR;
  IdmMemArray* cursor = IDM_idm_memarray_open(buffer);
  if (!cursor) return IDM_MEMORY_ALLOCATE_ERROR;
  int type = static_cast<int>(buffer->type);
  int code = 0;
  for (long offset = 0;;) {
    RuzuzoEntry e;
    RuzuzoRead got = ruzuzo_read_entry(archive, offset, length, e);
    // An empty archive ends here at once and gives an empty index with code 0, where the listing
    // reports damage.
    if (got == RuzuzoRead::End) break;
    if (got == RuzuzoRead::Cut) {
      *cut = true;
      break;
    }
    if (got == RuzuzoRead::Damaged) {
      code = IDM_RUZUZO_FILE_ERROR;
      break;
    }
    if ((code = ruzuzo_room(buffer)) != 0) break;
    IdmModelX r{};
    const RuzuzoLayout& l = ruzuzo_layout(e.kind);
    r.s.apldata1 = static_cast<uint32_t>(offset);
    ruzuzo_field(e.head, 32, 4, r.s.group);
    ruzuzo_field(e.head, 40, 6, r.s.user);
    std::memcpy(r.s.name, e.prefix + l.name, 20);
    // This is the entry kind, 7 or 8, not the finer type the listing gives; the restore chooses
    // its layout by it.
    r.x.dwgtype = e.kind;
    r.x.dwgsize = e.size;
    offset += IDM_RUZUZO_HEADER + static_cast<long>(e.size);
    if (idm::mem_write(cursor, type, &r, 1) != 1) {
      code = IDM_MEMORY_ALLOCATE_ERROR;
      break;
    }
  }
  // Each way out of the loop passes here. The buffer remains the caller's, with the records
  // written before an error.
  IDM_idm_memarray_close(cursor);
  return code;
}

bool ruzuzo_directory(const char* path, char* out, int size) {
  std::string p = path ? path : "";
  size_t at = p.rfind('\\');
  // "C:\ARC\X" gives "C:\ARC"; "A:\X" has its last backslash at 2 and gives "A:\". A path without
  // a backslash gives its first three characters.
  std::string dir = at != std::string::npos && at >= 3 ? p.substr(0, at) : p.substr(0, std::min<size_t>(3, p.size()));
  if (dir.empty() || dir.size() >= static_cast<size_t>(size)) return false;
  std::memcpy(out, dir.c_str(), dir.size() + 1);
  return true;
}

int ruzuzo_medium(const char* path, bool writing) {
  if (!path || !path[0] || SYS_file_isrmvbl(static_cast<unsigned char>(path[0])) != 1) return 0;
  switch (SYS_file_chkfloppy(static_cast<unsigned char>(path[0]))) {
    case 1:
    case 3: return kRuzuzoNotReady;
    case 2: return writing ? kRuzuzoProtected : 0;
    default: return 0;
  }
}

}  // namespace idm

extern "C" {

int idm_ruzuzo_version(const char* text) {
  if (!text) return 0;
  if (std::strncmp(text, "RUZUZO(V-1.60)", 14) == 0) return 7;
  if (std::strncmp(text, "RUZUZO(V-3.00)", 14) == 0) return 8;
  return 0;
}

int idm_ruzuzo_index(int archive, IdmMem* buffer) {
  bool cut = false;
  return idm::ruzuzo_index(archive, buffer, &cut);
}

int IDM_idm_ruzuzo_filelist(const char* path, IdmSearchCriteria* criteria, IdmMem* buffer) {
  idm_clear_error();
  if (!path || !buffer || (buffer->type != IDM_REC_S && buffer->type != IDM_REC_X))
    return idm_set_error(IDM_INVALID_ARG), 0;
  // The medium is asked about before the directory and the file, so an unready drive gives 120 and
  // not a missing path.
  if (int code = idm::ruzuzo_medium(path, false); code != 0) return idm_set_error(code), 0;
  char dir[SYS_PATH_SIZE];
  if (!idm::ruzuzo_directory(path, dir, sizeof dir) || SYS_file_chkdir(dir) != 0)
    return idm_set_error(IDM_PATH_NO_EXIST), 0;
  if (SYS_file_chkfile(path) != 0) return idm_set_error(IDM_FILE_NO_EXIST), 0;
  sys::FileDemands demands;
  demands.regular_only = true;
  int archive = sys::file_open_checked(path, "rb", 0, demands);
  if (archive == 0) return idm_set_error(IDM_OPEN_ERROR), 0;
  // Storage is allocated just when the caller brought none; it stays with the caller, on failure
  // too.
  if (!buffer->storage && !IDM_idm_idmmem_allocate(buffer, 50)) {
    SYS_file_close(archive);
    return idm_set_error(IDM_MEMORY_ALLOCATE_ERROR), 0;
  }
  IdmMemArray* cursor = IDM_idm_memarray_open(buffer);
  if (!cursor) {
    SYS_file_close(archive);
    return idm_set_error(IDM_MEMORY_ALLOCATE_ERROR), 0;
  }
  // The listing appends behind the records already there.
  IDM_idm_memarray_seek(cursor, 0, 3);
  int result = idm::ruzuzo_list(archive, criteria, cursor);
  // The code is read before the two closes and set again after them, so that they cannot change
  // what the caller sees.
  int code = IDM_idm_idmerr_get_error(nullptr);
  IDM_idm_memarray_close(cursor);
  SYS_file_close(archive);
  if (result) idm_clear_error();
  else idm_set_error(code);
  return result;
}

}  // extern "C"
