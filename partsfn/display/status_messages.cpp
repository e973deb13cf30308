// The status lines of the parts command.
#include "partsfn/display/status_messages.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "partsfn/display/messages.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"

namespace {

// Builds the values of the parts command's status lines and hands them to the message calls, or
// clears the lines again. Each public function picks a message id from a block and a number; the
// one-text lines then pass through status_show_text, while the volume form of the library location
// and the view status fill field records themselves. Part ids come from status_part_id and
// settings from status_global. parts_location_form decides which form the location, library
// drawing and drawing id lines take, and it is asked again on each call, because nothing is kept
// here between calls.
constexpr int32_t kStatusShow = 21;
constexpr int32_t kStatusClear = 11;
constexpr int32_t kHostBlock = 25;
// The room of host name and directory together.
constexpr int32_t kLocationRoom = 32;

// The record starts zeroed and the text is cut at kMsgTextChars, so the length never exceeds what
// was copied.
MsgTextRecord status_text(const std::string& text) {
  MsgTextRecord r{};
  r.length = static_cast<int32_t>(std::min<size_t>(text.size(), kMsgTextChars));
  std::memcpy(r.text, text.data(), static_cast<size_t>(r.length));
  return r;
}

// Shows or clears a message whose value is one text.
void status_show_text(int32_t operation, MsgId id, const std::string& text) {
  if (operation == kStatusShow) C_parts_dspmsga(id, status_text(text));
  else if (operation == kStatusClear) C_parts_clrmsg(id);
}

// The id of a part joined with its suffix (blanks when it has none).
std::string status_part_id(const ElemPtr* part) {
  PartId id{};
  // When the id cannot be read, one fill from the start of the struct blanks id and suffix
  // together, which counts on the two lying there side by side. The full lengths are set
  // afterwards so that the blanks are taken as text.
  if (C_parts_gtpartid(PARTS_ID_AND_SUFFIX, part, &id) != 0) {
    std::memset(&id, ' ', kPartIdChars + kPartSuffixChars);
    id.id_length = kPartIdChars;
    id.suffix_length = kPartSuffixChars;
  }
  char flat[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_AND_SUFFIX, id, flat);
  return flat;
}

// The id is looked up for a show only; a clear needs just the message id.
void status_part(int32_t operation, MsgId id, const ElemPtr* part) {
  if (operation == kStatusShow) status_show_text(operation, id, status_part_id(part));
  else status_show_text(operation, id, "");
}

// An item that C_parts_gtdspmsg does not serve gives an empty string, since that call zeroes the
// buffer first.
std::string status_global(int32_t item) {
  char buffer[kPartsTextBytes] = {};
  C_parts_gtdspmsg(item, buffer);
  return buffer;
}

}  // namespace

