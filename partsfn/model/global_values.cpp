// Parts global values, configuration items and directories.
#include "partsfn/model/global_values.h"

#include <cstring>

#include "idmsys/idm/volume_table.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"

namespace parts_globals {

// A byte count and the address of a field in the shared parts blocks. Gets and sets copy straight
// from or to that field, so a stored value is at once what other readers of the block see. A null
// address marks an item that does not exist.
struct Value {
  int32_t bytes;
  void* field;
};

// Item n at [n - 1].
Value value_of(int32_t item) {
  // The position in this table is the item number, so an entry put in the middle renumbers those
  // after it. The byte counts are written by hand and must follow the field sizes, because the
  // copies take their length from here.
  static const Value kValues[kPartsGlobalValues] = {
      {1, &PARTSC2.volume_id},
      {4, PARTSC2.group},
      {6, PARTSC2.user},
      {20, PARTSC2.drawing_name},
      {20, PARTSC2.value5},
      {2, &PARTSC3.value6},
      {8, PARTSLIB.current.name},
      {1, PARTSCOM.separator},
      {8, PARTSLIB.import.name},
      {4, &PARTSC2.contour_number},
      {8, &PARTSC2.scale},
      {8, &PARTSC2.angle},
      {8, &PARTSC2.z},
      {4, &PARTSLIB.volume_id},  // the id and the three bytes of its field
      {4, PARTSLIB.current.group},
      {6, PARTSLIB.current.user},
      {1, &PARTSC2.ws_drive},
      {255, PARTSC2.ws_directory},
      {24, PARTSC2.ws_file},
  };
  // Item 0 or 20 gives no field and 0 bytes; C_parts_paglval turns the null field into
  // PARTS_BAD_ARG.
  if (item < 1 || item > kPartsGlobalValues) return Value{0, nullptr};
  return kValues[item - 1];
}

constexpr int32_t kScaleItem = 11;
constexpr int32_t kPathLimit = 131;
constexpr char kPartsDirectory[] = "x:\\TARVEX";

}  // namespace parts_globals

extern "C" {

int32_t parts_global_value_bytes(int32_t item) { return parts_globals::value_of(item).bytes; }

int32_t C_parts_paglval(int32_t operation, int32_t item, void* buffer) {
  using namespace parts_globals;
  Value v = value_of(item);
  if (!v.field || (operation != PARTS_GV_SET && operation != PARTS_GV_GET)) return PARTS_BAD_ARG;
  if (operation == PARTS_GV_GET) {
    if (buffer) std::memcpy(buffer, v.field, static_cast<size_t>(v.bytes));
  } else if (buffer) {
    std::memcpy(v.field, buffer, static_cast<size_t>(v.bytes));
  } else if (item == kScaleItem) {
    PARTSC2.scale = 1.0;
  } else {
    std::memset(v.field, 0, static_cast<size_t>(v.bytes));
  }
  return PARTS_OK;
}

int32_t C_parts_gtdrmcm(int32_t item, char* text) {
  constexpr int32_t kItemChars[11] = {0, 8, 8, 1, 4, 6, 40, 1, 255, 24, 4};
  if (item < 1 || item > 10) return 0;
  char value[kDrmDirectoryChars + kDrmAttrTextBytes + 1] = {};
  int32_t rc = 1;
  switch (item) {
    case 1: rc = C_drm_cfguid(value); break;
    case 2: rc = C_drm_cfgpsw(value); break;
    case 3: rc = C_drm_cfgdrv(value); break;
    case 4: rc = C_drm_cfggrp(value); break;
    case 5: rc = C_drm_cfgsgp(value); break;
    case 6:
    case 9: rc = C_mltmi_drmatr(2, MD.current_model, value); break;
    case 7: rc = C_drm_cfgdrv_os(value); break;
    case 8: rc = C_drm_cfgdir_os(value); break;
    case 10: rc = C_drm_cfgext_os(value); break;
  }
  // This returns before text is touched. A setting that is present but empty also returns 0, yet
  // leaves text as an empty string.
  if (rc != 0) return 0;
  // Items 6 and 9 fetch the same attribute text and differ only in this cut, 40 characters against
  // 24.
  size_t n = strnlen(value, static_cast<size_t>(kItemChars[item]));
  std::memcpy(text, value, n);
  text[n] = '\0';
  return static_cast<int32_t>(n);
}

int32_t C_parts_gtflpath(int32_t kind, char* path) {
  using namespace parts_globals;
  if (kind >= 1 && kind <= 3) {
    // The copy is 10 bytes with its terminator. The leading x only holds the place of the drive,
    // so drive 'D' gives D:\TARVEX.
    std::memcpy(path, kPartsDirectory, sizeof kPartsDirectory);
    path[0] = kind == 1 ? DRVCM.parts_list_drive : kind == 2 ? QVFILE.work_drive : QVFILE.system_drive;
    return PARTS_OK;
  }
  if (kind != 0 && kind != 9) return PARTS_BAD_ARG;
  // The scan stops after 132 bytes: a length of 131 passes, and 132 stands for any longer path.
  size_t n = strnlen(path, kPathLimit + 1);
  if (n > static_cast<size_t>(kPathLimit)) return PARTS_LIMIT;
  bool has_drive = n >= 2 && path[1] == ':';
  if (kind == 9) {
    // A drive letter, taken as a one-character volume name, becomes the
    // volume's id; a letter that names no volume stays.
    if (!has_drive) {
      path[0] = '\0';
      return PARTS_OK;
    }
    char name[2] = {path[0], '\0'};
    if (int id = IDM_idm_vvtbl_vvfind(name); id != 0) path[0] = static_cast<char>(id);
    return PARTS_OK;
  }
  if (n == 0 || path[0] == '/') {
    path[0] = '\0';
    return PARTS_OK;
  }
  if (!has_drive) return PARTS_OK;
  // The cast keeps an id of 128 or more from turning negative where char is signed.
  const char* name = IDM_idm_vvtbl_vvname(static_cast<unsigned char>(path[0]), 0);
  if (name && name[0] != '\0')
    path[0] = name[0];
  else
    std::memmove(path, path + 1, n);  // no name: the path goes on without its first byte
  return PARTS_OK;
}

// The copy length comes from the table and not from the double, so the item must be one of the
// 8-byte numbers 11 to 13. The return code is dropped, and an item outside 1 to 19 reads as 0.0.
double parts_global_real(int32_t item) {
  double value = 0.0;
  C_parts_paglval(PARTS_GV_GET, item, &value);
  return value;
}

void parts_set_global_real(int32_t item, double value) { C_parts_paglval(PARTS_GV_SET, item, &value); }

int32_t parts_contour_number(void) {
  int32_t number = 0;
  C_parts_paglval(PARTS_GV_GET, 10, &number);
  return number;
}

void parts_set_contour_number(int32_t number) { C_parts_paglval(PARTS_GV_SET, 10, &number); }

}  // extern "C"
