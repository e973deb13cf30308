// The registry lookup of the library place command.
#include "partsfn/commands/library_placing.h"

#include <cstring>
#include <string>
#include <vector>

#include "idmsys/dwgclient/dwgclient.h"
#include "partsfn/commands/library_location.h"
#include "partsfn/commands/library_updates.h"
#include "partsfn/commands/menu_loop.h"
#include "partsfn/commands/place_menu.h"
#include "partsfn/commands/placement_values.h"
#include "partsfn/commands/prompt_step.h"
#include "partsfn/display/status_messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_mode.h"
#include "partsfn/model/part_searches.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_erasure.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_transfer.h"
#include "partsfn/model/upper_calls.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/coreutil/drawing_manager.h"

namespace {

// Records asked of the registry at a time. The same figure sizes the record buffer in
// parts_registry_first_key and tells it when a page came back short, so the three uses must stay
// together.
constexpr int32_t kPlacingPage = 10;
// A registry record carries its 40-byte key from byte 12. The key is two halves of 20 characters,
// and which half holds the drawing name depends on the key's first byte (see
// parts_registry_find_drawing).
constexpr int32_t kPlacingKeyAt = 12, kPlacingNameChars = 20, kPlacingKeyBytes = 40;
constexpr unsigned char kPlacingFiledMark = 0xE7;
constexpr int32_t kPlacingUnreachable = 60, kPlacingNoRegistry = 2100, kPlacingNotFound = 2022;

constexpr int32_t kPlacingMenu = 9, kPlacingCommandRow = 2, kPlacingLibraryRow = 3, kPlacingPreviewRow = 5;

MsgId libplace_msg7(uint32_t n) { return parts_message_id(kPartsMessageBlock, n); }

// Context handed through PartsPlacing to library_show. It lives on the stack of
// parts_place_from_library for one run of the place loop, so the loop's callbacks must not keep a
// pointer to it.
struct LibraryPlacing {
  PartId id;
};

void library_show(PartsPlacing* placing) {
  parts_msg_library(21);
  parts_place_msg_id(21, &static_cast<LibraryPlacing*>(placing->context)->id);
}

// Place callback for the loop. The part copied is placing->source, found beforehand in the library
// drawing; the id is passed on, but parts_place_library_transfer does not use it.
int32_t library_place(PartsPlacing* placing, const PlacementAxis* axis, int32_t, double z, int32_t z_flag,
                      const PartId* id, ElemPtr* made) {
  return parts_place_library_transfer(axis, id, z_flag, z, &placing->source, made);
}

// Looks the id up and places it: the drawing name becomes global value 4.
int32_t libplace_find_and_place(int32_t volume, const PartId& id, int32_t* refusal) {
  char drawing[kPlacingKeyBytes] = {};
  if (int32_t rc = parts_registry_find_drawing(volume, id, drawing, refusal); rc != 0) return rc;
  // Must come before the placing: parts_place_from_library takes no drawing name as an argument
  // but reads it back from global value 4. A failed lookup returns earlier and leaves that value
  // as it was.
  C_parts_paglval(PARTS_GV_SET, 4, drawing);
  return parts_place_from_library(volume, id, refusal);
}

}  // namespace

