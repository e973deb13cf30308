// The openers of the parts list windows.
#include "partsfn/display/window_openers.h"

#include <algorithm>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/display/list_sources.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/window_admin.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/applist.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kNothing = PARTS_NO_CONTENT;  // 2022
// The results for an empty drawing list and for an unopened library registry are told apart only
// inside the tree functions. C_parts_dsptree folds both into kNothing before its caller sees them.
constexpr int32_t kNoList = kAplNoList;         // 4002
constexpr int32_t kRegistryNotOpen = 5002;
constexpr int32_t kServiceDown = 60;
constexpr int32_t kFileRefused = 2017;
// As an attention mode this value means that no filter is installed: ForeignWindow then stores a
// null callback whatever function it was given.
constexpr int32_t kNoFilter = 0x240000;
constexpr int32_t kCheckVolume = PARTS_VOL_KIND | PARTS_VOL_LOCAL_KINDS;          // 0x10001
constexpr int32_t kCheckDrive = PARTS_VOL_KIND | PARTS_VOL_LOCAL_KINDS | PARTS_VOL_HOST_KINDS;  // 0x10003
constexpr MsgId kImportLibraryMessage = parts_message_id(7, 21);

int32_t run(int32_t code, int32_t placement, int32_t width, int32_t height, WinRequest* request) {
  return C_parts_winadmin(code, 1, placement, width, height, request);
}

// Every field but the mode starts at zero, so a request.line still 0 after the window has run
// reads as no choice in the tree openers.
WinRequest fresh_request(int32_t window_mode) {
  WinRequest r{};
  r.window_mode = window_mode;
  return r;
}

// Step 0 is the head of work list 0 and step 1 its first entry, so list0_node(3) gives the third
// entry. The result is null when the list is shorter than that or the node reached has element 0,
// which marks the end.
WorkNode* list0_node(int32_t steps) {
  auto* node = static_cast<WorkNode*>(C_parts_gethead(0));
  for (int32_t i = 0; i < steps && node; ++i) node = node->forward;
  return node && node->element != 0 ? node : nullptr;
}

// Builds work list 0 from the parts nested under the root, measures it for the window, and maps
// the chosen line back to its node. The type doubles as the low bits of the window code, so type 8
// opens 0x10008.
int32_t model_tree(int32_t type, int32_t option, int32_t window_mode, const ElemPtr* root, ElemPtr* part,
                   PartId* id) {
  WinRequest request = fresh_request(window_mode);
  request.option = option;
  // Cleared before anything can fail, so that an early return leaves no counts of an earlier tree
  // in PARTSC3.
  PARTSC3.tree_depth = 0;
  PARTSC3.list_count = 0;
  if (int32_t rc = C_parts_gtnestpa(4, 0, root, PARTSCOM.model_tree_depth); rc != PARTS_OK) return rc;
  if (!list0_node(1)) return kNothing;
  C_parts_chgorder(0);
  parts_items_tree_reset();
  int32_t depth = 0, count = 0;
  for (WorkNode* node = list0_node(1); node && node->element != 0; node = node->forward) {
    // A node carries only an element word; the model comes from the root. Nodes whose part or part
    // kind cannot be read add nothing to count or depth, but they stay in the list.
    ElemPtr header{root->model, node->element}, element{};
    int32_t kind = 0;
    if (C_meqry_getpaptr(&header, &element) != 0 || C_parts_ckpakind(&element, &kind) != PARTS_OK) continue;
    ++count;
    depth = std::max(depth, node->level);
  }
  if (count == 0) {
    C_parts_clrarea(1);
    return kNothing;
  }
  PARTSC3.list_count = count;
  // The depth handed to the window lies between 0 and 100: a tree nested 130 levels deep is given
  // as 100.
  PARTSC3.tree_depth = std::clamp(depth, 0, 100);
  if (type == PARTS_TREE_MODEL) C_parts_gtactpa(&request.element);
  // Only the model word is replaced here; the element word set by the line above, or zero for the
  // other types, stays.
  if (C_parts_ckpartmd(1, MD.active_instance) == 0) request.element.model = root->model;
  int32_t rc = run(PARTS_WIN_TREE + type, PARTSCOM.tree_placement, PARTSCOM.tree_size[0], PARTSCOM.tree_size[1],
                   &request);
  if (rc == 0) {
    *part = ElemPtr{0, 0};
    *id = PartId{};
    // The outputs are already zero here, so closing the window without a choice, or a line without
    // a node, gives a zero part and id with result 0.
    if (request.line > 0) {
      // Line n of the window is the nth node after the head, which makes the line usable directly
      // as the step count.
      if (WorkNode* node = list0_node(request.line)) {
        ElemPtr header{root->model, node->element};
        C_meqry_getpaptr(&header, part);
        std::memcpy(id, request.choice, sizeof *id);
      }
    }
  } else if (rc == PARTS_DSP_ABORT_ASKED) {
    // This outcome counts as success for the caller. The part is then taken from the request
    // instead of from a list line, and its id is read from the part itself.
    rc = 0;
    *part = request.element;
    C_parts_gtpartid(3, part, id);
  }
  C_parts_clrarea(1);
  return rc;
}

