// Block 2, lines: the entry, its item table and the sub-menu choices it
// keeps in FKLCMN.
#include "draftfn/frame/family_loops.h"

namespace {

// Selects a sub-menu, greys its item 4 first where the item asks for it,
// and reads the choice of a group.
int32_t line_choice(int32_t menu, bool grey_item4, int32_t group) {
  DLM_menu_setid(menu);
  if (grey_item4) DLM_menu_enabled(0, menu, 4, -2);
  return DLM_menu_query(group);
}

// The extent of items 1 to 5: with nothing chosen the first extent is
// taken and shown chosen.
int32_t line_extent(int32_t menu, bool grey_item4) {
  int32_t choice = line_choice(menu, grey_item4, 2);
  if (choice == 0) {
    choice = 1;
    DLM_menu_change(menu, 2, choice);
  }
  return FKLCMN.extent = choice;
}

int32_t line_dispatch(int32_t item) {
  switch (item) {
    case 1: return C_fklc_horline(line_extent(2, true));
    case 2: return C_fklc_verline(line_extent(3, true));
    case 3: return C_fklc_parline(line_extent(4, false));
    case 4: return C_fklc_perline(line_extent(5, false));
    case 5: return C_fklc_angline(line_extent(6, false));
    case 6: {
      int32_t choice = FKLCMN.item6_choice = line_choice(7, true, 3);
      return choice == 3 ? C_fklc_extline() : C_fklc_tanline(choice);
    }
    case 7: return C_fklc_polylin();
    case 8:
      FKLCMN.circle_given = line_choice(9, false, 5);
      FKLCMN.rounding = DLM_menu_query(6);
      return C_fklc_polygon();
    case 9: return C_fklc_rectang(FKLCMN.item9_choice = line_choice(10, true, 7));
    case 10: return C_fklc_divline(FKLCMN.item10_choice = line_choice(11, false, 8));
    default: return 0;
  }
}

}  // namespace

extern "C" int32_t C_fklc_mainlc(void) { return draftfn_frame::line_loop(line_dispatch); }