extern "C" {

// Pages through the registrations of an id and gives the first key that qualifies. A result of 0
// alone does not mean success: with no match it is also 0, with *found 0 and the key all zero, so
// callers must test both. The key buffer must have 40 bytes.
int32_t parts_registry_first_key(const char* data, const char* detail, const char* library, const char* group,
                                 const char* user, PartId id, int32_t filed_only, char* key, int32_t* found) {
  *found = 0;
  std::memset(key, 0, kPlacingKeyBytes);
  char flat[kPartFlatIdBytes] = {};
  // The flat form of the id serves only to choose the separator passed with the search; the search
  // text itself is built in fixed columns below.
  C_parts_flatid(PARTS_ID_AND_SUFFIX, id, flat);
  const char separator = parts_free_separator(flat);
  char search[kPartIdChars + kPartSuffixChars + 1] = {};
  // Fixed columns: the id starts at 0 and the suffix at kPartIdChars, each padded with blanks.
  // Longer texts are cut to their column, and the last byte stays zero as terminator.
  std::memset(search, ' ', kPartIdChars + kPartSuffixChars);
  std::memcpy(search, id.id, static_cast<size_t>(std::min<int32_t>(id.id_length, kPartIdChars)));
  std::memcpy(search + kPartIdChars, id.suffix,
              static_cast<size_t>(std::min<int32_t>(id.suffix_length, kPartSuffixChars)));
  std::vector<char> records(static_cast<size_t>(kPartsRegistryRecordBytes) * kPlacingPage);
  // Record numbers count from 1, so the pages asked for are 1 to 10, 11 to 20 and so on.
  for (int32_t first = 1;; first += kPlacingPage) {
    int32_t count = 0;
    const int32_t rc = C_par_gfndpid(data, library, detail, group, user, first, first + kPlacingPage - 1, separator,
                                     search, &count, records.data());
    if (rc != 0 || count <= 0) return rc;
    // The second bound keeps the loop inside the buffer should the count reported exceed one page.
    for (int32_t i = 0; i < count && i < kPlacingPage; ++i) {
      const char* k = records.data() + static_cast<size_t>(kPartsRegistryRecordBytes) * i + kPlacingKeyAt;
      // With filed_only a key passes if it begins with the filed mark or if C_parts_chkdwgid
      // accepts it. The mark is tested first, so a marked key is not put to that check.
      if (filed_only && static_cast<unsigned char>(k[0]) != kPlacingFiledMark && C_parts_chkdwgid(k) != 0) continue;
      std::memcpy(key, k, kPlacingKeyBytes);
      *found = 1;
      return 0;
    }
    // A short page is the last one. With 23 matches the third page brings 3 and ends the search;
    // with 20, the third page brings none and ends it at the count test above.
    if (count < kPlacingPage) return 0;
  }
}

// The caller's buffer must have 40 bytes, as all of them are cleared. The name fills at most the
// first 20, so it is left terminated. A failure of C_parts_dwghtvol is returned as it is, without
// setting the refusal.
int32_t parts_registry_find_drawing(int32_t volume, PartId id, char* drawing, int32_t* refusal) {
  std::memset(drawing, 0, kPlacingKeyBytes);
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(0x10001, volume, data, detail); rc != 0) return rc;
  char library[9] = {}, group[5] = {}, user[7] = {};
  C_parts_paglval(PARTS_GV_GET, 7, library);
  C_parts_paglval(PARTS_GV_GET, 15, group);
  C_parts_paglval(PARTS_GV_GET, 16, user);
  char key[kPlacingKeyBytes] = {};
  int32_t found = 0;
  // Only a registration keyed plainly or as filed names a drawing that
  // holds the part: one under a filing's temporary key or a backup key
  // would give a name made of its marker and process tag, so the search
  // pages on past them rather than taking the first registration found.
  const int32_t rc = parts_registry_first_key(data, detail, library, group, user, id, 1, key, &found);
  if (rc == kPlacingUnreachable) {
    parts_show_refusal(refusal, parts_message_id(25, 80));
    return kPlacingNoRegistry;
  }
  // Any other failure of the registry counts as nothing found.
  if (rc != 0 || !found) {
    parts_show_refusal(refusal, parts_message_id(kPartsMessageBlock, 26));
    return kPlacingNotFound;
  }
  // A key starting with the mark 0xE7 has the drawing name in bytes 20 to 39; any other key has it
  // in bytes 0 to 19.
  const bool filed_mark = static_cast<unsigned char>(key[0]) == kPlacingFiledMark;
  std::memcpy(drawing, key + (filed_mark ? kPlacingNameChars : 0), kPlacingNameChars);
  return 0;
}

// Copies a part into the active drawing, then moves the copy from one axis to the other and, where
// asked, gives it an id and a z value. *placed is set only when every step succeeded; otherwise it
// stays {0, 0}. There is no return between the two busy cursor calls, so they stay paired.
int32_t parts_place_transfer_from(int32_t busy_type, const ElemPtr* source, const PlacementAxis* from,
                                  const PlacementAxis* axis, const PartId* id, int32_t z_flag, double z,
                                  ElemPtr* placed) {
  *placed = ElemPtr{0, 0};
  C_parts_busycurs(40, busy_type, 21);
  // The target element is queried from the current instance, so the active drawing must be made
  // current first; the caller may have left the library drawing current.
  C_mltmi_micrnt(MD.active_instance);
  ElemPtr target{0, 0};
  C_meqry_gtstoelm(&target);
  ElemPtr made{0, 0};
  int32_t rc = C_parts_transfer(1, 1, source, &target, &made);
  if (rc == 0) {
    C_mgqry_update(1);
    C_mltmi_micrnt(MD.active_instance);
    int32_t status = 0;
    ElemPtr moved{0, 0};
    // The move reports failure in two ways, by its result and by status; both are folded into rc,
    // and each later step runs only while rc is 0.
    rc = C_mgrpl_trelem(1010, &from->origin_x, &axis->origin_x, &made, &moved, &status);
    if (rc == 0) rc = status;
    if (rc == 0 && id) rc = C_parts_stpartid(3, &made, *id);
    if (rc == 0 && z_flag) rc = C_parts_stzvalue(&made, z);
    if (rc == 0) {
      C_mgqry_update(1);
      *placed = made;
    } else {
      // The new part goes again, with everything in it.
      C_mgqry_update(0);
      // The erasures write to status, not rc, so the caller still gets the code of the step that
      // failed.
      C_parts_erasepa(1, &made);
      C_mgers_erasee(&made, &status);
      C_mgqry_update(1);
      C_fkdt1_dtunget();
    }
  }
  C_parts_busycurs(40, busy_type, 11);
  return rc;
}

