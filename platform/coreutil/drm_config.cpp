// The drawing manager's configuration: its items, the model-name field
// layouts, the wildcard slots and the drawing attributes of a model.  The
// host program sets what its data manager gives (coreutil_host.h).
#include <algorithm>
#include <cstddef>
#include <cstring>

#include "idmsys/dwgformat/drawing_header.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/model_db.h"

using namespace cu;

namespace cu_drm {

// The longest text of each configuration item (0: not an item kept here;
// items 6 and 9 are the drawing attributes of the current model).
constexpr int32_t kItemChars[11] = {0,
                                    kDrmUserIdChars,
                                    kDrmPasswordChars,
                                    kDrmDriveChars,
                                    kDrmGroupChars,
                                    kDrmUserChars,
                                    0,
                                    kDrmDriveChars,
                                    kDrmDirectoryChars,
                                    0,
                                    kDrmExtensionChars};

// The range check keeps an unknown number from reading outside the table; 0 makes set_drm_item
// ignore the item.
int32_t item_chars(int item) { return item >= 1 && item <= 10 ? kItemChars[item] : 0; }

// An item that was not set answers 1 and leaves out alone, while one set to empty text answers 0
// with an empty string. The caller needs room for the item's longest text and a terminator, as
// set_drm_item cuts to that length.
int32_t give_item(int item, char* out) {
  auto& items = db().drm.items;
  auto it = items.find(item);
  if (it == items.end() || !out) return 1;
  std::memcpy(out, it->second.data(), it->second.size());
  out[it->second.size()] = '\0';
  return 0;
}

// The form is part of the key, so the same slot number can hold one record for each form. The
// whole record is copied, without a terminator.
int32_t give_wildcard(int form, int32_t slot, void* record) {
  auto& slots = db().drm.wildcards;
  auto it = slots.find({form, slot});
  if (it == slots.end() || !record) return 1;
  std::memcpy(record, it->second.data(), it->second.size());
  return 0;
}

}  // namespace cu_drm

namespace cu {

// The result is padded with blanks to kDrmAttrTextBytes and has no terminator; without a usable
// header it is all blanks.
void drawing_attributes_text(const Instance& in, char* out) {
  std::memset(out, ' ', kDrmAttrTextBytes);
  constexpr size_t at = offsetof(DwgHeaderV3, name);
  constexpr size_t width = sizeof(DwgHeaderV3::name);
  // The name is read at a fixed offset, so a header of another size, an empty one included, must
  // stop here.
  if (in.drawing_header.size() != sizeof(DwgHeaderV3)) return;
  const auto* name = reinterpret_cast<const char*>(in.drawing_header.data() + at);
  // A name that fills its field has no zero byte, so the width bounds the search.
  std::memcpy(out, name, strnlen(name, width));
}

}  // namespace cu

extern "C" {

int32_t C_drm_cfguid(char* out) { return cu_drm::give_item(1, out); }
int32_t C_drm_cfgpsw(char* out) { return cu_drm::give_item(2, out); }
int32_t C_drm_cfgdrv(char* out) { return cu_drm::give_item(3, out); }
int32_t C_drm_cfggrp(char* out) { return cu_drm::give_item(4, out); }
int32_t C_drm_cfgsgp(char* out) { return cu_drm::give_item(5, out); }
int32_t C_drm_cfgdrv_os(char* out) { return cu_drm::give_item(7, out); }
int32_t C_drm_cfgdir_os(char* out) { return cu_drm::give_item(8, out); }
int32_t C_drm_cfgext_os(char* out) { return cu_drm::give_item(10, out); }

int32_t C_flut_cfgsys(int32_t) { return db().drm.cfgsys; }

// The group is cut to kDrmGroupChars just as in set_name_fields, so an overlong name still finds
// its layout. The full arrays are copied, so the caller needs room for every entry and not just
// the fields in use.
int32_t C_flut_ptnflds(int32_t volume, const char* group, int32_t* widths, char* codes) {
  std::string g = group ? std::string(group, strnlen(group, kDrmGroupChars)) : std::string();
  auto& layouts = db().drm.name_fields;
  auto it = layouts.find({volume, g});
  if (it == layouts.end()) return 1;
  if (widths) std::copy(it->second.widths.begin(), it->second.widths.end(), widths);
  if (codes) std::copy(it->second.codes.begin(), it->second.codes.end(), codes);
  return 0;
}

int32_t C_flut_wildrtrv(int32_t slot, void* record) { return cu_drm::give_wildcard(0, slot, record); }
int32_t C_flut_wildrtrv_os(int32_t slot, void* record) { return cu_drm::give_wildcard(1, slot, record); }

}  // extern "C"

namespace coreutil_host {

// Null text removes the item, which then answers 1 again; empty text keeps it as an empty item.
void set_drm_item(int item, const char* text) {
  int32_t chars = cu_drm::item_chars(item);
  if (chars == 0) return;
  if (!text) {
    db().drm.items.erase(item);
    return;
  }
  db().drm.items[item] = std::string(text, strnlen(text, static_cast<size_t>(chars)));
}

void set_flut_cfgsys(int32_t value) { db().drm.cfgsys = value; }

void set_name_fields(int32_t volume, const char* group, const int32_t* widths, const char* codes) {
  std::string g = group ? std::string(group, strnlen(group, kDrmGroupChars)) : std::string();
  if (!widths) {
    db().drm.name_fields.erase({volume, g});
    return;
  }
  NameFields f;
  // The first width of 0 or less ends the list, so a caller with fewer fields than the array holds
  // must close it with one. Each field owns two code characters: widths 3, 5, 0 give two fields
  // and read codes 0 to 3.
  for (size_t i = 0; i < f.widths.size() && widths[i] > 0; ++i) {
    f.widths[i] = widths[i];
    f.codes[2 * i] = codes ? codes[2 * i] : ' ';
    f.codes[2 * i + 1] = codes ? codes[2 * i + 1] : ' ';
  }
  db().drm.name_fields[{volume, g}] = f;
}

// The caller must supply kFlutWildRecordBytes readable bytes. They are copied, so its buffer may
// go afterwards; null removes the record.
void set_wildcard(int form, int32_t slot, const void* record) {
  if (!record) {
    db().drm.wildcards.erase({form, slot});
    return;
  }
  const auto* bytes = static_cast<const uint8_t*>(record);
  db().drm.wildcards[{form, slot}] = std::vector<uint8_t>(bytes, bytes + kFlutWildRecordBytes);
}

}  // namespace coreutil_host
