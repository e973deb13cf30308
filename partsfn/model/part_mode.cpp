// Start-up, part mode and the active part.
#include "partsfn/model/part_mode.h"

#include <cstring>
#include <vector>

#include "partsfn/model/active_part.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_colours.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_kinds.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/shared_updates.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/upper_calls.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/part_edits.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using namespace parts_links;

constexpr int32_t kModeList = 0;
constexpr int32_t kModeCopyBuffer = 513;
constexpr int32_t kModeStartupVolumeCheck = 0x30001;
constexpr int32_t kModeSysfileVolumeFlag = 0x40;
constexpr int32_t kModeExposeBefore = 22;
constexpr int32_t kModeExposeAfter = 21;
constexpr int32_t kModeRedrawAll = PARTS_WDW_CLEAR | PARTS_WDW_REDRAW | 2;
constexpr int32_t kModeHighlightOn = 12;
constexpr int32_t kModeMessageLine = 3;

// The part remembered by C_parts_reflectp between its two moments.
ElemPtr g_mode_remembered{0, 0};
// Kept apart from the pointer, because part mode can be left with no active part found: the flag
// is then true while the remembered element is 0/0.
bool g_mode_remembering = false;
int32_t g_mode_saved_current = 0;

// The cell information of the current view or detail, and its store.
struct ModeCell {
  bool detail = false;
  ElemPtr element{0, 0};
  CelInfo info{};
  // False when there is no current view or detail or it has no cell information. The information
  // is then all zero and mode_store_cell does nothing, so callers may change flags without testing
  // this.
  bool found = false;
};
ModeCell mode_cell() {
  ModeCell c;
  int32_t detail = 0;
  if (C_meqry_getvdt(&detail, &c.element) != 0 || c.element.elem == 0) return c;
  c.detail = detail != 0;
  c.found = (c.detail ? C_cel_gtdtinf(1, c.element.elem, &c.info, nullptr)
                      : C_cel_gtavinf(1, c.element.elem, &c.info, nullptr)) == 0;
  return c;
}
void mode_store_cell(const ModeCell& c) {
  if (!c.found) return;
  if (c.detail) C_cel_addtinf(1, c.element.elem, &c.info);
  else C_cel_adavinf(1, c.element.elem, &c.info);
}

// The headers of a nesting list (type 4) of a root, with their levels;
// list 0 is cleared after it.
struct ModeNode {
  int32_t header;
  int32_t level;
};
// Copies the list into `out`, so the caller can build further nestings in the same work list while
// keeping this one. On failure `out` is empty, and the work list is cleared either way.
bool mode_nesting(const ElemPtr& root, std::vector<ModeNode>* out) {
  out->clear();
  int32_t rc = C_parts_gtnestpa(4, kModeList, &root, 0);
  for (auto* n = static_cast<WorkNode*>(C_parts_gethead(kModeList)); rc == PARTS_OK && n && n->element != 0;
       n = n->forward)
    out->push_back(ModeNode{n->element, n->level});
  C_parts_clrarea(1 << kModeList);
  return rc == PARTS_OK;
}

// The level is split over two one-byte fields: 300 (0x12C) is stored as 1 and 44. Bits above the
// low 16 are dropped.
void mode_set_level(const ElemPtr& part, int32_t level) {
  C_mgrpl_chghend1(&part, (level >> 8) & 0xFF);
  C_mgrpl_chghend2(&part, level & 0xFF);
}

// The active-part highlight of every view and detail in part mode.
void mode_highlight(bool on) {
  int32_t model = MD.current_instance;
  for_each_cell(model, [&](const ElemPtr&, bool, CelInfo& info) {
    ElemPtr part{model, info.part};
    // Cells out of part mode, without a part or with a pointer that no longer holds are passed
    // over. The answer is false in all cases, so for_each_cell writes nothing back.
    if (!(info.flags & kPartsCellPartMode) || info.part == 0 || !valid(part)) return false;
    if (on) C_mgrpl_sho(kModeHighlightOn, &part);
    else C_disp_bright(1, &part);
    return false;
  });
}