// The source's own axis is the start of the move, so the part lands with that axis on the chosen
// one. The part's header is what gets transferred. A null id is passed on, so no new id is set on
// the copy.
int32_t parts_place_library_transfer(const PlacementAxis* axis, const PartId*, int32_t z_flag, double z,
                                     const ElemPtr* source, ElemPtr* placed) {
  PlacementAxis from{};
  C_mgqry_retrve(source, 5, 0, &from.origin_x);
  const ElemPtr header = parts_links::header_of(*source);
  return parts_place_transfer_from(3, &header, &from, axis, nullptr, z_flag, z, placed);
}

// Turns a preview result into a message and a return code. 5, 6 and 3001 are ways of leaving the
// window and pass without a message. 14 gets its own message only when not_found_shown is true;
// otherwise it falls to the general error.
int32_t parts_preview_result(int32_t rc, int32_t* refusal, bool not_found_shown) {
  switch (rc) {
    case 5:
    case 6:
    case 3001: return rc;
    case 205: parts_show_refusal(refusal, parts_message_id(25, 506)); return rc;
    case 2100: parts_show_refusal(refusal, parts_message_id(25, 80)); return rc;
    case 3003: parts_show_refusal(refusal, libplace_msg7(30)); return rc;
    case 14:
      if (!not_found_shown) break;
      parts_show_refusal(refusal, libplace_msg7(26));
      return rc;
  }
  return C_parts_dsperror(1);
}

// Handles a preview window left by a menu choice (5). If the choice was the preview row itself,
// the flag takes the row's new state and 0 tells the caller to carry on: with preview_row 5, a
// pick in row 5 gives 0, while one in row 3 stays 5 for the command's own menu.
int32_t parts_preview_pick(int32_t answer, int32_t preview_row, bool* preview) {
  if (answer != 5) return answer;
  int32_t row = 0, item = 0;
  DLM_attn_mnuslt(&row, &item);
  if (row != preview_row) return answer;
  *preview = DLM_menu_query(preview_row) == 1;
  return 0;
}

int32_t parts_place_loop_result(int32_t rc, int32_t* refusal) {
  switch (rc) {
    case 0:
    case 5:
    case 6: return rc;
    case 11: parts_show_refusal(refusal, libplace_msg7(35)); return rc;
    case 261: parts_show_refusal(refusal, parts_message_id(25, 475)); return rc;
    case 100: return C_parts_dsperror(2);
    default: return C_parts_dsperror(1);
  }
}