// Shows the parts of the drawing named by global values 1 to 4. The list is extracted into a work
// file that lives just as long as the window: it is opened by the extraction, passed on through
// PARTSC3.work_file, then closed and deleted here.
int32_t drawing_tree(int32_t window_mode, ElemPtr* part, PartId* id) {
  WinRequest request = fresh_request(window_mode);
  PARTSC3.tree_depth = 0;
  PARTSC3.list_count = 0;
  C_parts_stwinrec(0);
  // Both the system configuration and the switch must agree. The result widens the volume check to
  // the host kinds and selects mode 2 of the extraction.
  bool workstation = C_flut_cfgsys(0) != 0 && PARTSCOM.workstation_switch != 0;
  uint8_t volume = 0;
  char group[5] = {}, user[7] = {}, name[21] = {};
  C_parts_paglval(PARTS_GV_GET, 1, &volume);
  C_parts_paglval(PARTS_GV_GET, 2, group);
  C_parts_paglval(PARTS_GV_GET, 3, user);
  C_parts_paglval(PARTS_GV_GET, 4, name);
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(workstation ? kCheckDrive : kCheckVolume, volume, data, detail); rc != PARTS_OK)
    return rc;
  char work_name[SYS_PATH_SIZE] = {};
  int32_t file = 0, count = 0;
  int32_t rc = C_parts_aplextrc(0, workstation ? 2 : 0, data, detail, group, user, name, &file, work_name, &count);
  if (rc != PARTS_OK) {
    // A failed extraction may still have left an open work file; a nonzero handle tells that there
    // is one to close and delete.
    if (file) SYS_file_close(file), SYS_file_delete(work_name);
    // Two results keep their meaning; any other failure is reported as no list, which
    // C_parts_dsptree turns into 2022.
    return rc == kNoList || rc == PARTS_DWG_261 ? rc : kNoList;
  }
  PARTSC3.work_file = file;
  PARTSC3.list_count = count;
  if (count > 0) {
    // The depth is not measured as in model_tree; the upper limit of 100 is given instead.
    PARTSC3.tree_depth = 100;
    rc = run(PARTS_WIN_TREE + 0x2, PARTSCOM.tree_placement, PARTSCOM.tree_size[0],
             PARTSCOM.tree_size[1], &request);
    if (rc == 0 && request.line > 0) {
      *part = request.element;
      std::memcpy(id, request.choice, sizeof *id);
    }
  } else {
    rc = kNoList;
  }
  SYS_file_close(file);
  SYS_file_delete(work_name);
  // The handle is closed by now, so it is taken out of the shared state.
  PARTSC3.work_file = 0;
  return rc;
}

