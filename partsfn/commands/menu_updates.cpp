// Menu enabling, the menu bar, the display options of the menus and the
// busy indicator.
#include "partsfn/commands/menu_updates.h"

#include "partsfn/commands/menu_loop.h"
#include "partsfn/display/window_records.h"
#include "partsfn/model/active_part.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_mode.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// The model instance the menu-bar update saw last.
int32_t menus_instance_seen = 0;

constexpr int32_t kMenuBarPartsGroup = 128;
// It goes to DLM_menu_enabled unchanged as the item, so one table entry switches a whole row, as
// {1, 2, kAllItems, kSubmode} does for row 2 of menu 1.
constexpr int32_t kAllItems = -2;

// System flags of the parts system file that gate items.
constexpr int32_t kSysLibrarySettings = 0x20;
constexpr int32_t kSysFiling = 0x40;
constexpr int32_t kSysLibraryDrawings = 0x80;
constexpr int32_t kSysBom = 0x2000;

// What decides whether an item is enabled.
enum MenuRule {
  kPartsExist,
  kFilingAllowed,  // parts exist, not part sub-mode, flag 0x40, the drawing manager lets parts be filed
  kBomSection,
  kSubmode,
  kOwnInView,
  kPartMode,
  kPartModeOrOwn,
  kLibrarySettings,
  kLibraryDrawings,
  kActiveContour,
  kFileRow2Item2,  // row 2 of the current menu has item 2 chosen
  kNever,
};

struct MenuItemRule {
  int32_t menu, row, item;
  MenuRule rule;
};

// Items not listed here are left as they are by C_parts_dsblmenu. A menu that gets its first entry
// must also go into kEnabledMenus.
constexpr MenuItemRule kMenuItems[] = {
    {1, 1, 2, kFilingAllowed},   {1, 1, 3, kPartsExist},        {1, 1, 4, kBomSection},
    {1, 2, kAllItems, kSubmode}, {1, 24, kAllItems, kSubmode},  {2, 1, 2, kOwnInView},
    {2, 1, 3, kOwnInView},       {2, 1, 6, kPartMode},          {2, 24, 1, kSubmode},
    {3, 3, 1, kLibrarySettings}, {4, 3, 1, kLibrarySettings},   {6, 2, 1, kPartModeOrOwn},
    {6, 3, 1, kNever},           {7, 2, 2, kPartsExist},        {7, 2, 3, kLibraryDrawings},
    {11, 2, 2, kActiveContour},  {14, 3, kAllItems, kFileRow2Item2}, {14, 4, kAllItems, kNever},
    {15, 2, 1, kLibraryDrawings}, {15, 3, kAllItems, kNever},   {18, 1, 4, kPartsExist},
    {23, 4, 1, kPartsExist},     {23, 4, 2, kPartsExist},
};

// The menus that have entries in kMenuItems. A menu missing here gets its rules applied only by a
// call with menu 0, because a call for that menu alone returns before the table is read.
constexpr int32_t kEnabledMenus[] = {1, 2, 3, 4, 6, 7, 11, 14, 15, 18, 23};

bool menus_rule_holds(MenuRule rule, const PartsPassState& s, int32_t flags) {
  switch (rule) {
    case kPartsExist: return s.parts_exist;
    case kFilingAllowed: return s.parts_exist && !s.part_submode && (flags & kSysFiling) && C_drm_cfgsys() == 0;
    case kBomSection: return flags & kSysBom;
    case kSubmode: return s.part_submode;
    case kOwnInView: return s.own_parts_in_view;
    case kPartMode: return s.part_mode;
    case kPartModeOrOwn: return s.part_mode || s.own_parts_in_view;
    case kLibrarySettings: return flags & kSysLibrarySettings;
    case kLibraryDrawings: return flags & kSysLibraryDrawings;
    // Two lookups in a row: the header of the active part, then the contour of that header. A
    // failed call or an element of 0 at either one disables the item.
    case kActiveContour: {
      ElemPtr header{0, 0}, contour{0, 0};
      if (C_parts_gtactph(&header) != 0 || header.elem == 0) return false;
      return C_meqry_gtcntptr(&header, &contour) == 0 && contour.elem != 0;
    }
    case kFileRow2Item2: return DLM_menu_query(2) == 2;
    case kNever: return false;
  }
  return false;
}

// The state is read from the model on each call and not kept, so a caller sees the parts as they
// are now. The view pointer has to be fetched first, since C_parts_postproc works from it.
PartsPassState menus_pass_state() {
  ElemPtr view{0, 0};
  C_parts_getvdp(&view);
  PartsPassState s{};
  C_parts_postproc(&view, &s.parts_exist, &s.own_parts_in_view, &s.part_submode, &s.part_mode);
  return s;
}

// Whether the busy indicator of a kind shows for the second argument, and
// the switch word of the kind (null for no kind).
const int32_t* busy_switch(int32_t kind) {
  // Eight kinds share five words, so one word can silence several: a 0 in w[4] stops the indicator
  // for kinds 20, 30 and 80 together, and a 0 in w[3] for 60 and 70.
  const int32_t* w = PARTSCOM.busy_switches;
  switch (kind) {
    case PARTS_BUSY_WINDOW: return &w[0];
    case PARTS_BUSY_LIBRARY_PLACE: return &w[1];
    case PARTS_BUSY_PART_FILE: return &w[2];
    case PARTS_BUSY_LIBRARY_UPDATE:
    case PARTS_BUSY_REFERENCE_REBUILD: return &w[3];
    case PARTS_BUSY_DRAWING_CALL:
    case PARTS_BUSY_DRAWING_FILE:
    case PARTS_BUSY_APPLICATION_DATA: return &w[4];
    default: return nullptr;
  }
}