// Calls the library drawing, finds the part in it, and alternates preview and placing until one of
// them ends. Global values 4, 7, 15 and 16 must already name the drawing, library, group and user.
// Once the drawing is open, each way out closes it before returning.
int32_t parts_place_from_library(int32_t volume, PartId id, int32_t* refusal) {
  bool preview = DLM_menu_query(kPlacingPreviewRow) == 1;
  // The old import setting is kept because each return below has to put it back; a new early
  // return must do the same.
  const int32_t imported = C_parts_gtimppa();
  C_parts_stimppa(1);
  parts_msg_library(21);
  parts_place_msg_id(21, &id);
  // These are exactly as long as the fields, with no room for a terminator. Hence the strnlen, and
  // the std::string(name, 20) wherever a terminated name is needed.
  char group[4] = {}, user[6] = {}, name[20] = {};
  C_parts_paglval(PARTS_GV_GET, 15, group);
  C_parts_paglval(PARTS_GV_GET, 16, user);
  C_parts_paglval(PARTS_GV_GET, 4, name);
  const std::string group_text(group, strnlen(group, 4)), user_text(user, strnlen(user, 6));
  // The library drawing is called only by an operator with the right to
  // read it.
  if (C_parts_ckdwgprv(1, volume, group_text.c_str(), user_text.c_str()) != 0) {
    C_parts_stimppa(imported);
    parts_show_refusal(refusal, libplace_msg7(357));
    return 2038;
  }
  int32_t drawing = 0;
  DwgCallRecord call{};
  call.kind = 4;
  call.volume = volume;
  std::memcpy(call.group, group, 4);
  std::memcpy(call.user, user, 6);
  std::memcpy(call.name, name, 20);
  call.group_length = 4;
  call.user_length = 6;
  call.instance = &drawing;
  // Taken before the call, which changes the active instance; afterwards it would name the library
  // drawing.
  const int32_t working = MD.active_instance;
  C_parts_stinitrp(0);
  int32_t rc = C_parts_dwgcall(call);
  C_parts_stinitrp(1);
  // The call leaves the library drawing active; the parts go into the
  // drawing worked on.
  C_mltmi_miactv(working);
  if (rc != 0) {
    C_parts_stimppa(imported);
    *refusal = static_cast<int32_t>(parts_message_id(25, 430));
    if (rc == 109) parts_msg_libdwg(21, std::string(name, 20).c_str());
    return rc;
  }
  // Only the current instance moves to the library drawing, for the search; the active one stays
  // the working drawing, which parts_place_transfer_from relies on for its target.
  C_mltmi_micrnt(drawing);
  ElemPtr found{0, 0};
  PartsSameIdRecord same{0x23, 1, id, {}, &found};
  C_parts_paglval(PARTS_GV_GET, 7, same.library);
  if (C_parts_gtsameid(same) != 0 || found.elem == 0) {
    C_parts_dwgclose(drawing);
    C_parts_stimppa(imported);
    parts_show_refusal(refusal, libplace_msg7(26));
    return 14;
  }
  C_mltmi_miattr(drawing, 3, 1);
  C_parts_stsetnam(1);
  PartsInitDrawing block{};
  std::memcpy(block.group, group, 4);
  std::memcpy(block.user, user, 6);
  std::memcpy(block.drawing, name, 20);
  block.group_length = 4;
  block.user_length = 6;
  C_mltmi_micrnt(drawing);
  rc = C_parts_initpart(2, 3, 0, parts_links::header_of(found).elem, block);
  // Reset before rc is looked at, so the setting does not stay on after a failure.
  C_parts_stsetnam(0);
  if (rc != 0) {
    C_parts_dwgclose(drawing);
    C_parts_stimppa(imported);
    if (rc == 261) {
      parts_show_refusal(refusal, parts_message_id(25, 475));
      return rc;
    }
    return C_parts_dsperror(1);
  }
  int32_t result = 0;
  // Each round shows the preview if wanted, then runs the place loop. kPartsPlacePreview from that
  // loop switches the preview on and goes round again; any other result, or a nonzero answer from
  // the preview, ends it.
  for (;;) {
    DLM_msg_clrlin(2);
    int32_t window = 0;
    if (preview) {
      parts_msg_library(21);
      parts_place_msg_id(21, &id);
      int32_t word = 0;
      window = parts_preview_window(2, 0, volume, group_text.c_str(), user_text.c_str(),
                                    std::string(name, 20).c_str(), id, drawing, &found, &word);
      window = parts_preview_pick(window, kPlacingPreviewRow, &preview);
    }
    if (window != 0) {
      parts_place_msg_id(11, &id);
      result = parts_preview_result(window, refusal, true);
      break;
    }
    LibraryPlacing own{id};
    PartsPlacing placing{kPlacingMenu, found, 0, 0, &own, library_show, library_place};
    result = parts_place_loop(&placing, refusal);
    if (result != kPartsPlacePreview) break;
    preview = true;
  }
  C_parts_dwgclose(drawing);
  C_parts_stimppa(imported);
  // Preview results with these codes have had their message, or need none. Sent through
  // parts_place_loop_result, a 14 would reach its default case and raise the general error as
  // well.
  switch (result) {
    case 0:
    case 5:
    case 6:
    case 3001:
    case 205:
    case 2100:
    case 3003:
    case 14: return result;
  }
  return parts_place_loop_result(result, refusal);
}

int32_t parts_place_key_id(int32_t volume, int32_t* refusal) {
  char text[513] = {};
  // Starts at -1 so that a key-in call which succeeds without giving a length is still refused.
  int32_t length = -1;
  if (DLM_attn_keytext(42, &length, text) != 0 || length < 0) {
    parts_show_refusal(refusal, libplace_msg7(31));
    return 2;
  }
  C_func1_kjchng(3, text, &length);
  PartId id{};
  if (int32_t rc = C_parts_divideid(3, text, &id); rc != 0) {
    parts_show_refusal(refusal, libplace_msg7(31));
    return rc;
  }
  parts_place_msg_id(21, &id);
  return libplace_find_and_place(volume, id, refusal);
}

