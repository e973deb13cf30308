// Model records: the fixed layouts in which every model the data manager
// lists, selects, copies or reports travels, and their field accessors.
//
// Types 1 and 2 address a model on a drawing server (volume, group, user,
// model name); types 3 and 4 a drawing file in an operating-system
// directory (volume, path, model name).  Types 2 and 4 add the same 168-byte
// extension.  Other deliverables allocate, copy and index these records by
// size, so sizes and offsets below are interface and never change.  Texts
// are zero-terminated inside their field (a field of n + 1 bytes holds at
// most n characters); numbers are 32-bit little-endian.  A fresh record is
// all zero bytes and owns no memory.
//
// Every accessor takes the record type (1 to 4) first and the record
// second.  None clears the last error.  A put that refuses its value, or a
// record of a type outside its column, records IDM_INVALID_ARG (160) and
// changes nothing, unless its comment says otherwise; gets record nothing.
#ifndef TARVEX_IDMSYS_IDM_MODEL_RECORD_H
#define TARVEX_IDMSYS_IDM_MODEL_RECORD_H

#include <bit>
#include <cstddef>
#include <cstdint>

#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/search_criteria.h"

extern "C" {

// Record types; the same codes give the element size of a record buffer.
enum IdmRecordType : int32_t {
  IDM_REC_S = 1,     // IdmModelS, server short
  IDM_REC_X = 2,     // IdmModelX, server extended
  IDM_REC_SC = 3,    // IdmModelSC, client short
  IDM_REC_XC = 4,    // IdmModelXC, client extended
  IDM_REC_VALUE = 5, // one 32-bit value (per-model result codes)
  IDM_REC_PAIR = 6,  // a pair of 32-bit values (drawing counts)
};

struct IdmModelS {
  uint8_t vol;            // IdmVolId
  char group[5];          // at most 4 characters
  char user[7];           // user (subgroup), at most 6
  char name[41];          // model name, at most 40
  char zero[2];
  uint32_t apldata1;
  uint32_t apldata2;
};

struct IdmModelSC {
  uint8_t vol;
  char path[1025];        // directory (or drive letter), at most 1024
  char name[41];          // file name, at most 40
  char zero;
  uint32_t apldata1;
  uint32_t apldata2;
};

// Bits of the extension's flag word.
enum IdmModelFlag : int32_t {
  IDM_FLAG_OVERLAY = 1,
  IDM_FLAG_PLOT = 2,
  IDM_FLAG_RASTER = 4,
};

// Read status: 1 free, 2 password "PW", 3 read-only "RO", 4 locked "LK",
// 5 "BD" (read from server lists, never put); 0 none.
// Drawing kinds: 1 W2S, 2 W2D, 4 W23, 8 W3, 16 LD, 64 NB, 128 TRK, 256 GX,
// 512 WPD; 0 none.
struct IdmModelExt {
  int32_t flags;          // IdmModelFlag bits; other bits zero
  int32_t read_status;
  int32_t compressed;     // non-zero when stored compressed
  int32_t dwgtype;
  char dwgver[4];         // two characters, zero-filled
  int32_t dwgsize;        // bytes, never negative
  IdmDate create;
  IdmDate update;
  char text[101];         // model text, at most 100 characters
  char password[9];       // at most 8
  char cuserid[9];        // creating user id, at most 8
  char uuserid[9];        // updating user id, at most 8
};

struct IdmModelX {
  IdmModelS s;
  IdmModelExt x;
};

struct IdmModelXC {
  IdmModelSC sc;
  IdmModelExt x;
};

static_assert(std::endian::native == std::endian::little, "records hold little-endian numbers");
static_assert(sizeof(IdmModelS) == 64 && sizeof(IdmModelX) == 232, "server record sizes");
static_assert(sizeof(IdmModelSC) == 1076 && sizeof(IdmModelXC) == 1244, "client record sizes");
static_assert(sizeof(IdmModelExt) == 168, "extension size");
static_assert(offsetof(IdmModelS, group) == 1 && offsetof(IdmModelS, user) == 6 && offsetof(IdmModelS, name) == 13 &&
                  offsetof(IdmModelS, zero) == 54 && offsetof(IdmModelS, apldata1) == 56 &&
                  offsetof(IdmModelS, apldata2) == 60,
              "IdmModelS layout");
static_assert(offsetof(IdmModelSC, path) == 1 && offsetof(IdmModelSC, name) == 1026 && offsetof(IdmModelSC, zero) == 1067 &&
                  offsetof(IdmModelSC, apldata1) == 1068 && offsetof(IdmModelSC, apldata2) == 1072,
              "IdmModelSC layout");
static_assert(offsetof(IdmModelX, x) + offsetof(IdmModelExt, flags) == 64 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, read_status) == 68 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, compressed) == 72 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, dwgtype) == 76 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, dwgver) == 80 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, dwgsize) == 84 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, create) == 88 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, update) == 96 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, text) == 104 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, password) == 205 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, cuserid) == 214 &&
                  offsetof(IdmModelX, x) + offsetof(IdmModelExt, uuserid) == 223,
              "IdmModelX layout");
static_assert(offsetof(IdmModelXC, x) + offsetof(IdmModelExt, flags) == 1076 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, read_status) == 1080 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, compressed) == 1084 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, dwgtype) == 1088 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, dwgver) == 1092 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, dwgsize) == 1096 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, create) == 1100 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, update) == 1108 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, text) == 1116 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, password) == 1217 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, cuserid) == 1226 &&
                  offsetof(IdmModelXC, x) + offsetof(IdmModelExt, uuserid) == 1235,
              "IdmModelXC layout");

