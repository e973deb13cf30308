// Drawing headers: the version-2 header (the first 256 bytes of a drawing
// file, signature "KWT QV") and the version-3 header (400 bytes after the
// 20-byte preamble, recognised by its version text and kind byte), and the
// information record DwgInfo through which callers see either one.
//
// Texts are fixed-width, blank-padded byte strings without terminator
// (Shift-JIS kept as it is).  Dates are digits: YYDDD and one byte in a
// version-2 header, YYYYDDD and one byte in a version-3 header; times are
// HHMM.  Bytes not named here are carried along unchanged.
#ifndef TARVEX_IDMSYS_DWGCLIENT_DRAWING_HEADER_H
#define TARVEX_IDMSYS_DWGCLIENT_DRAWING_HEADER_H

#include <cstddef>
#include <cstdint>

extern "C" {

// Field 0x400 of a version-2 header (bytes 134-149).
struct DwgHeaderV2Stamps {
  uint8_t time_stamp[2];    // creation HHMM as a 16-bit number, either order
  uint8_t date_stamp[2];    // creation YYDDD - 80000, 16-bit, either order
  uint8_t field_080[6];     // field 0x080 (138-143)
  uint8_t reserved[4];
  uint8_t version_word[2];  // version number, little- or big-endian
};

struct DwgHeaderV2 {
  uint8_t zero;            // 0
  uint8_t one;             // 1
  uint8_t reserved_2[8];
  uint8_t field_020[8];    // 10
  uint8_t reserved_18[6];
  char name[20];           // 24
  uint8_t reserved_44[6];
  char flags[4];           // 50: "P" plot, read status "1".."4", "O" overlay, "1" raster
  char signature[6];       // 54: "KWT QV"
  char model_text[58];     // 60
  char create_user[6];     // 118
  char create_time[4];     // 124: HHMM
  char create_date[6];     // 128: YYDDD and one byte
  DwgHeaderV2Stamps field_400;  // 134
  char update_date[6];     // 150: YYDDD and one byte
  char update_time[4];     // 156: HHMM
  char update_user[6];     // 160
  uint8_t reserved_166[2];
  uint8_t field_100[2];    // 168: byte 168 holds the kind bits 0x20 and 0x80
  uint8_t reserved_170[86];
};

// Field 0x400 of a version-3 header (bytes 68-83).
struct DwgHeaderV3Field400 {
  uint8_t lead[4];
  uint8_t field_080[6];    // 72
  uint8_t kind;            // 78: 1..4 or 129..132 ("3x"), 16..31 ("LDxx")
  uint8_t rest[5];
};

struct DwgHeaderV3 {
  uint8_t reserved_0[8];
  uint8_t field_020[8];    // 8
  uint8_t reserved_16[4];
  char name[20];           // 20
  uint8_t reserved_40[20];
  char version_text[4];    // 60: "3" and a digit, or "LD" and two digits
  char flags[4];           // 64
  DwgHeaderV3Field400 field_400;  // 68
  char model_text[58];     // 84
  uint8_t reserved_142[42];
  char create_user[8];     // 184
  char create_time[4];     // 192: HHMM
  char create_date[8];     // 196: YYYYDDD and one byte
  char update_user[8];     // 204
  char update_time[4];     // 212: HHMM
  char update_date[8];     // 216: YYYYDDD and one byte
  uint8_t reserved_224[176];
};

// The fields of either header, the same way (192 bytes).
struct DwgInfo {
  uint8_t reserved_0[3];
  char kind_char;          // 3: "0" (version 2), "1" (kind 4), "H" (kind 5)
  uint8_t word[4];         // 4: dwg_info_put_word, big-endian
  char name_key[4];        // 8
  uint8_t reserved_12[6];
  char create_user[8];     // 18
  char update_user[8];     // 26
  char name[20];           // 34
  char create_date[8];     // 54: YYYYDDD and one byte
  char create_time[6];     // 62: HHMMSS, seconds "00"
  char update_date[8];     // 68
  char update_time[6];     // 76: HHMMSS, seconds of the clock
  uint8_t field_020[8];    // 82
  char flags[4];           // 90
  char kind_digit;         // 94: "1".."5"
  char blank;              // 95
  uint8_t version[2];      // 96: version number, big-endian
  uint8_t field_080[6];    // 98
  uint8_t field_100[2];    // 104
  char version_text[4];    // 106
  uint8_t field_400[16];   // 110
  char model_text[58];     // 126
  uint8_t reserved_184[8];
};

static_assert(sizeof(DwgHeaderV2Stamps) == 16, "field 0x400 is 16 bytes");
static_assert(sizeof(DwgHeaderV2) == 256, "version-2 header is 256 bytes");
static_assert(offsetof(DwgHeaderV2, field_020) == 10);
static_assert(offsetof(DwgHeaderV2, name) == 24);
static_assert(offsetof(DwgHeaderV2, flags) == 50);
static_assert(offsetof(DwgHeaderV2, signature) == 54, "\"KWT QV\" at 54");
static_assert(offsetof(DwgHeaderV2, model_text) == 60);
static_assert(offsetof(DwgHeaderV2, create_user) == 118);
static_assert(offsetof(DwgHeaderV2, create_time) == 124);
static_assert(offsetof(DwgHeaderV2, create_date) == 128);
static_assert(offsetof(DwgHeaderV2, field_400) == 134);
static_assert(offsetof(DwgHeaderV2, field_400) + offsetof(DwgHeaderV2Stamps, date_stamp) == 136);
static_assert(offsetof(DwgHeaderV2, field_400) + offsetof(DwgHeaderV2Stamps, field_080) == 138);
static_assert(offsetof(DwgHeaderV2, field_400) + offsetof(DwgHeaderV2Stamps, version_word) == 148);
static_assert(offsetof(DwgHeaderV2, update_date) == 150);
static_assert(offsetof(DwgHeaderV2, update_time) == 156);
static_assert(offsetof(DwgHeaderV2, update_user) == 160);
static_assert(offsetof(DwgHeaderV2, field_100) == 168);

static_assert(sizeof(DwgHeaderV3Field400) == 16, "field 0x400 is 16 bytes");
static_assert(sizeof(DwgHeaderV3) == 400, "version-3 header is 400 bytes");
static_assert(offsetof(DwgHeaderV3, field_020) == 8);
static_assert(offsetof(DwgHeaderV3, name) == 20);
static_assert(offsetof(DwgHeaderV3, version_text) == 60);
static_assert(offsetof(DwgHeaderV3, flags) == 64);
static_assert(offsetof(DwgHeaderV3, field_400) == 68);
static_assert(offsetof(DwgHeaderV3, field_400) + offsetof(DwgHeaderV3Field400, field_080) == 72);
static_assert(offsetof(DwgHeaderV3, field_400) + offsetof(DwgHeaderV3Field400, kind) == 78);
static_assert(offsetof(DwgHeaderV3, model_text) == 84);
static_assert(offsetof(DwgHeaderV3, create_user) == 184);
static_assert(offsetof(DwgHeaderV3, create_time) == 192);
static_assert(offsetof(DwgHeaderV3, create_date) == 196);
static_assert(offsetof(DwgHeaderV3, update_user) == 204);
static_assert(offsetof(DwgHeaderV3, update_time) == 212);
static_assert(offsetof(DwgHeaderV3, update_date) == 216);

static_assert(sizeof(DwgInfo) == 192, "DwgInfo is 192 bytes");
static_assert(offsetof(DwgInfo, kind_char) == 3);
static_assert(offsetof(DwgInfo, word) == 4);
static_assert(offsetof(DwgInfo, name_key) == 8);
static_assert(offsetof(DwgInfo, create_user) == 18);
static_assert(offsetof(DwgInfo, update_user) == 26);
static_assert(offsetof(DwgInfo, name) == 34);
static_assert(offsetof(DwgInfo, create_date) == 54);
static_assert(offsetof(DwgInfo, create_time) == 62);
static_assert(offsetof(DwgInfo, update_date) == 68);
static_assert(offsetof(DwgInfo, update_time) == 76);
static_assert(offsetof(DwgInfo, field_020) == 82);
static_assert(offsetof(DwgInfo, flags) == 90);
static_assert(offsetof(DwgInfo, kind_digit) == 94);
static_assert(offsetof(DwgInfo, blank) == 95);
static_assert(offsetof(DwgInfo, version) == 96);
static_assert(offsetof(DwgInfo, field_080) == 98);
static_assert(offsetof(DwgInfo, field_100) == 104);
static_assert(offsetof(DwgInfo, version_text) == 106);
static_assert(offsetof(DwgInfo, field_400) == 110);
static_assert(offsetof(DwgInfo, model_text) == 126);
static_assert(offsetof(DwgInfo, reserved_184) == 184);

#define DWG_HDR_SIGNATURE "KWT QV"
enum : int {
  DWG_HDR_V2_SIZE = 256,
  DWG_HDR_V3_SIZE = 400,
  DWG_HDR_V3_OFFSET = 20,  // the version-3 header follows the preamble
};

// DwgHeaderVersion: 2, 3, or 0 when a buffer holds neither.
enum DwgHeaderVersion : int { DWG_HDR_NONE = 0, DWG_HDR_VER2 = 2, DWG_HDR_VER3 = 3 };

// DwgInfoMask: the bits that select the fields moved between a header and
// a DwgInfo; -1 moves them all.
enum DwgInfoMask : int32_t {
  DWG_INFO_CREATE_USER = 0x001,
  DWG_INFO_UPDATE_USER = 0x002,
  DWG_INFO_NAME = 0x004,
  DWG_INFO_CREATED = 0x008,
  DWG_INFO_UPDATED = 0x010,
  DWG_INFO_FIELD_020 = 0x020,
  DWG_INFO_FLAGS = 0x040,
  DWG_INFO_FIELD_080 = 0x080,
  DWG_INFO_FIELD_100 = 0x100,
  DWG_INFO_VERSION_TEXT = 0x200,
  DWG_INFO_FIELD_400 = 0x400,
  DWG_INFO_MODEL_TEXT = 0x800,
  DWG_INFO_ALL = -1,
};

// Recognition.  dwg_hdr_is_ver2 reads 256 bytes from the file's start;
// dwg_hdr_is_ver3 reads the 400 bytes of the header itself.
int dwg_hdr_is_ver2(const void* buffer);
int dwg_hdr_is_ver3(const void* buffer);
// 1 for a version-2 buffer, 2 for a "3x" version text with its kind byte,
// 16 for an "LDxx" one, else 0; both tests look at the buffer as it is.
int dwg_hdr_kind_of(const void* buffer);

// Files.  The buffer holds 400 bytes; results are DwgServiceCode values.
int dwg_hdr_read(const char* directory, const char* name, int16_t* version, void* buffer);
int dwg_hdr_read_fd(int fd, int16_t* version, void* buffer);
int dwg_hdr_write(const char* directory, const char* name, int version, const void* buffer);
int dwg_hdr_write_fd(int fd, int version, const void* buffer);

// The information record.  For a version other than 2 and 3 the record is
// only cleared.
void dwg_hdr_to_info(int version, int32_t mask, const void* header, DwgInfo* info);
void dwg_info_to_hdr(int version, int32_t mask, const DwgInfo* info, void* header);
void dwg_hdr_info(int version, const void* header, DwgInfo* info);

// Kind digit 1..5 (0 for another version): byte 168 of a version-2 header
// or the version text of a version-3 header (either may be null).
int dwg_hdr_kind(int version, const uint8_t* byte168, const char* version_text);
int dwg_hdr_version2(const char* create_date, const char* create_time, const void* field_400);
int dwg_hdr_version3(const char* version_text);
void dwg_info_put_version(DwgInfo* info, int number);
void dwg_info_put_word(DwgInfo* info, uint32_t value);

// The bytes 0, 4, 14 and 19 of a 20-byte drawing name.
void dwg_name_key(const char* name, char* key);
// Completes a date of 8 characters (a two-digit year behind "0" widened by
// the year window) and a time of 6 (seconds "/" taken from the clock).
void dwg_date_fix(char* date, char* time);
// 65..99 give 1965..1999, 0..64 give 2000..2064; any other number is kept.
int dwg_year_window(int year);
// Creation year, day of the year, hour, minute, second, then the same for
// the update.
void dwg_hdr_dates(int version, const void* header, int16_t* out);
void dwg_hdr_flags(int version, const void* header, char* out);

}  // extern "C"

#endif
