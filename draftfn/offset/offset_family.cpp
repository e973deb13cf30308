// Block 10, offset: the entry reads its two menus into FKOSMN and FKOSCM
// and runs the single-element offset or the chain selection until one of
// them leaves.  The kernels look at FKOSCM's active word while it runs.
#include "draftfn/offset/offset_routines.h"

namespace {

constexpr int32_t kOptionMenu = 2;

// Reads the menus into the family's commons.  A mode that the menu does
// not give yet is taken as the single-element offset and shown chosen.
void read_menus() {
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  DLM_menu_setid(1);
  FKOSMN.menu1_item = DLM_menu_query(1);
  if (FKOSMN.menu1_item == 0) {
    FKOSMN.menu1_item = 1;
    DLM_menu_change(1, 1, 1);
  }
  DLM_menu_setid(kOptionMenu);
  FKOSMN.mode = DLM_menu_query(1);
  if (FKOSMN.mode == 0) {
    FKOSMN.mode = 1;
    DLM_menu_change(kOptionMenu, 1, 1);
  }
  FKOSMN.side_choice = DLM_menu_query(2);
  FKOSMN.repeat_choice = DLM_menu_query(3);
  FKOSCM.attribute_copy = DLM_menu_query(4) == 2 ? 1 : 0;
  if (FKOSCM.attribute_copy == 1) {
    DLM_menu_enabled(0, kOptionMenu, 5, -2);
  } else {
    DLM_menu_enabled(1, kOptionMenu, 5, -2);
    FKOSCM.header_copy = DLM_menu_query(5) == 1 ? 1 : 0;
  }
}

}  // namespace

extern "C" int32_t C_fkos_mainos(void) {
  DLM_menu_setblock(fkos::kBlock);
  DLM_msg_setblock(fkos::kBlock);
  bool start = true;
  for (;;) {
    if (start) {
      C_mltmi_mitrvs(2, 0, 1);
      FKOSCM.active = 1;
      if (FKOPTS.ellipse_option != 0) FKOSC2.ellipse_switch = 1;
      start = false;
    }
    read_menus();
    int32_t r = 0;
    if (FKOSMN.mode == 1) {
      r = fkos_offset_cmd();
    } else if (FKOSMN.mode == 2) {
      r = fkos_chain_select();
    } else {
      // A mode this family does not know: wait for a menu pick or the end
      // rather than reading the same menus again at once.
      DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, &r);
      r = r == DLM_ATTN_MENU ? fkos::kReread : fkos::kLeave;
    }
    if (r == fkos::kReread) continue;
    if (r != fkos::kMenuPick) break;
    int32_t menu = 0, item = 0;
    DLM_attn_mnuslt(&menu, &item);
    if (menu == -1 || menu == 0) start = true;
  }
  FKOSC2.ellipse_switch = 0;
  FKOSCM.active = 0;
  DLM_menu_endblock(fkos::kBlock);
  DLM_msg_endblock(fkos::kBlock);
  return 1;
}
