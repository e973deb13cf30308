// The position input that point-taking steps call right after an
// attention: what the operator gave, as a point, a number or a status.
#include "draftfn/frame/drafting_calls.h"

extern "C" void C_fkut_attnpos(int32_t mode, int32_t attention, double* point, double* value,
                               int32_t* status) {
  // A step that stops an input by itself passes a menu pick in mode 1:
  // nothing is read and nobody waits.
  if (mode == 1 && attention == DLM_ATTN_MENU) {
    *status = FKUT_POS_MENU;
    return;
  }
  switch (attention) {
    case DLM_ATTN_POSITION: {
      double at[2];
      if (DLM_attn_ind(at) != 0) {
        *status = FKUT_POS_NOTHING;
        return;
      }
      point[0] = at[0];
      point[1] = at[1];
      *status = FKUT_POS_POINT;
      return;
    }
    case DLM_ATTN_KEYIN: {
      double keyed[2] = {0.0, 0.0};
      int32_t n = 0;
      DLM_attn_keydbl(2, &n, keyed);
      if (n == 2) {
        // A point keyed in the current view's axis.
        double axis[5];
        C_meqry_getax(nullptr, axis);
        C_geom_t2dpt(1, axis, keyed, point);
        *status = FKUT_POS_POINT;
      } else if (n == 1) {
        *value = keyed[0];
        *status = FKUT_POS_VALUE;
      } else {
        *status = FKUT_POS_NOTHING;
      }
      return;
    }
    case DLM_ATTN_PICK: *status = FKUT_POS_PICK; return;
    case DLM_ATTN_REPLY: *status = FKUT_POS_BACK; return;
    case DLM_ATTN_MENU: *status = FKUT_POS_MENU; return;
    case DLM_ATTN_END: *status = FKUT_POS_END; return;
    default: *status = FKUT_POS_NOTHING; return;
  }
}