// The meaning of when depends on the kind. With 1, kinds 10, 40, 50, 60 and 70 show; with 0, only
// 20 and 80 do; with 3, kinds 10, 20, 30, 40, 50 and 80 do.
bool busy_shows(int32_t kind, int32_t when) {
  switch (kind) {
    case PARTS_BUSY_WINDOW:
    case PARTS_BUSY_LIBRARY_PLACE:
    case PARTS_BUSY_PART_FILE: return when != 0;
    case PARTS_BUSY_DRAWING_CALL:
    case PARTS_BUSY_APPLICATION_DATA: return when != 1;
    case PARTS_BUSY_DRAWING_FILE: return when == 3 || when == 4;
    case PARTS_BUSY_LIBRARY_UPDATE:
    case PARTS_BUSY_REFERENCE_REBUILD: return when == 1;
    default: return false;
  }
}

}  // namespace

extern "C" {

int32_t C_parts_dsblmbar(void) {
  // The work below runs on the active instance; the caller's own is set again just before the
  // return, so an early return added in between would leave the wrong one current.
  const int32_t kept = MD.current_instance;
  C_mltmi_micrnt(MD.active_instance);
  if (C_parts_gtinitfl() == 0) {
    C_parts_initsysr(3);
    C_parts_stinitfl(1);
  }
  // Compared after the switch above, so this is the active instance and not the caller's.
  if (MD.current_instance != menus_instance_seen) {
    menus_instance_seen = MD.current_instance;
    PARTS_POP_clear_log();
  }
  C_mltmi_mistrv(1);
  C_mltmi_mitrvs(1, 0, 1);
  PartsPassState s = menus_pass_state();
  C_parts_chngmenu(1);
  // Must come before C_parts_chngmenu(5), which shows these two words as chosen items. In part
  // sub-mode they keep the values they had.
  if (!s.part_submode) {
    PARTSC2.nested_highlight_off = 1;
    PARTSC2.isolated_display_off = 1;
  }
  C_parts_chngmenu(5);
  if (s.parts_exist) {
    // The whole group is set first and single items are changed after it: 33 to 37 when the view
    // has no own parts, 38 outside part sub-mode. Item 32 follows the group alone.
    C_mnbar_utatchg(1, kMenuBarPartsGroup);
    if (!s.own_parts_in_view)
      for (int32_t item = 33; item <= 37; ++item) DLM_mbar_atchange(item, 1, 0);
    if (!s.part_submode) DLM_mbar_atchange(38, 1, 0);
  } else {
    C_mnbar_utatchg(0, kMenuBarPartsGroup);
  }
  C_mnbar_chkovly();
  C_mnbar_chkorgn();
  C_mnbar_chkview();
  C_mltmi_mistrv(2);
  C_mltmi_micrnt(kept);
  return 0;
}

// The menu bar is brought up to date for whatever menu is given, even one without rules. Menu 0
// applies the rules of all the menus in the table.
int32_t C_parts_dsblmenu(int32_t menu) {
  C_parts_dsblmbar();
  bool listed = menu == 0;
  for (int32_t m : kEnabledMenus) listed = listed || m == menu;
  if (!listed) return 0;
  PartsPassState s = menus_pass_state();
  int32_t flags = C_parts_gtsysflg();
  for (const MenuItemRule& r : kMenuItems) {
    if (menu != 0 && r.menu != menu) continue;
    DLM_menu_enabled(menus_rule_holds(r.rule, s, flags) ? 1 : 0, r.menu, r.row, r.item);
  }
  return 0;
}

int32_t C_parts_graymenu(int32_t op, int32_t row, int32_t item) {
  if (op == 21) DLM_menu_enabled(0, -1, row, item);
  else if (op == 11) DLM_menu_enabled(1, -1, row, item);
  return 0;
}

int32_t C_parts_chngmenu(int32_t menu) {
  if (menu == 0 || menu == 1) DLM_menu_change(1, 2, PARTSC2.part_colour != 0 ? 2 : 1);
  if (menu == 0 || menu == 5) {
    // These words are set when the display is off, so the choice is reversed against part_colour
    // above: 1 chooses item 1 and 0 chooses item 2.
    DLM_menu_change(5, 4, PARTSC2.nested_highlight_off != 0 ? 1 : 2);
    DLM_menu_change(5, 5, PARTSC2.isolated_display_off != 0 ? 1 : 2);
  }
  return 0;
}

int32_t C_parts_busycurs(int32_t kind, int32_t when, int32_t op) {
  if (C_parts_gtmodbat() != 0 || (op != 21 && op != 11)) return 0;
  const int32_t* on = busy_switch(kind);
  // The same test holds for op 11, so the indicator is taken down only by a call whose kind and
  // when would also show it: op 11 for kind 60 with when 0 returns here.
  if (!on || *on == 0 || !busy_shows(kind, when)) return 0;
  DLM_attn_busy(op == 21 ? 1 : 0);
  return 0;
}

}  // extern "C"