// 1 when the text is not null, has at most n characters and holds a
// character other than a blank.
int idm_text_present(const char* text, int n);
// 1 when the text is not null and has at most n characters (empty fits).
int idm_text_fits(const char* text, int n);

// Types 1 to 4 (0 for another type).
int IDM_idm_idmmodel_getVol(int type, const void* rec);
// Volume id in the low byte; the volume must be in the volume table.
int IDM_idm_idmmodel_putVol(int type, void* rec, int vol);

// Types 1 and 2: present text of at most 4 (group) or 6 (user) characters.
char* IDM_idm_idmmodel_getGroup(int type, void* rec);
int IDM_idm_idmmodel_putGroup(int type, void* rec, const char* group);
char* IDM_idm_idmmodel_getUser(int type, void* rec);
int IDM_idm_idmmodel_putUser(int type, void* rec, const char* user);

// Types 3 and 4: present text of at most 1024 characters.
char* IDM_idm_idmmodel_getPath(int type, void* rec);
int IDM_idm_idmmodel_putPath(int type, void* rec, const char* path);

// Types 1 to 4: a text of at most 40 characters, empty allowed.
char* IDM_idm_idmmodel_getModelname(int type, void* rec);
int IDM_idm_idmmodel_putModelname(int type, void* rec, const char* name);

// Types 1 to 4: any value (0 for another type).
uint32_t IDM_idm_idmmodel_getApldata1(int type, const void* rec);
uint32_t IDM_idm_idmmodel_getApldata2(int type, const void* rec);
int IDM_idm_idmmodel_putApldata1(int type, void* rec, uint32_t value);
int IDM_idm_idmmodel_putApldata2(int type, void* rec, uint32_t value);

// Types 2 and 4 from here on.  Flags: 1 or 0; a non-zero put sets the bit,
// zero clears it, other bits keep their value.
int IDM_idm_idmmodel_getOverlayF(int type, const void* rec);
int IDM_idm_idmmodel_getPlotF(int type, const void* rec);
int IDM_idm_idmmodel_getRasterF(int type, const void* rec);
int IDM_idm_idmmodel_putOverlayF(int type, void* rec, int on);
int IDM_idm_idmmodel_putPlotF(int type, void* rec, int on);
int IDM_idm_idmmodel_putRasterF(int type, void* rec, int on);

// Read status 1 to 5 as stored (else 0); puts take 1 to 4 only.
int IDM_idm_idmmodel_getReadF(int type, const void* rec);
int IDM_idm_idmmodel_putReadF(int type, void* rec, int status);

// The compression word as stored.  A non-zero put is OR-ed in, zero clears
// the word; a record of another type answers 0 and records nothing.
int IDM_idm_idmmodel_getCompF(int type, const void* rec);
int IDM_idm_idmmodel_putCompF(int type, void* rec, int value);

// Drawing kind 1 to 512 (else 0).
int IDM_idm_idmmodel_getDwgtype(int type, const void* rec);
int IDM_idm_idmmodel_putDwgtype(int type, void* rec, int kind);

// The 4-byte version field; a put takes present text of at most 2
// characters, zeroes the field and copies them.
char* IDM_idm_idmmodel_getDwgver(int type, void* rec);
int IDM_idm_idmmodel_putDwgver(int type, void* rec, const char* version);

// Size in bytes, 0 or more.
int IDM_idm_idmmodel_getDwgsize(int type, const void* rec);
int IDM_idm_idmmodel_putDwgsize(int type, void* rec, int size);

// The 8-byte date fields.  A null date answers 0 and records nothing.
IdmDate* IDM_idm_idmmodel_getCreate(int type, void* rec);
IdmDate* IDM_idm_idmmodel_getUpdate(int type, void* rec);
int IDM_idm_idmmodel_putCreate(int type, void* rec, const IdmDate* date);
int IDM_idm_idmmodel_putUpdate(int type, void* rec, const IdmDate* date);

// Model text: present text of at most 100 characters.  The put stores any
// text, cut to 100 characters without splitting a double-byte character;
// null empties the field; only a wrong type is refused.
char* IDM_idm_idmmodel_getModeltext(int type, void* rec);
int IDM_idm_idmmodel_putModeltext(int type, void* rec, const char* text);

// Present text of at most 8 characters.
char* IDM_idm_idmmodel_getPassword(int type, void* rec);
int IDM_idm_idmmodel_putPassword(int type, void* rec, const char* password);
char* IDM_idm_idmmodel_getCuserid(int type, void* rec);
int IDM_idm_idmmodel_putCuserid(int type, void* rec, const char* userid);
char* IDM_idm_idmmodel_getUuserid(int type, void* rec);
int IDM_idm_idmmodel_putUuserid(int type, void* rec, const char* userid);

// The two patterns of a search-criteria record.  The name pattern is
// present text of at most 40 characters (a refused put records 160); the
// text pattern of at most 100: its put stores any text cut like the model
// text (null empties it) and always answers 1.
char* IDM_idm_idmmodel_getModelnameS(IdmSearchCriteria* criteria);
int IDM_idm_idmmodel_putModelnameS(IdmSearchCriteria* criteria, const char* name);
char* IDM_idm_idmmodel_getModeltextS(IdmSearchCriteria* criteria);
int IDM_idm_idmmodel_putModeltextS(IdmSearchCriteria* criteria, const char* text);

}  // extern "C"

#endif