// Shows the parts registered for PARTSLIB.current. No list is built here: the registry is asked
// only for the number of parts, which the window gets through PARTSC3.
int32_t library_tree(int32_t window_mode, PartId* id) {
  WinRequest request = fresh_request(window_mode);
  PARTSC3.tree_depth = 0;
  PARTSC3.list_count = 0;
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(kCheckVolume, PARTSLIB.volume_id, data, detail); rc != PARTS_OK) return rc;
  const LibRecord& lib = PARTSLIB.current;
  // The library's fields have fixed widths of 8, 4 and 6 characters. Each copy goes into a zeroed
  // buffer one byte longer, so that it ends in a NUL even when the field is full.
  char name[9] = {}, group[5] = {}, user[7] = {};
  std::memcpy(name, lib.name, 8);
  std::memcpy(group, lib.group, 4);
  std::memcpy(user, lib.user, 6);
  int32_t count = 0;
  int32_t rc = C_par_gqrypcnt(data, name, detail, group, user, &count);
  // A service that is down keeps a result of its own, which reaches the caller. Other failures and
  // a count of zero become 5002 and end as 2022 in C_parts_dsptree.
  if (rc == kServiceDown) return PARTS_DWG_2100;
  if (rc != 0 || count <= 0) return kRegistryNotOpen;
  PARTSC3.list_count = count;
  PARTSC3.tree_depth = 1;
  rc = run(PARTS_WIN_TREE + 0x4, PARTSCOM.tree_placement, PARTSCOM.tree_size[0],
           PARTSCOM.tree_size[1], &request);
  if (rc == 0 && request.line > 0) {
    std::memcpy(id, request.choice, sizeof *id);
    char drawing[40];
    // The choice holds the PartId followed by 40 bytes of drawing name. The name goes into global
    // value 4, where drawing_tree looks for its drawing, so a choice here also changes the current
    // location.
    std::memcpy(drawing, request.choice + sizeof(PartId), sizeof drawing);
    C_parts_paglval(PARTS_GV_SET, 4, drawing);
  }
  return rc;
}

// The window title of PARTSCOM and the attention filter of PARTSC3 around
// one window of another module.
struct ForeignWindow {
  // Points at the PARTSCOM field itself. The characters in it are swapped and later put back, so
  // the field must outlive this object.
  char* title;
  char kept_title[kListWinTitleChars];
  int32_t kept_mode;
  void* kept_filter;
  // Saves the title and filter before changing either; the destructor restores them on whichever
  // path the opener returns. The object therefore has to be a named local that lives until the
  // window has closed.
  ForeignWindow(char* field, const char* given, int32_t mode, PartsAttnFilter filter) : title(field) {
    std::memcpy(kept_title, title, sizeof kept_title);
    kept_mode = PARTSC3.filter_mode;
    kept_filter = PARTSC3.filter_callback;
    if (given) {
      // The caller's title, 24 characters at most, within the 20-character field.
      std::memset(title, 0, kListWinTitleChars);
      // A title shorter than the field is followed by the zeros just set; one that fills the field
      // has no NUL after it.
      std::memcpy(title, given, strnlen(given, std::min(24, kListWinTitleChars)));
    }
    PARTSC3.filter_mode = mode;
    PARTSC3.filter_callback = mode == kNoFilter ? nullptr : reinterpret_cast<void*>(filter);
  }
  ~ForeignWindow() {
    std::memcpy(title, kept_title, sizeof kept_title);
    PARTSC3.filter_mode = kept_mode;
    PARTSC3.filter_callback = kept_filter;
  }
};

}  // namespace