// Places a part chosen from the library drawing's tree. Any nonzero result of the tree, such as 5
// or 6, ends it; 3001 from the placing leads back to the list.
int32_t parts_place_list_id(int32_t volume, int32_t* refusal) {
  for (;;) {
    PartId id{};
    const int32_t rc = parts_libpart_tree(refusal, &id);
    if (rc != 0) return rc;
    parts_place_msg_id(21, &id);
    // A preview closed without a choice opens the list again.
    if (const int32_t placed = libplace_find_and_place(volume, id, refusal); placed != 3001) return placed;
  }
}

// Carries out a choice in the command's own menu. Only the parameter and library choices act here;
// others give 0. The preview row needs no action, since parts_place_from_library reads its state
// when a part is placed.
int32_t parts_place_library_dispatch(int32_t row, int32_t item, int32_t* refusal) {
  if (row == kPlacingCommandRow && item == 1) {
    const int32_t rc = parts_params_keyin(kPlacingCommandRow, 1, 0, 1, parts_global_real(11), parts_global_real(12),
                                          parts_global_real(13), refusal);
    DLM_menu_change(kPlacingMenu, kPlacingCommandRow, 0);
    // Only 5 and 6 matter to the command loop; any other outcome of the key-in counts as done and
    // the prompt comes back.
    return rc == 5 || rc == 6 ? rc : 0;
  }
  if (row == kPlacingLibraryRow && item == 1) return parts_choose_library(row, item, refusal);
  return 0;
}

// The command loop: prompt, place by keyed or listed id, or carry out a menu choice, until 5 or 6
// ends it. Refusals from a single placing do not end the command; they return to the prompt.
int32_t parts_place_library(int32_t* refusal) {
  if ((C_parts_gtsysflg() & 0x40) == 0) {
    parts_show_refusal(refusal, libplace_msg7(100));
    return 10;
  }
  int32_t volume = 0;
  C_parts_paglval(PARTS_GV_GET, 14, &volume);
  // Only the low byte serves as the volume number from here on: 0x0103 becomes 3.
  volume &= 0xFF;
  // The volume itself refused ends the command; a read-only volume does
  // not keep parts from being placed from it.
  if (C_parts_ckdwgvol(0x70001, volume) == 2001) {
    parts_show_refusal(refusal, parts_message_id(25, 421));
    return 2001;
  }
  DLM_msg_clrlin(2);
  int32_t last = 0, result = 0;
  for (;;) {
    DLM_menu_setid(kPlacingMenu);
    parts_msg_library(21);
    ElemPtr active{0, 0};
    C_parts_gtactpa(&active);
    C_parts_msgactid(21, &active);
    int32_t row = 0, item = 0;
    // A last of 5 means the previous step was ended by a menu choice not yet carried out. The
    // prompt is skipped and that choice read directly; prompting again would make the operator
    // pick twice.
    if (last != 5) {
      const int32_t code = parts_step_attention(libplace_msg7(75), C_parts_paatnkey(0xC), refusal);
      C_parts_clrmsg(libplace_msg7(12));
      if (code == DLM_ATTN_END) {
        result = 6;
        break;
      }
      if (code == DLM_ATTN_KEYIN || code == DLM_ATTN_REPLY) {
        const int32_t rc =
            code == DLM_ATTN_KEYIN ? parts_place_key_id(volume, refusal) : parts_place_list_id(volume, refusal);
        if (rc == 6) {
          result = 6;
          break;
        }
        last = rc == 5 ? 5 : 0;
        continue;
      }
      if (code != DLM_ATTN_MENU) continue;
    }
    // Cleared before the choice is read, so one pending choice is taken up once.
    last = 0;
    DLM_attn_mnuslt(&row, &item);
    // Item -1 ends the command with 5, the same code by which the inner steps hand a menu choice
    // up to this loop.
    if (item == -1) {
      result = 5;
      break;
    }
    const int32_t rc = parts_place_library_dispatch(row, item, refusal);
    if (rc == 6) {
      result = 6;
      break;
    }
    last = rc == 5 ? 5 : 0;
  }
  C_parts_clrmsg(libplace_msg7(21));
  C_parts_clrmsg(libplace_msg7(12));
  return result;
}

}  // extern "C"