void mode_expose(const ElemPtr& g, int32_t code) {
  if (g.elem != 0) SSR_mlsr_ModelExpose(g.model, code);
}

// The shared-use rule of an activation: the new part must lie in the
// nesting of another use of the previous part, at a level that the
// previous part's own nesting has.  The position (the index in that use's
// nesting) and the use, or false for a refusal.
bool mode_shared_position(const ElemPtr& part, const ElemPtr& previous, int32_t* index, ElemPtr* use) {
  ElemPtr header = header_of(part), prev_header = header_of(previous), set{0, 0};
  if (C_mgqry_getpar(&prev_header, 1, 0, &set) < 1 || set.elem == 0) return false;
  std::vector<ModeNode> nodes;
  int32_t level = -1;
  // A level of -1 means not found yet. The loop ends at the first use whose nesting holds the new
  // part, or when the set has no further member.
  for (int32_t i = 0; level < 0; ++i) {
    ElemPtr member{0, 0};
    if (C_meqry_getmem(&set, 1, i, &member) < 1 || member.elem == 0) break;
    if (same(member, prev_header) || !mode_nesting(member, &nodes)) continue;
    for (size_t k = 0; k < nodes.size(); ++k) {
      if (nodes[k].header != header.elem) continue;
      level = nodes[k].level;
      *index = static_cast<int32_t>(k);
      *use = member;
      break;
    }
  }
  // The node vector is reused for the previous part's own nesting; index, use and level are all
  // that is kept of the other one.
  if (level < 0 || !mode_nesting(prev_header, &nodes)) return false;
  for (const ModeNode& n : nodes)
    if (n.level == level) return true;
  return false;
}

// Leaves part mode around a redraw: shared by C_parts_exitpmod and
// C_parts_reflectp.
void mode_leave(const ElemPtr& part, int32_t saved, bool redraw) {
  if (part.elem != 0) {
    C_parts_chparmpa(&part);
    C_parts_sharedpa(1, 1, &part);
  }
  ElemPtr g{0, 0};
  C_meqry_grdptr(2, &g);
  if (redraw) mode_expose(g, kModeExposeBefore);
  C_mltmi_micrnt(saved);
  // Must come before C_parts_rmpartmd, which clears the part mode flag of the current cell:
  // mode_highlight passes over cells without that flag, and the part would stay highlighted.
  mode_highlight(false);
  C_parts_rmpartmd(1);
  int32_t status = 0;
  if (part.elem != 0 && valid(part) && C_parts_ckdoersp(&part) == 1) C_mgers_erasee(&part, &status);
  if (redraw) mode_expose(g, kModeExposeAfter);
}

}  // namespace

