// Drawing headers: recognition, the information record and the derived
// values (kind digit, version number, name key, completed dates).
#include "idmsys/dwgformat/drawing_header.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "idmsys/dwgformat/byte_fields.h"
#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"
#include "idmsys/dwgformat/text_utils.h"

namespace {

const DwgHeaderV2* as_v2(const void* p) { return static_cast<const DwgHeaderV2*>(p); }
const DwgHeaderV3* as_v3(const void* p) { return static_cast<const DwgHeaderV3*>(p); }

// A number written as decimal digits in a fixed-width field, read as the C
// library reads it (leading blanks and a sign allowed, stops at the first
// other character).
long field_number(const char* p, size_t width) {
  // Header fields carry no terminator, so the digits are copied out before strtol sees them;
  // without the copy it would run on into the next field. At most 15 characters are used.
  char text[16];
  if (width >= sizeof text) width = sizeof text - 1;
  std::memcpy(text, p, width);
  text[width] = '\0';
  // Base 10 is fixed because these fields have leading zeros: "0095" must give 95 and not be taken
  // as octal. A field that starts with no number gives 0.
  return std::strtol(text, nullptr, 10);
}

// Writes a number into a fixed-width field with leading zeros.
void put_digits(char* p, size_t width, long value) {
  // The number is formatted here first because snprintf adds a terminator, which must not land in
  // the byte after the field. The value has to fit the width: 7 in width 2 becomes "07", while a
  // longer number would lose its last digits.
  char text[24];
  std::snprintf(text, sizeof text, "%0*ld", static_cast<int>(width), value);
  std::memcpy(p, text, width);
}

// Seconds of the local clock, 0 when the time can't be converted. tm_sec may be 60 in a leap
// second, which dwg_date_fix handles.
int local_seconds_now() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  if (localtime_r(&now, &tm) == nullptr) return 0;
  return tm.tm_sec;
}

// The upper range is the lower one with bit 7 set: 129 is 128 + 1 and 132 is 128 + 4.
bool kind_byte_3x(uint8_t kind) { return (kind >= 1 && kind <= 4) || (kind >= 129 && kind <= 132); }
bool kind_byte_ld(uint8_t kind) { return kind >= 16 && kind <= 31; }

// A date and time of the header completed into the record's form: the
// version-2 date gets "00" in front, both times get the given seconds.
void take_date(char* info_date, char* info_time, const char* date, size_t date_width,
               const char* time, const char* seconds) {
  // A six-character date such as "95229 " becomes "0095229 " here. The leading zero is what makes
  // dwg_date_fix widen the year, giving "1995229 ". An eight-character date that already starts
  // with "19" or "20" passes through unchanged.
  if (date_width == 6) {
    std::memcpy(info_date, "00", 2);
    std::memcpy(info_date + 2, date, 6);
  } else {
    std::memcpy(info_date, date, 8);
  }
  std::memcpy(info_time, time, 4);
  // Passing "//" as seconds asks dwg_date_fix for the current second; "00" stays as it is.
  std::memcpy(info_time + 4, seconds, 2);
  // Must come last, since it looks at the first date character and at both seconds characters just
  // stored.
  dwg_date_fix(info_date, info_time);
}

// Blanks fill the record's eight characters first, so a six-character version-2 user ends in two
// blanks. The width must not exceed 8.
void take_user(char* info_user, const char* user, size_t width) {
  std::memset(info_user, ' ', 8);
  std::memcpy(info_user, user, width);
}