extern "C" {

int32_t parts_location_form(void) {
  return C_flut_cfgsys(0) != 0 && PARTSCOM.workstation_switch != 0 ? kPartsLocationWorkstation
                                                                   : kPartsLocationVolume;
}

void C_parts_msgactid(int32_t operation, const ElemPtr* part) {
  // Part mode is tested for a show only, so the line can still be cleared once part mode has
  // ended.
  if (operation == kStatusShow && C_parts_ckpartmd(1, MD.active_instance) == 0) return;
  status_part(operation, parts_message_id(kPartsMessageBlock, 11), part);
}

void C_parts_msgid(int32_t operation, const ElemPtr* part) {
  status_part(operation, parts_message_id(kPartsMessageBlock, 97), part);
}

void C_parts_msgid3(int32_t operation, const ElemPtr* part) {
  status_part(operation, parts_message_id(kPartsMessageBlock, 12), part);
}

void parts_msg_libloc(int32_t operation) {
  bool workstation = parts_location_form() == kPartsLocationWorkstation;
  MsgId id = workstation ? parts_message_id(kPartsMessageBlock, 386) : parts_message_id(kHostBlock, 425);
  if (operation == kStatusClear) C_parts_clrmsg(id);
  if (operation != kStatusShow) return;
  if (!workstation) {
    MsgCharRecord fields{};
    fields.count = 3;
    // Global values 1 to 3 go to fields 0 to 2. A longer value is cut at kMsgFieldChars, and a
    // shorter one leaves zero bytes behind it.
    for (int32_t i = 0; i < 3; ++i) {
      std::string value = status_global(i + 1);
      std::memcpy(fields.fields[i], value.data(), std::min<size_t>(value.size(), kMsgFieldChars));
    }
    C_parts_dspmsgc(id, fields);
    return;
  }
  // The drive byte itself is needed for the two calls below; status_global(17) would give the name
  // from the volume table instead.
  char drive = 0;
  C_parts_paglval(PARTS_GV_GET, 17, &drive);
  char data[kDrmVolumeDataBytes + 1] = {}, detail[kDrmVolumeDetailBytes + 1] = {};
  C_parts_dwghtvol(0x10003, static_cast<unsigned char>(drive), data, detail);
  char host[kDrmVolumeDataBytes + 1] = {};
  C_osut_clnhost(data, host);
  // A host name that takes the whole room leaves the directory out.
  int32_t room = std::max<int32_t>(0, kLocationRoom - static_cast<int32_t>(std::strlen(host)));
  // A host name of 10 characters leaves 32 - 10 = 22 for the directory; one of 40 gives 0 instead
  // of -8.
  char directory[kPartsTextBytes] = {};
  const std::string drive_text(1, drive);
  C_osut_cvtdir(drive_text.c_str(), status_global(18).c_str(), room, directory);
  std::string text = std::string(host) + ":" + directory;
  status_show_text(operation, id, text.substr(0, 79));
}

void parts_msg_library(int32_t operation) {
  status_show_text(operation, parts_message_id(kPartsMessageBlock, 21), status_global(7));
}

void parts_msg_libdwg(int32_t operation, const char* name) {
  MsgId id = parts_message_id(kPartsMessageBlock, 13);
  if (operation != kStatusShow) return status_show_text(operation, id, "");
  bool workstation = parts_location_form() == kPartsLocationWorkstation;
  std::string given = name ? name : "";
  // Without a name the current one is used: global value 19 in the workstation form, 4 in the
  // volume form.
  if (given.empty()) given = status_global(workstation ? 19 : 4);
  if (workstation) return status_show_text(operation, id, given.substr(0, 20));
  char fixed[kPartsDwgIdBytes] = {}, comma[kPartsDwgIdBytes] = {};
  std::memcpy(fixed, given.data(), std::min<size_t>(given.size(), kPartsDwgIdChars));
  C_parts_cvtdwid(1, fixed, comma);
  status_show_text(operation, id, comma);
}

void parts_msg_dwgid(int32_t operation, const char* given) {
  MsgId id = parts_message_id(kHostBlock, 471);
  if (operation != kStatusShow) return status_show_text(operation, id, "");
  bool workstation = parts_location_form() == kPartsLocationWorkstation;
  bool named = given != nullptr && given[0] != '\0';
  char text[kPartsDwgIdBytes] = {}, out[kPartsDwgIdBytes] = {};
  if (named) std::memcpy(text, given, strnlen(given, kPartsDwgIdChars));
  // The workstation form builds no text from a given id.
  if (workstation && named) return status_show_text(operation, id, "");
  // A given id gets this far in the volume form only, and is converted with kind 1. Without one,
  // text stays empty and kind 8 or 7 selects the pattern of the location form.
  int32_t kind = named ? 1 : (workstation ? 8 : 7);
  C_parts_cvtdwid(kind, text, out);
  status_show_text(operation, id, out);
}

void parts_msg_viewstatus(void) {
  int32_t view_word = 0;
  double axis[5] = {};
  C_meqry_getax(&view_word, axis);
  int32_t saved[4] = {};
  C_meqry_getvdp(saved);
  // A nonzero first word selects the detail line; otherwise the view's name and its scale go out
  // as two messages.
  if (saved[0] != 0) {
    MsgIntRecord number{};
    number.count = 1;
    number.values[0] = DTCOM.detail_number;
    C_parts_dspmsgi(parts_message_id(kHostBlock, 265), number);
  } else {
    char vuid[4] = {};
    C_meqry_vuid(2, vuid);
    MsgCharRecord field{};
    field.count = 1;
    std::memcpy(field.fields[0], vuid, strnlen(vuid, 2));
    C_parts_dspmsgc(parts_message_id(kHostBlock, 258), field);
    MsgRealRecord scale{};
    scale.count = 1;
    scale.values[0] = axis[4];
    // 25/267 when the view of the axis is not the view the pointers work in.
    bool same = view_word == saved[2];
    C_parts_dspmsgd(parts_message_id(kHostBlock, same ? 259 : 267), scale);
  }
  C_parts_modmsg();
}

}  // extern "C"