extern "C" {

int32_t C_parts_dsptree(int32_t type, int32_t option, int32_t window_mode, const ElemPtr* root, ElemPtr* part,
                        PartId* id) {
  if (!part || !id) return PARTS_DSP_BAD_ARG;
  int32_t rc = 0;
  switch (type) {
    case 1: case 8: case 16: case 32:
      // Only the model trees start from a root; for the drawing and library types it may be null.
      if (!root) return PARTS_DSP_BAD_ARG;
      return model_tree(type, option, window_mode, root, part, id);
    case PARTS_TREE_DRAWING: rc = drawing_tree(window_mode, part, id); break;
    case PARTS_TREE_LIBRARY: rc = library_tree(window_mode, id); break;
    // An unknown type opens no window, leaves the outputs alone and still counts as success.
    default: return 0;
  }
  // Applies to the drawing and library trees; model_tree returns kNothing by itself.
  return rc == kNoList || rc == kRegistryNotOpen ? kNothing : rc;
}

int32_t parts_pick_library(int32_t mode, int32_t window_mode) {
  WinRequest request = fresh_request(window_mode);
  int32_t count = 0;
  // When the libraries cannot be counted, the stored window height stands in for the count, and
  // the window is opened all the same.
  PARTSC3.list_count = C_parts_gtlibcnt(&count) == PARTS_OK ? count : PARTSLIB.window_size[1];
  // The width is at least 52: a stored width of 40 opens as 52, while 60 stays 60.
  int32_t rc = run(PARTS_WIN_LIBRARY + mode, PARTSLIB.window_placement, std::max(52, PARTSLIB.window_size[0]),
                   PARTSLIB.window_size[1], &request);
  if (rc != 0) return rc;
  LibRecord lib{};
  int32_t got = 0;
  // First and last are the same line, so at most the one chosen record is asked for. PARTSLIB
  // changes only when exactly one came back.
  rc = C_parts_gtlibdt(request.line, request.line, &got, &lib);
  if (rc == PARTS_OK && got == 1) (mode == 4 ? PARTSLIB.import : PARTSLIB.current) = lib;
  return rc;
}

int32_t parts_part_window(int32_t window_mode, const ElemPtr* part) {
  WinRequest request = fresh_request(window_mode);
  request.element = *part;
  return run(PARTS_WIN_DESCRIPTION + 0x1, PARTSCOM.desc_placement, 0, 0, &request);
}

int32_t parts_desc_window(int32_t window_mode, const ElemPtr* part) {
  WinRequest request = fresh_request(window_mode);
  request.element = *part;
  C_parts_stwinrec(1);
  int32_t rc = run(PARTS_WIN_DESCRIPTION + 0x4, PARTSCOM.desc_placement, 0, 0, &request);
  // Reset before returning whatever the window's result was, so that a failed opening does not
  // leave the word set.
  C_parts_stwinrec(0);
  return rc;
}

int32_t parts_search_window(int32_t mode, int32_t window_mode, ElemPtr* part, PartId* id) {
  WinRequest request = fresh_request(window_mode);
  // Mode 4 shows no message. It also returns before the C_parts_clrmsg at the end, which pairs
  // with this call for the other modes.
  if (mode != 4) {
    MsgCharRecord name{};
    name.count = 1;
    char text[kPartsTextBytes] = {};
    C_parts_gtdspmsg(9, text);
    std::memcpy(name.fields[0], text, strnlen(text, kMsgFieldChars));
    C_parts_dspmsgc(kImportLibraryMessage, name);
  }
  // The 21 characters are 16 of id, one separator and 4 of suffix. They stay blank when there is
  // no part to start from or its id cannot be read.
  std::memset(request.choice, ' ', 21);
  bool shown = false;
  if (mode == 1 && part) {
    request.element = *part;
    PartId own{};
    if (C_parts_gtpartid(3, part, &own) == PARTS_OK) {
      std::memcpy(request.choice, own.id, kPartIdChars);
      request.choice[16] = PARTSCOM.separator[0];
      std::memcpy(request.choice + 17, own.suffix, kPartSuffixChars);
    }
    // Remembers whether the part was displayed before the window ran, because the matching call
    // afterwards must be made only if this one was.
    shown = C_mgrpl_elmsho(part) == 1;
    if (shown) C_parts_brtparts(2, part);
  }
  int32_t rc = run(PARTS_WIN_SEARCH + mode, PARTSCOM.search_placement, 0, 0, &request);
  if (mode == 4) {
    // Copied whatever the result, so the caller has to test the return value before using the id.
    if (id) std::memcpy(id, request.choice, sizeof *id);
    return rc;
  }
  if (part && (mode == 1 || mode == 8 || mode == 16 || mode == 32)) {
    // Must come before *part is overwritten: it has to act on the same element as the call with 2
    // made before the window opened.
    if (shown) C_parts_brtparts(1, part);
    *part = request.element;
  } else if (part && mode == 2) {
    *part = request.element;
    if (id) std::memcpy(id, request.choice, sizeof *id);
  }
  C_parts_clrmsg(kImportLibraryMessage);
  return rc;
}

int32_t parts_preview_window(int32_t bits, int32_t window_mode, int32_t volume, const char* group,
                             const char* user, const char* drawing, PartId id, int32_t model, ElemPtr* part,
                             int32_t* result_word) {
  // Without code bits no window opens and *result_word keeps its value.
  if (bits == 0) {
    C_mltmi_miattr(model, 3, 0);
    return 0;
  }
  int32_t kind = 0, status = 1;
  // The parametric preview needs every one of these conditions; if one fails, the drawing preview
  // is used instead. The order matters: kind is compared only after C_parts_ckpakind has filled
  // it, and status starts at 1, so it passes only if the pointer check set it to 0.
  bool parametric = part && C_mgqry_getgt(part) == PARTS_TYPE_ELEMENT && C_parts_ckpakind(part, &kind) == PARTS_OK &&
                    (kind == PART_KIND_PARAMETRIC || kind == PART_KIND_PARAM_LIBRARY) && C_mgrpl_elmsho(part) == 1 &&
                    C_mgqry_gethlw(part) == 0 && C_meqry_getnbxb(part) == 0 && C_mgqry_ptrchk(part, &status) == 0 &&
                    status == 0;
  WinRequest request = fresh_request(window_mode);
  if (part) request.element = *part;
  // The window's input is packed by offset: volume at 0, group at 2, user at 6, drawing at 12, id
  // at 52, suffix at 68, model at 72 and the result word at 76, 80 bytes in all. Texts shorter
  // than their room are followed by zeros from the fresh request. Whoever reads the choice depends
  // on these offsets.
  char* c = request.choice;
  c[0] = static_cast<char>(volume);
  std::memcpy(c + 2, group, strnlen(group, 4));
  std::memcpy(c + 6, user, strnlen(user, 6));
  std::memcpy(c + 12, drawing, strnlen(drawing, 40));
  std::memcpy(c + 52, id.id, kPartIdChars);
  std::memcpy(c + 68, id.suffix, kPartSuffixChars);
  std::memcpy(c + 72, &model, 4);
  // The result word is input as well as output, so the caller must set it before the call.
  std::memcpy(c + 76, result_word, 4);
  int32_t rc = run((parametric ? PARTS_WIN_PARAMETRIC : PARTS_WIN_DRAWING) + bits, PARTSCOM.preview_placement,
                   PARTSCOM.preview_size[0], PARTSCOM.preview_size[1], &request);
  if (rc == 0) {
    if (part) *part = request.element;
    *result_word = request.line;
  }
  return rc;
}

int32_t parts_pick_view(int32_t window_mode, ElemPtr* view) {
  WinRequest request = fresh_request(window_mode);
  int32_t count = 0;
  // A failed count is treated as nothing to show, and the shared count is cleared so that no older
  // one remains.
  if (C_cel_gtavcnt(&count) != 0) {
    PARTSC3.list_count = 0;
    return kNothing;
  }
  PARTSC3.list_count = count;
  int32_t rc = run(PARTS_WIN_VIEWS, PARTSCOM.view_list_placement, PARTSCOM.view_list_size[0],
                   PARTSCOM.view_list_size[1], &request);
  if (rc != 0) {
    *view = ElemPtr{0, 0};
    return rc;
  }
  // Only the element word is set; the model word stays as the caller passed it.
  view->elem = request.element.elem;
  // The id is padded with blanks to two characters, so "A" is stored in global value 6 as "A ".
  char id[2] = {' ', ' '};
  std::memcpy(id, request.choice, strnlen(request.choice, 2));
  C_parts_paglval(PARTS_GV_SET, 6, id);
  return rc;
}

int32_t C_parts_dspbom(int32_t window_mode, int32_t* row) {
  WinRequest request = fresh_request(window_mode);
  int32_t rc = run(PARTS_WIN_BOM + 0x1, TABLE.bom_placement, TABLE.bom_size[0], TABLE.bom_size[1], &request);
  if (rc == 0 && row) *row = request.line;
  return rc;
}

int32_t C_parts_dspform(int32_t window_mode, int32_t flag, int32_t format) {
  WinRequest request = fresh_request(window_mode);
  // Any nonzero flag has the same effect; its value is not passed on.
  if (flag != 0) request.opener = 1;
  // Here the line carries input, the format to show, where other openers read the user's choice
  // from it.
  request.line = format;
  return run(PARTS_WIN_BOM + 0x2, TABLE.format_placement, TABLE.format_size[0], TABLE.format_size[1], &request);
}

int32_t C_parts_dsphdsty(int32_t window_mode) {
  WinRequest request = fresh_request(window_mode);
  return run(PARTS_WIN_HIDDEN + 0x1, HIDDEN.placement, HIDDEN.size[0], HIDDEN.size[1], &request);
}

int32_t C_parts_dspfile(char* name) {
  if (!name) return PARTS_DSP_BAD_ARG;
  char work[kFlutChoiceBytes] = {}, second[kFlutChoiceBytes] = {};
  // One byte less than the buffer is copied, which leaves a final NUL even for a name that fills
  // the room.
  std::memcpy(work, name, strnlen(name, kFlutChoiceBytes - 1));
  switch (C_flut_selfile(0, 3, work, second)) {
    // The caller's name is replaced only on this answer; after a cancel or a failure it still
    // holds what was passed in.
    case 0: {
      size_t n = strnlen(work, kFlutChoiceBytes - 1);
      std::memcpy(name, work, n);
      name[n] = '\0';
      return 0;
    }
    case 1:
    case 3: return PARTS_DSP_CANCELLED;
    case 2: return kFileRefused;
    default: return PARTS_DSP_WINDOW_FAILED;
  }
}

int32_t parts_check_libloc(void) {
  // Global values 1 to 4 and 17 to 19, each in a room the choice may edit.
  static constexpr int32_t kItems[] = {1, 2, 3, 4, 17, 18, 19};
  char fields[7][kFlutChoiceBytes] = {};
  // Index and value number differ: fields[0] to fields[3] hold values 1 to 4, and fields[4] to
  // fields[6] hold 17 to 19. The workstation branch works on the second group, the other branch on
  // the first.
  for (int i = 0; i < 7; ++i) C_parts_paglval(PARTS_GV_GET, kItems[i], fields[i]);
  bool workstation = C_flut_cfgsys(0) != 0 && PARTSCOM.workstation_switch != 0;
  int32_t answer = 0;
  if (workstation) {
    uint8_t drive = static_cast<uint8_t>(fields[4][0]);
    char host[kFlutChoiceBytes] = {};
    // The drive and the access to it are checked before the choice opens, so a failure here leaves
    // the global values untouched.
    if (C_parts_ckdwgvol(kCheckDrive, drive) != PARTS_OK || C_parts_ckdwgprv(0, drive, "", fields[5]) != PARTS_OK)
      return PARTS_DSP_WINDOW_FAILED;
    answer = C_flut_mqvdmdl(6, fields[4], host, fields[5], fields[6]);
  } else {
    uint8_t volume = static_cast<uint8_t>(fields[0][0]);
    if (C_parts_ckdwgvol(kCheckVolume, volume) != PARTS_OK ||
        C_parts_ckdwgprv(0, volume, fields[1], fields[2]) != PARTS_OK)
      return PARTS_DSP_WINDOW_FAILED;
    answer = C_flut_mqvdmdl(6, fields[0], fields[1], fields[2], fields[3]);
  }
  // A chosen location writes every value back; a cancel all but the
  // drawing name and the workstation file name.
  auto write_back = [&](std::initializer_list<int> which) {
    for (int i : which) {
      char value[kFlutChoiceBytes] = {};
      // Each value is cut to its own size, since the choice may have left a longer text in the
      // larger room. The zeroed buffer pads a shorter one.
      size_t room = static_cast<size_t>(parts_global_value_bytes(kItems[i]));
      std::memcpy(value, fields[i], std::min(room, strnlen(fields[i], kFlutChoiceBytes)));
      C_parts_paglval(PARTS_GV_SET, kItems[i], value);
    }
  };
  switch (answer) {
    case 1: write_back({0, 1, 2, 3, 4, 5, 6}); return 0;
    // Leaves out indices 3 and 6, which are global values 4 and 19.
    case 0: write_back({0, 1, 2, 4, 5}); return PARTS_DSP_CANCELLED;
    case PARTS_NO_MEMORY: return PARTS_NO_MEMORY;
    default: return PARTS_DSP_WINDOW_FAILED;
  }
}

int32_t C_parts_unidescd(const char* title, const ElemPtr* part, int32_t attention_mode, PartsAttnFilter filter) {
  // Lives until the description window has returned, and then puts the title and filter back.
  ForeignWindow keep(PARTSCOM.desc_title, title, attention_mode, filter);
  return parts_desc_window(0, part);
}

int32_t C_parts_unitree(const char* title, int32_t attention_mode, PartsAttnFilter filter, ElemPtr* part) {
  // Tested before the title and filter are touched, and before *part is cleared below.
  if (!part) return PARTS_DSP_BAD_ARG;
  ForeignWindow keep(PARTSCOM.tree_title, title, attention_mode, filter);
  *part = ElemPtr{0, 0};
  ElemPtr root{};
  C_parts_getvdp(&root);
  // C_parts_dsptree refuses a null id, so a local one is passed and its content dropped; the
  // caller gets the part alone.
  PartId id{};
  return C_parts_dsptree(PARTS_TREE_MODEL, 1, 0, &root, part, &id);
}

}  // extern "C"