// Fills just the fields chosen by the mask. The caller, dwg_hdr_to_info, has zeroed the record, so
// whatever is not chosen stays zero. Version text has no branch here and stays zero for a
// version-2 header.
void v2_to_info(int32_t mask, const DwgHeaderV2* h, DwgInfo* info) {
  if (mask & DWG_INFO_CREATE_USER) take_user(info->create_user, h->create_user, 6);
  if (mask & DWG_INFO_UPDATE_USER) take_user(info->update_user, h->update_user, 6);
  if (mask & DWG_INFO_NAME) {
    std::memcpy(info->name, h->name, 20);
    dwg_name_key(h->name, info->name_key);
  }
  if (mask & DWG_INFO_CREATED)
    take_date(info->create_date, info->create_time, h->create_date, 6, h->create_time, "00");
  // The header holds hours and minutes only. The update time takes its seconds from the clock, so
  // converting the same header twice can give different records; the creation time above gets a
  // fixed "00".
  if (mask & DWG_INFO_UPDATED)
    take_date(info->update_date, info->update_time, h->update_date, 6, h->update_time, "//");
  if (mask & DWG_INFO_FIELD_020) std::memcpy(info->field_020, h->field_020, 8);
  if (mask & DWG_INFO_FLAGS) std::memcpy(info->flags, h->flags, 4);
  // These six bytes lie inside the header's 0x400 field but have a place of their own in the
  // record, so both masks can deliver them.
  if (mask & DWG_INFO_FIELD_080) std::memcpy(info->field_080, h->field_400.field_080, 6);
  if (mask & DWG_INFO_FIELD_100) std::memcpy(info->field_100, h->field_100, 2);
  if (mask & DWG_INFO_FIELD_400) std::memcpy(info->field_400, &h->field_400, 16);
  if (mask & DWG_INFO_MODEL_TEXT) std::memcpy(info->model_text, h->model_text, 58);
}

// Same scheme as v2_to_info, but users and dates are already eight characters wide. Field 0x100
// has no branch here, and version text takes its place.
void v3_to_info(int32_t mask, const DwgHeaderV3* h, DwgInfo* info) {
  if (mask & DWG_INFO_CREATE_USER) take_user(info->create_user, h->create_user, 8);
  if (mask & DWG_INFO_UPDATE_USER) take_user(info->update_user, h->update_user, 8);
  if (mask & DWG_INFO_NAME) {
    std::memcpy(info->name, h->name, 20);
    dwg_name_key(h->name, info->name_key);
  }
  if (mask & DWG_INFO_CREATED)
    take_date(info->create_date, info->create_time, h->create_date, 8, h->create_time, "00");
  if (mask & DWG_INFO_UPDATED)
    take_date(info->update_date, info->update_time, h->update_date, 8, h->update_time, "//");
  if (mask & DWG_INFO_FIELD_020) std::memcpy(info->field_020, h->field_020, 8);
  if (mask & DWG_INFO_FLAGS) std::memcpy(info->flags, h->flags, 4);
  if (mask & DWG_INFO_FIELD_080) std::memcpy(info->field_080, h->field_400.field_080, 6);
  if (mask & DWG_INFO_VERSION_TEXT) std::memcpy(info->version_text, h->version_text, 4);
  if (mask & DWG_INFO_FIELD_400) std::memcpy(info->field_400, &h->field_400, 16);
  if (mask & DWG_INFO_MODEL_TEXT) std::memcpy(info->model_text, h->model_text, 58);
}

// The steps run in this order: with both 0x080 and 0x400 set, bytes
// 138-143 end up from the 0x400 field.
void info_to_v2(int32_t mask, const DwgInfo* info, DwgHeaderV2* h) {
  // The record holds eight characters and this header six, so the last two of a longer user are
  // dropped.
  if (mask & DWG_INFO_CREATE_USER) std::memcpy(h->create_user, info->create_user, 6);
  if (mask & DWG_INFO_UPDATE_USER) std::memcpy(h->update_user, info->update_user, 6);
  if (mask & DWG_INFO_NAME) std::memcpy(h->name, info->name, 20);
  if (mask & DWG_INFO_CREATED) {
    // Skips the century, the reverse of take_date: "1995229 " is stored as "95229 ". Reading it
    // back through dwg_year_window restores years from 1965 to 2064; others come back in a
    // different century.
    std::memcpy(h->create_date, info->create_date + 2, 6);
    // Four characters are stored, so the record's seconds are lost.
    std::memcpy(h->create_time, info->create_time, 4);
  }
  if (mask & DWG_INFO_UPDATED) {
    std::memcpy(h->update_date, info->update_date + 2, 6);
    std::memcpy(h->update_time, info->update_time, 4);
  }
  if (mask & DWG_INFO_FIELD_020) std::memcpy(h->field_020, info->field_020, 8);
  if (mask & DWG_INFO_FLAGS) std::memcpy(h->flags, info->flags, 4);
  if (mask & DWG_INFO_FIELD_080) std::memcpy(h->field_400.field_080, info->field_080, 6);
  if (mask & DWG_INFO_FIELD_100) std::memcpy(h->field_100, info->field_100, 2);
  if (mask & DWG_INFO_FIELD_400) std::memcpy(&h->field_400, info->field_400, 16);
  if (mask & DWG_INFO_MODEL_TEXT) std::memcpy(h->model_text, info->model_text, 58);
}