extern "C" {

int32_t parts_copy_drm_location() {
  struct Copy {
    int32_t item, value;
  };
  constexpr Copy kCopies[] = {{3, 1}, {4, 2}, {5, 3}, {6, 4}, {7, 17}, {8, 18}, {9, 19}};
  char buffer[kModeCopyBuffer];
  for (const Copy& c : kCopies) {
    // Cleared for each item, so that a shorter text or none does not carry over the end of the
    // previous one.
    std::memset(buffer, 0, sizeof buffer);
    C_parts_gtdrmcm(c.item, buffer);
    C_parts_paglval(21, c.value, buffer);
  }
  return PARTS_OK;
}

int32_t C_parts_initsysr(int32_t kind) {
  switch (kind) {
    case 1: {
      int32_t rc = C_parts_readsysf();
      // A missing file keeps its own code for the caller, while any other failure is folded into
      // PARTS_SYSF_UNUSABLE.
      if (rc != PARTS_OK && rc != PARTS_SYSF_NO_FILE) rc = PARTS_SYSF_UNUSABLE;
      // Tested whatever the read gave, and the check's outcome does not change the code returned.
      if (C_parts_gtsysflg() & kModeSysfileVolumeFlag) {
        uint8_t volume[4] = {};
        C_parts_paglval(31, 14, volume);
        int32_t id = 0;
        // The four bytes are taken as an integer in the machine's own byte order; the copy avoids
        // reading a byte array through an integer pointer.
        std::memcpy(&id, volume, sizeof id);
        C_parts_ckdwgvol(kModeStartupVolumeCheck, id);
      }
      return rc;
    }
    case 2:
      parts_copy_drm_location();
      C_parts_stinitfl(1);
      PARTS_POP_clear_wininfo();
      return PARTS_OK;
    case 3:
      return parts_copy_drm_location();
    default:
      return PARTS_OK;
  }
}

int32_t C_parts_paatnkey(int32_t mask) {
  // Both conditions are needed: in language 1 a mask of 5 gains the double-byte flag, while a mask
  // of 1 comes back unchanged.
  return (mask & 4) && NLS_code_getlang() == 1 ? mask | kPartsDoubleByteKeyin : mask;
}

// Answers 1 only for a part that holds nothing: no counting member, no id or suffix, no
// description and no contour. Callers erase the part on 1, so an element that fails the part check
// gives 0.
int32_t C_parts_ckdoersp(const ElemPtr* part) {
  ElemPtr header{0, 0};
  if (C_parts_ckpaptr(part, &header) != PARTS_OK) return 0;
  {
    // The inner block ends the saved traversal state before the id, description and contour are
    // queried.
    TraversalState traversal;
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
    C_meqry_stnexte(&header);
    ElemPtr at{0, 0}, next{0, 0};
    bool members = false;
    while (!members && C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      // The origin element every header keeps is no member that counts.
      bool origin = C_mgqry_getgt(&next) == PARTS_TYPE_ORIGIN && C_mgqry_getsgt(&next) == 0;
      // The part element itself does not count either. One counting member settles the answer and
      // stops the walk.
      members = !origin && !same(next, *part);
      at = next;
    }
    // Reset before the early return below, so that a part with members does not leave its header
    // as the start element.
    C_meqry_stnexte(nullptr);
    if (members) return 0;
  }
  PartId id{};
  // An id that cannot be read is treated like a blank one and does not keep the part; the
  // description below is handled the same way.
  if (C_parts_gtpartid(3, part, &id) == PARTS_OK && C_parts_spaceid(3, id) == 0) return 0;
  PartDesc desc;
  if (C_parts_gtdesc(2, part, &desc) == PARTS_OK && parts_desc_isblank(desc) == 0) return 0;
  ElemPtr contour{0, 0};
  if (C_meqry_gtcntptr(&header, &contour) == 0 && contour.elem != 0) return 0;
  return 1;
}

// Mode 1 ends part mode in the current cell and resets the current part, mode 2 does the reset
// alone, and other modes change nothing.
int32_t C_parts_rmpartmd(int32_t mode) {
  if (mode == 1) {
    C_parts_stpartsm(0);
    ModeCell cell = mode_cell();
    cell.info.flags &= ~kPartsCellPartMode;
    mode_store_cell(cell);
  }
  if (mode == 1 || mode == 2) {
    const ElemPtr none{0, 0};
    C_mgoper_setmcurp(&none, MD.current_instance);
  }
  return PARTS_OK;
}

int32_t C_parts_ckattn(int32_t mask, int32_t attention) {
  // Attention n is expected when bit n - 1 of the mask is set, for 1, 3 and 5. With mask 5,
  // attention 3 passes and attention 5 marks the cell; C_parts_stactive later reads that mark and
  // clears it.
  bool expected = ((mask & 1) && attention == 1) || ((mask & 4) && attention == 3) ||
                  ((mask & 0x10) && attention == 5);
  if (expected) return PARTS_OK;
  ModeCell cell = mode_cell();
  cell.info.flags |= kPartsCellAttention;
  mode_store_cell(cell);
  return PARTS_OK;
}

int32_t C_parts_stactive(int32_t mode, const ElemPtr* part_in) {
  // A copy, because the part to activate may be replaced below by its counterpart in a refilled
  // use.
  ElemPtr part = *part_in;
  if (C_parts_ckpaclas(&part) != PART_CLASS_OWN) return PARTS_BAD_POINTER;
  int32_t in_view = 0;
  int32_t rc = C_parts_ckpcurvd(&part, &in_view);
  if (rc != PARTS_OK) return rc;
  if (in_view != 1) return PARTS_BAD_POINTER;

  ElemPtr previous{0, 0};
  C_parts_gtactpa(&previous);
  bool attention = (mode_cell().info.flags & kPartsCellAttention) != 0;
  // Taken before the cell flag and the mode are set further down; read after them, it could not
  // tell entering part mode from changing the active part.
  bool was_part_mode = C_parts_ckpartmd(1, MD.active_instance) != 0;
  if (was_part_mode && previous.elem != 0) {
    C_parts_chparmpa(&previous);
    int32_t index = -1;
    ElemPtr use{0, 0};
    // The position rule applies when two different parts are both shared. In other cases index and
    // use stay unset and are not read.
    bool shared = C_parts_ckshared(&part) == 1 && C_parts_ckshared(&previous) == 1 && !same(part, previous);
    if (shared && !mode_shared_position(part, previous, &index, &use)) return PARTS_PICK_13;
    C_mgqry_update(1);
    if (attention) {
      C_parts_sharedpa(mode, 2, &previous);
      if (shared) {
        // The use was filled again: the part at the same place of its
        // nesting is the one to activate.
        std::vector<ModeNode> nodes;
        // The refilled nesting may be shorter than before, hence the bound. If the place is gone
        // or has no part element, the part passed in is kept.
        if (mode_nesting(use, &nodes) && index < static_cast<int32_t>(nodes.size())) {
          ElemPtr found = element_of(ElemPtr{use.model, nodes[static_cast<size_t>(index)].header});
          if (found.elem != 0) part = found;
        }
      }
      // The cell is read afresh after the shared update, and the mark is cleared so that the next
      // activation does not act on it again.
      ModeCell cell = mode_cell();
      cell.info.flags &= ~kPartsCellAttention;
      mode_store_cell(cell);
    }
  }
  // These two refusals come after the substitution, so they judge the part that will really be
  // activated.
  if (C_mgqry_gethlw(&part) != 0) return PARTS_PICK_16;
  if (C_parts_chkshopa(&part) != 1) return PARTS_PICK_15;

  // Levels: 0 for every part of the view, then 1, 2 ... down the new part.
  std::vector<ModeNode> nodes;
  if (mode_nesting(current_view_or_detail(), &nodes)) {
    for (const ModeNode& n : nodes) {
      ElemPtr e = element_of(ElemPtr{part.model, n.header});
      if (e.elem != 0) mode_set_level(e, 0);
    }
  }
  ElemPtr header = header_of(part);
  // Has to follow the reset to 0, which also covers these parts when they lie in the view. The
  // numbers follow the list order and not the nesting depth: three nodes get 1, 2 and 3 even if
  // two of them are at the same depth.
  if (mode_nesting(header, &nodes)) {
    int32_t level = 1;
    for (const ModeNode& n : nodes) {
      ElemPtr e = element_of(ElemPtr{part.model, n.header});
      if (e.elem != 0) mode_set_level(e, level++);
    }
  }

  ElemPtr g{0, 0};
  C_meqry_grdptr(2, &g);
  if (mode == 1) mode_expose(g, kModeExposeBefore);
  // mode_cell works on the current instance, so the part's own instance is made current before its
  // cell is marked.
  C_mltmi_micrnt(part.model);
  ModeCell cell = mode_cell();
  cell.info.flags |= kPartsCellPartMode;
  cell.info.part = part.elem;
  mode_store_cell(cell);

  C_mgoper_setmcurp(&header, part.model);
  C_parts_stpartsm(1);
  C_mltmi_micrnt(MD.active_instance);
  MODEL.current_part = C_mgqry_getmcurp(MD.active_instance);
  C_parts_setphcol();
  // A change of active part redraws just the previous and the new part. Entering part mode
  // highlights all cells and redraws everything in mode 1. Changing the part in another mode does
  // neither.
  if (was_part_mode && mode == 1) {
    int32_t status = 0;
    if (previous.elem != 0 && valid(previous)) {
      C_disp_bright(1, &previous);
      SSR_ssr_ssr(5, 1, &previous, &status);
    }
    C_disp_bright(2, &part);
    SSR_ssr_ssr(5, 1, &part, &status);
    C_mgrpl_sho(1, &part);
  } else if (!was_part_mode) {
    mode_highlight(true);
    if (mode == 1) C_parts_wdwssr(kModeRedrawAll);
  }
  int32_t status = 0;
  // Erased only now that the cell and the current part name the new part. The comparison keeps a
  // part that is activated again while still empty.
  if (previous.elem != 0 && !same(previous, part) && valid(previous) && C_parts_ckdoersp(&previous) == 1)
    C_mgers_erasee(&previous, &status);
  if (mode == 1) mode_expose(g, kModeExposeAfter);
  // The part's instance stays current on return; a caller that needs its former one sets it back,
  // as C_parts_reflectp does.
  C_mltmi_micrnt(part.model);
  C_parts_msgactid(21, &part);
  return PARTS_OK;
}

int32_t C_parts_exitpmod() {
  int32_t saved = MD.current_instance;
  ElemPtr part{0, 0};
  C_parts_gtactpa(&part);
  // Done while the active part is still known and part mode is on; mode_leave may erase the part.
  if (part.elem != 0) parts_isolate_display(3, &part);
  PARTSC2.nested_highlight_off = 1;
  PARTSC2.isolated_display_off = 1;
  C_parts_chngmenu(5);
  mode_leave(part, saved, true);
  C_mltmi_micrnt(saved);
  DLM_msg_clrlin(kModeMessageLine);
  C_parts_wdwssr(kModeRedrawAll);
  C_mltmi_micrnt(saved);
  return C_mltmi_micrnt(saved);
}

// Moment 11 leaves part mode and remembers the active part, moment 21 activates it again, and any
// other moment forgets it without touching the display.
int32_t C_parts_reflectp(int32_t moment, int32_t redraw) {
  if (moment == 11) {
    // A second moment 11 keeps what the first one remembered, so nested calls do not overwrite the
    // part.
    if (g_mode_remembering) return PARTS_OK;
    g_mode_remembered = ElemPtr{0, 0};
    // Outside part mode nothing is remembered and the flag stays false, so the matching moment 21
    // does nothing.
    if (C_parts_ckpartmd(1, MD.active_instance) == 0) return PARTS_OK;
    g_mode_saved_current = MD.current_instance;
    C_parts_gtactpa(&g_mode_remembered);
    mode_leave(g_mode_remembered, g_mode_saved_current, redraw != 0);
    if (redraw) C_parts_wdwssr(kModeRedrawAll);
    g_mode_remembering = true;
    C_mltmi_micrnt(g_mode_saved_current);
    return PARTS_OK;
  }
  if (moment == 21) {
    if (!g_mode_remembering) return PARTS_OK;
    g_mode_remembering = false;
    ElemPtr part = g_mode_remembered;
    g_mode_remembered = ElemPtr{0, 0};
    // The part may be gone by now, since mode_leave erases an empty one and the model may have
    // changed between the two moments.
    if (part.elem == 0 || !valid(part)) return PARTS_OK;
    C_parts_stactive(1, &part);
    // C_parts_stactive can leave the part's instance current, so the one saved at moment 11 is put
    // back.
    C_mltmi_micrnt(g_mode_saved_current);
    return PARTS_OK;
  }
  g_mode_remembering = false;
  g_mode_remembered = ElemPtr{0, 0};
  return PARTS_OK;
}

}  // extern "C"