// Field 0x080 lies inside field 0x400 here and moves only with it.
void info_to_v3(int32_t mask, const DwgInfo* info, DwgHeaderV3* h) {
  if (mask & DWG_INFO_CREATE_USER) std::memcpy(h->create_user, info->create_user, 8);
  if (mask & DWG_INFO_UPDATE_USER) std::memcpy(h->update_user, info->update_user, 8);
  if (mask & DWG_INFO_NAME) std::memcpy(h->name, info->name, 20);
  if (mask & DWG_INFO_CREATED) {
    // The full year is kept here, so no century has to be guessed on reading; the time still loses
    // its seconds.
    std::memcpy(h->create_date, info->create_date, 8);
    std::memcpy(h->create_time, info->create_time, 4);
  }
  if (mask & DWG_INFO_UPDATED) {
    std::memcpy(h->update_date, info->update_date, 8);
    std::memcpy(h->update_time, info->update_time, 4);
  }
  if (mask & DWG_INFO_FIELD_020) std::memcpy(h->field_020, info->field_020, 8);
  if (mask & DWG_INFO_FLAGS) std::memcpy(h->flags, info->flags, 4);
  if (mask & DWG_INFO_VERSION_TEXT) std::memcpy(h->version_text, info->version_text, 4);
  if (mask & DWG_INFO_FIELD_400) std::memcpy(&h->field_400, info->field_400, 16);
  if (mask & DWG_INFO_MODEL_TEXT) std::memcpy(h->model_text, info->model_text, 58);
}

// Reads or writes exactly `count` bytes at `offset`; false on a failed
// seek or a short transfer.
bool read_at(int fd, long offset, void* buffer, int count) {
  if (dwg_os_lseek(fd, offset, SEEK_SET) != offset) return false;
  auto* p = static_cast<char*>(buffer);
  // A single read may deliver less than asked for, so the loop goes on until the count is used up.
  // A result of 0, the end of the file, counts as failure and also keeps the loop from running
  // forever.
  while (count > 0) {
    int got = dwg_os_read(fd, p, count);
    if (got <= 0) return false;
    p += got;
    count -= got;
  }
  return true;
}

bool write_at(int fd, long offset, const void* buffer, int count) {
  if (dwg_os_lseek(fd, offset, SEEK_SET) != offset) return false;
  const auto* p = static_cast<const char*>(buffer);
  while (count > 0) {
    int put = dwg_os_write(fd, p, count);
    if (put <= 0) return false;
    p += put;
    count -= put;
  }
  return true;
}

// Opens directory\name; -1 with the port layer's code when that fails.
int open_joined(const char* directory, const char* name, int flags) {
  // Callers answer a negative descriptor with dwg_errcode_get(), so a failed join has to set a
  // code itself; otherwise they would return whatever an earlier call left there.
  char path[kDwgPortPathMax];
  if (dwg_path_join(path, sizeof path, directory, name) < 0) {
    dwg_errcode_set(DWG_ERR_PARAM);
    return -1;
  }
  return dwg_os_open(path, flags, 0600);
}

}  // namespace

extern "C" {

// The caller's buffer needs room for either header, because the version is known only after
// reading. It is filled only when a header is recognised. A file too short for the bytes being
// read gives DWG_ERR_IO, not DWG_ERR_NOT_DRAWING.
int dwg_hdr_read_fd(int fd, int16_t* version, void* buffer) {
  *version = DWG_HDR_NONE;
  long position = dwg_os_lseek(fd, 0, SEEK_CUR);
  if (position < 0) return DWG_ERR_IO;

  uint8_t head[DWG_HDR_V3_SIZE];
  if (!read_at(fd, 0, head, DWG_HDR_V2_SIZE)) return DWG_ERR_IO;
  int result = DWG_OK;
  // Version 2 is tested first, at offset 0. Only when that fails is the buffer read again from
  // DWG_HDR_V3_OFFSET, behind the preamble.
  if (dwg_hdr_is_ver2(head)) {
    *version = DWG_HDR_VER2;
    std::memcpy(buffer, head, DWG_HDR_V2_SIZE);
  } else {
    if (!read_at(fd, DWG_HDR_V3_OFFSET, head, DWG_HDR_V3_SIZE)) return DWG_ERR_IO;
    if (dwg_hdr_is_ver3(head)) {
      *version = DWG_HDR_VER3;
      std::memcpy(buffer, head, DWG_HDR_V3_SIZE);
    } else {
      result = DWG_ERR_NOT_DRAWING;
    }
  }
  // The caller's file position is put back for an unrecognised file as well, before the result is
  // returned.
  if (dwg_os_lseek(fd, position, SEEK_SET) != position) return DWG_ERR_IO;
  return result;
}

int dwg_hdr_read(const char* directory, const char* name, int16_t* version, void* buffer) {
  *version = DWG_HDR_NONE;
  int fd = open_joined(directory, name, O_RDONLY);
  if (fd < 0) return dwg_errcode_get();
  DwgFileStatus status;
  int result;
  // The code is picked up before the close below, so nothing the close does can replace it. A
  // status with bit 0x4000 set is turned down without reading.
  if (dwg_os_fstat(fd, &status) != 0) result = dwg_errcode_get();
  else if (status.mode & 0x4000) result = DWG_ERR_NOT_DRAWING;
  else result = dwg_hdr_read_fd(fd, version, buffer);
  dwg_os_close(fd);
  return result;
}

// The header is written as given, without a check that it matches the version. Every version other
// than DWG_HDR_VER2 selects the version-3 offset and size, so the caller must pass the right one.
int dwg_hdr_write_fd(int fd, int version, const void* buffer) {
  long position = dwg_os_lseek(fd, 0, SEEK_CUR);
  if (position < 0) return DWG_ERR_IO;
  bool v2 = version == DWG_HDR_VER2;
  if (!write_at(fd, v2 ? 0 : DWG_HDR_V3_OFFSET, buffer, v2 ? DWG_HDR_V2_SIZE : DWG_HDR_V3_SIZE))
    return DWG_ERR_IO;
  if (dwg_os_lseek(fd, position, SEEK_SET) != position) return DWG_ERR_IO;
  return DWG_OK;
}

int dwg_hdr_write(const char* directory, const char* name, int version, const void* buffer) {
  // Opened without O_CREAT: a header can be written into an existing file only.
  int fd = open_joined(directory, name, O_RDWR);
  if (fd < 0) return dwg_errcode_get();
  int result = dwg_hdr_write_fd(fd, version, buffer);
  dwg_os_close(fd);
  return result;
}

int dwg_hdr_is_ver2(const void* buffer) {
  const DwgHeaderV2* h = as_v2(buffer);
  return h->zero == 0 && h->one == 1 &&
         std::memcmp(h->signature, DWG_HDR_SIGNATURE, sizeof h->signature) == 0;
}

// Text and kind byte have to agree: "3" goes with 1-4 or 129-132, "LD" in either case with 16-31.
// A "3" with kind 20 is therefore refused, since it also fails the "LD" test.
int dwg_hdr_is_ver3(const void* buffer) {
  const DwgHeaderV3* h = as_v3(buffer);
  const char* v = h->version_text;
  uint8_t kind = h->field_400.kind;
  if (v[0] == '3' && kind_byte_3x(kind)) return 1;
  return (v[0] == 'L' || v[0] == 'l') && (v[1] == 'D' || v[1] == 'd') && kind_byte_ld(kind);
}

int dwg_hdr_kind_of(const void* buffer) {
  if (dwg_hdr_is_ver2(buffer)) return 1;
  const DwgHeaderV3* h = as_v3(buffer);
  if (h->version_text[0] == '3' && kind_byte_3x(h->field_400.kind)) return 2;
  // The "3" headers have returned already, so a match here can only be an "LD" one.
  if (dwg_hdr_is_ver3(buffer)) return 16;
  return 0;
}

void dwg_hdr_to_info(int version, int32_t mask, const void* header, DwgInfo* info) {
  // Cleared for an unknown version too, which then yields an all-zero record.
  std::memset(info, 0, sizeof *info);
  if (version == DWG_HDR_VER2) v2_to_info(mask, as_v2(header), info);
  else if (version == DWG_HDR_VER3) v3_to_info(mask, as_v3(header), info);
}

// Unlike the other direction nothing is cleared: header fields outside the mask keep their bytes,
// so a header can be read, changed in part and written back.
void dwg_info_to_hdr(int version, int32_t mask, const DwgInfo* info, void* header) {
  if (version == DWG_HDR_VER2) info_to_v2(mask, info, static_cast<DwgHeaderV2*>(header));
  else if (version == DWG_HDR_VER3) info_to_v3(mask, info, static_cast<DwgHeaderV3*>(header));
}

void dwg_hdr_info(int version, const void* header, DwgInfo* info) {
  // Has to run before the derived values are set, because it zeroes the whole record.
  dwg_hdr_to_info(version, DWG_INFO_ALL, header, info);
  int kind;
  int number;
  if (version == DWG_HDR_VER2) {
    const DwgHeaderV2* h = as_v2(header);
    kind = dwg_hdr_kind(version, h->field_100, nullptr);
    number = dwg_hdr_version2(h->create_date, h->create_time, &h->field_400);
    info->kind_char = '0';
  } else if (version == DWG_HDR_VER3) {
    const DwgHeaderV3* h = as_v3(header);
    kind = dwg_hdr_kind(version, nullptr, h->version_text);
    number = dwg_hdr_version3(h->version_text);
    info->kind_char = kind == 5 ? 'H' : '1';
  } else {
    return;
  }
  // The kinds run from 1 to 5 here, so one digit is enough.
  info->kind_digit = static_cast<char>('0' + kind);
  info->blank = ' ';
  dwg_info_put_version(info, number);
}

int dwg_hdr_kind(int version, const uint8_t* byte168, const char* version_text) {
  if (version == DWG_HDR_VER2) {
    // A null pointer counts as no bits set and gives kind 1. When both bits are set, 0x20 wins
    // because it is tested first.
    uint8_t bits = byte168 ? *byte168 : 0;
    if (bits & 0x20) return 3;
    if (bits & 0x80) return 2;
    return 1;
  }
  if (version == DWG_HDR_VER3)
    return version_text && (version_text[0] == 'L' || version_text[0] == 'l') ? 5 : 4;
  return 0;
}

int dwg_hdr_version2(const char* create_date, const char* create_time, const void* field_400) {
  const auto* f = static_cast<const DwgHeaderV2Stamps*>(field_400);
  auto t = static_cast<int16_t>(field_number(create_time, 4));
  // Five digits of the date less 80000 bring the number into 16-bit range: "95229" gives 15229.
  // The time "0830" gives 830.
  auto d = static_cast<int16_t>(field_number(create_date, 5) - 80000);
  // Stamps may be stored in either byte order, and each is tested on its own.
  bool time_ok = dwgfmt::load_le16(f->time_stamp) == t || dwgfmt::load_be16(f->time_stamp) == t;
  bool date_ok = dwgfmt::load_le16(f->date_stamp) == d || dwgfmt::load_be16(f->date_stamp) == d;

  // The version word counts only when both stamps match the creation date and time; otherwise the
  // answer is 200. Bytes 00 D2 fall outside 0-999 when read little-endian, so they are read
  // big-endian as 210.
  int n = 200;
  if (time_ok && date_ok) {
    n = dwgfmt::load_le16(f->version_word);
    if (n == 0) n = 200;
    else if (n < 0 || n > 999) n = dwgfmt::load_be16(f->version_word);
  }
  int major = n / 100;
  int minor = n % 100;
  // Repairs each part separately: 315 becomes 215 and 50 becomes 250. The result lies between 100
  // and 299.
  if (major > 2 || major <= 0) major = 2;
  if (minor < 0 || minor > 99) minor = 0;
  return major * 100 + minor;
}

// "LD12" gives 120 and "31" gives 310. A blank in place of the minor digit comes out negative and
// is set to 0, so "3 " gives 300.
int dwg_hdr_version3(const char* version_text) {
  int major;
  int minor;
  if (version_text[0] == 'L' || version_text[0] == 'l') {
    major = version_text[2] - '0';
    if (major < 1 || major > 9) major = 1;
    minor = version_text[3] - '0';
  } else {
    major = version_text[0] - '0';
    if (major < 3 || major > 9) major = 3;
    minor = version_text[1] - '0';
  }
  if (minor < 0 || minor > 99) minor = 0;
  return major * 100 + minor * 10;
}

void dwg_info_put_version(DwgInfo* info, int number) {
  // Stored big-endian whatever the machine's order; only the low 16 bits are kept.
  dwgfmt::store_be16(info->version, static_cast<uint16_t>(number));
}

void dwg_info_put_word(DwgInfo* info, uint32_t value) { dwgfmt::store_be32(info->word, value); }

// Takes four characters out of the 20-character name, the last one at index 19, so the whole field
// must be readable. The key gets no terminator.
void dwg_name_key(const char* name, char* key) {
  key[0] = name[0];
  key[1] = name[4];
  key[2] = name[14];
  key[3] = name[19];
}

void dwg_date_fix(char* date, char* time) {
  // A leading zero marks a year without century: "0095" becomes "1995" and "0012" becomes "2012".
  // The date is changed in place.
  if (date[0] == '0') put_digits(date, 4, dwg_year_window(static_cast<int>(field_number(date, 4))));
  // One slash is enough to have both seconds characters replaced.
  if (time[4] == '/' || time[5] == '/') {
    int sec = local_seconds_now();
    // A leap second of 60 is written as "00", keeping the field within 00-59.
    if (sec <= 59) put_digits(time + 4, 2, sec);
    else std::memcpy(time + 4, "00", 2);
  }
}

// Two-digit years are split at 65: 65 is 1965 and 64 is 2064. Any other number, such as 1995, is
// returned unchanged.
int dwg_year_window(int year) {
  if (year >= 65 && year <= 99) return 1900 + year;
  if (year >= 0 && year <= 64) return 2000 + year;
  return year;
}

// Fills ten numbers: five for the creation, then five for the last update. Any version other than
// DWG_HDR_VER2 is read with the version-3 layout.
void dwg_hdr_dates(int version, const void* header, int16_t* out) {
  char cdate[8], ctime[6], udate[8], utime[6];
  if (version == DWG_HDR_VER2) {
    const DwgHeaderV2* h = as_v2(header);
    // Here the creation time gets the current second too, where the information record has "00".
    take_date(cdate, ctime, h->create_date, 6, h->create_time, "//");
    take_date(udate, utime, h->update_date, 6, h->update_time, "//");
  } else {
    const DwgHeaderV3* h = as_v3(header);
    take_date(cdate, ctime, h->create_date, 8, h->create_time, "//");
    take_date(udate, utime, h->update_date, 8, h->update_time, "//");
  }
  const char* dates[2] = {cdate, udate};
  const char* times[2] = {ctime, utime};
  for (int i = 0; i < 2; ++i) {
    int16_t* o = out + 5 * i;
    o[0] = static_cast<int16_t>(field_number(dates[i], 4));
    // The three characters after the year are read as one number: "1995229 " gives 1995 and 229.
    // The time "083015" then gives 8, 30 and 15.
    o[1] = static_cast<int16_t>(field_number(dates[i] + 4, 3));
    o[2] = static_cast<int16_t>(field_number(times[i], 2));
    o[3] = static_cast<int16_t>(field_number(times[i] + 2, 2));
    o[4] = static_cast<int16_t>(field_number(times[i] + 4, 2));
  }
}

void dwg_hdr_flags(int version, const void* header, char* out) {
  // Copies four bytes without a terminator; any version but DWG_HDR_VER2 uses the version-3
  // position.
  std::memcpy(out, version == DWG_HDR_VER2 ? as_v2(header)->flags : as_v3(header)->flags, 4);
}

}  // extern "C"
