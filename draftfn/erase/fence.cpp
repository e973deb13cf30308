// Block 19, group 3 item 5: the current set from a rectangular fence, by
// dragging or from single picks, then erased or its overlapping lines
// merged.  Menu 2 steers it: group 1 the way (1 inside, 2 outside, 3 drag,
// 4 single picks), group 2 the action (1 erase, 2 merge), group 3 item 1
// whole elements only.  The fence is a point-sequence element kept in
// FKCMCM with its data.
#include <cmath>
#include <vector>

#include "draftfn/erase/erase_commands.h"
#include "draftfn/erase/region_test.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

using namespace draftfn_erase;  // NOLINT: the family's own helpers

constexpr int32_t kFenceFirstCorner = 34;
constexpr int32_t kFenceSecondCorner = 35;
constexpr int32_t kFenceAdjustCorner = 36;
constexpr int32_t kFenceNoPosition = 999;
constexpr int32_t kMaskFence = 0x8000003;   // pick, position, menu, end
constexpr int32_t kMaskFenceConfirm = 0x800000b;  // pick, position, reply
constexpr int32_t kMaskFenceAck = 0x200000;
constexpr int32_t kFenceRefused = 30;
constexpr int32_t kFenceTaken = 42;

// The fence's corners and how the third and fourth positions move them.
struct FenceInput {
  int32_t phase = 0;
  int32_t moving = 0;  // the corner that moves: 0 the first, 1 the second
  double anchor[2] = {0.0, 0.0};
};

double* fence_corner(int32_t which) { return which == 0 ? &FKCMCM.data[4] : &FKCMCM.data[8]; }

// The rectangle from its two opposite corners: C1, (C1.x, C2.y), C2,
// (C2.x, C1.y), C1 again; then into the fence element and on the display.
void fence_rebuild() {
  double* d = FKCMCM.data;
  const double c1[2] = {d[4], d[5]}, c2[2] = {d[8], d[9]};
  const double pts[5][2] = {{c1[0], c1[1]}, {c1[0], c2[1]}, {c2[0], c2[1]}, {c2[0], c1[1]}, {c1[0], c1[1]}};
  for (int32_t i = 0; i < 5; ++i) C_geom_v2sto(pts[i], &d[4 + 2 * i]);
  d[2] = 4.0;
  d[3] = 1.0;
  FKCMCM.points = 5;
  if (FKCMCM.fence.elem != 0) {
    C_mgrpl_replce(&FKCMCM.fence, 46, 0, d);
    C_mgrpl_sho(1, &FKCMCM.fence);
  }
}

// Takes the fence off the display when it has been drawn.
void fence_unshow(int32_t shown) {
  if (FKCMCM.points > 1 && shown == 0 && FKCMCM.fence.elem != 0) {
    int32_t st = 0;
    SSR_ssr_ssr(5, 1, &FKCMCM.fence, &st);
  }
}

void fence_reset(int32_t shown) {
  fence_unshow(shown);
  C_fkut_cmprst();
}

// The fence's prompts are shown on a cleared line 2.
int32_t fence_wait(int32_t message, int32_t mask) {
  DLM_msg_clrlin(2);
  return ask(message, mask);
}

// The wait for a fence position, with the instance traversal of the view.
int32_t fence_wait_position(int32_t message) {
  DLM_msg_clrlin(2);
  return view_ask(message, kMaskFence);
}

// The types of the model's structure (views, tables, groups, constraint
// sets), which no fence takes.
bool fence_structure(int32_t type) {
  return type == 2000 || (type >= 3001 && type <= 3012) || type == 3017 || (type >= 3030 && type <= 3032);
}

// Whether an element of the drawing is one the fence may take: ordinary
// elements, and compounds (dimensions, compound texts) as a whole, their
// members being held.
bool fence_candidate(const ElemPtr& e, const Header& h, bool whole) {
  if (h.type == 0 || fence_structure(h.type)) return false;
  if (h.third != 1 && !is_dimension_like(h.type)) return false;
  if (e.model == FKCMCM.fence.model && e.elem == FKCMCM.fence.elem) return false;
  if (whole && h.type == 1 && h.sub >= 1 && h.sub <= 3) return false;
  return C_mgcur_elmstt(&e) == 0;
}

// Takes the elements on the fence's side (296: 1 inside, 0 outside) into
// the current set; whole elements only when group 3 of menu 2 says so,
// else every element with a part on that side.  Without a polygon no
// element is inside and every element is outside.
void fence_take(const draftfn_region::Polygon& polygon) {
  const bool whole = DLM_menu_query(3) == 1;
  const bool inside = FKCMCM.side == 1;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
  ElemPtr at{0, 0}, e{};
  while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
    at = e;
    const Header h = header_of(e);
    if (!fence_candidate(e, h, whole)) continue;
    bool take = false;
    if (whole) {
      take = inside ? draftfn_region::element_in(polygon, e) == 1 : draftfn_region::element_out(polygon, e) == 1;
    } else {
      take = inside ? draftfn_region::element_out(polygon, e) == 0 : draftfn_region::element_in(polygon, e) == 0;
    }
    if (!take || C_mgcur_memflg(&e) == 1) continue;
    show_pair(e, h.type, 2, 7);
    C_mgcur_take(0, &e, h.type);
  }
  C_mgoper_rsttrv(2);
}

// Toggles a picked element in or out of the set, shown as taken or not.
void fence_toggle(const ElemPtr& e) {
  if (C_mgcur_toggle(&e) == 0) {
    C_mgcur_mrkin(&e);
    C_disp_bright(2, &e);
    return;
  }
  C_mgcur_mrkout(&e);
  C_disp_bright(1, &e);
  int32_t st = 0;
  C_mgcur_qrystt(&st);
  if (st != 1) DLM_msg_pcmsg(kFenceTaken);
}

// Whether an element the flags read marks (flag word 1) may not be taken.
bool fence_flagged(const ElemPtr& e) {
  int32_t attr[kElemAttrWords] = {};
  return C_mgqry_retrvh(&e, attr) == 0 && attr[10] == 1;
}

// A single pick with whole elements only: points of sub-types 1 to 3 are
// passed over, a flagged element is refused; a curve about to be taken
// takes its defining points with it, and one of them that is flagged
// refuses the curve.  True when the picked element is to be toggled.
bool fence_pick_whole(const ElemPtr& e, int32_t type, int32_t sub) {
  if (type == 1 && sub >= 1 && sub <= 3) return false;
  if (fence_flagged(e)) {
    DLM_msg_pcmsg(kFenceRefused);
    return false;
  }
  if (type != 15 || sub == 2 || sub == 3 || C_mgcur_memflg(&e) == 1) return true;
  const std::vector<ElemPtr> points = defining_points(e);
  for (const ElemPtr& p : points) {
    if (fence_flagged(p)) {
      DLM_msg_pcmsg(kFenceRefused);
      return false;
    }
  }
  for (const ElemPtr& p : points)
    if (C_mgcur_memflg(&p) != 1) fence_toggle(p);
  return true;
}

}  // namespace

void fkut_fencesel() { fence_take(draftfn_region::primed_region()); }

void fkut_drawsel() { fence_take(draftfn_region::Polygon{}); }

// The fence follows the operator's drag: from where the drag began to
// where it ended, then the set is taken again from it.
void fkut_dragtrk() {
  double from[2] = {0.0, 0.0}, to[2] = {0.0, 0.0};
  if (DLM_attn_drag(from, to) != 0) return;
  C_geom_v2sto(from, fence_corner(0));
  C_geom_v2sto(to, fence_corner(1));
  DLM_smart_rbstd(2, from);
  fence_rebuild();
  C_mgcur_releas();
  fkut_fencesel();
}

int32_t fkcm_fencept(int32_t a) {
  FKCMCM.defining = 1;
  FKCMCM.input_state = kFenceFirstCorner;
  FenceInput in;
  for (;;) {
    if (!(FKCMCM.input_state == kFenceFirstCorner && (a == DLM_ATTN_PICK || a == DLM_ATTN_POSITION))) {
      C_mltmi_mistrv(1);
      C_mltmi_mitrvs(2, 0, 1);
      DLM_msg_pcmsg(FKCMCM.input_state);
      if (in.phase == 1) {
        DLM_smart_rbstd(2, in.anchor);
        C_mgrpl_sho(2, &FKCMCM.fence);
      }
      DLM_attn_attn(kMaskFence, &a);
      C_mltmi_mistrv(2);
    }
    DLM_msg_clrlin(2);
    if (a == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group != 2 && group != 3) return DLM_ATTN_MENU;
      a = 0;
      continue;
    }
    if (a == DLM_ATTN_END) return DLM_ATTN_END;
    double pos[2] = {0.0, 0.0};
    if (a == DLM_ATTN_PICK) {
      ElemPtr e{};
      if (DLM_attn_select(&e, nullptr, nullptr, nullptr, nullptr) == 0 || C_mgqry_retrve(&e, 2, 0, pos) != 0) {
        if (FKCMCM.input_state == kFenceFirstCorner) return kFenceNoPosition;
        a = 0;
        continue;
      }
    } else if (a == DLM_ATTN_POSITION) {
      DLM_attn_ind(pos);
    } else {
      a = 0;
      continue;
    }
    a = 0;
    if (FKCMCM.input_state == kFenceFirstCorner) {
      C_geom_v2sto(pos, fence_corner(0));
      C_geom_v2sto(pos, in.anchor);
      FKCMCM.input_state = kFenceSecondCorner;
      in.phase = 1;
      continue;
    }
    if (FKCMCM.input_state == kFenceSecondCorner) {
      C_geom_v2sto(pos, fence_corner(1));
      FKCMCM.input_state = kFenceAdjustCorner;
      in.phase = 0;
    } else if (in.phase == 0) {
      // The corner nearer the position moves; the other is the anchor.
      const double* c1 = fence_corner(0);
      const double* c2 = fence_corner(1);
      in.moving = std::hypot(pos[0] - c1[0], pos[1] - c1[1]) <= std::hypot(pos[0] - c2[0], pos[1] - c2[1]) ? 0 : 1;
      C_geom_v2sto(fence_corner(1 - in.moving), in.anchor);
      in.phase = 1;
      C_mgrpl_sho(2, &FKCMCM.fence);
    } else {
      C_geom_v2sto(pos, fence_corner(in.moving));
      in.phase = 0;
      C_mgrpl_sho(2, &FKCMCM.fence);
    }
    fence_rebuild();
  }
}

void fkcm_fencedel(int32_t whole, int32_t* end) {
  if (whole) {
    fkcm_markall(100);
  } else {
    const bool display_list = display_walk_begin();
    ElemPtr at{0, 0}, e{};
    while (C_mgcur_nextvw(&at, &e) == 0 && e.elem != 0) {
      at = e;
      show_pair(e, header_of(e).type, 12, 17);
    }
    display_walk_end(display_list);
  }
  *end = fence_wait(41, kMaskFenceConfirm);
  if (*end == DLM_ATTN_REPLY) {
    ElemPtr at{0, 0}, e{};
    while ((whole ? C_mgcur_nextcs(&at, &e) : C_mgcur_nextvw(&at, &e)) == 0 && e.elem != 0) {
      at = e;
      const Header h = header_of(e);
      if (is_compound(h.type)) C_meers_setutl(&e, 16);
    }
    C_mgcur_mrkend(1);
  } else if (whole) {
    int32_t result = 0;
    fkcm_delset(1, &result);
  }
  C_mgcur_releas();
}

void fkcm_fence(int32_t* end) {
  *end = 0;
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 0);
  DLM_menu_setid(2);
  int32_t action = DLM_menu_query(2);
  int32_t whole = DLM_menu_query(3) == 1 ? 1 : 0;
  int32_t way = DLM_menu_query(1);
  bool pending = way != 0;
  enum { kInput, kPrompt, kWay } step = kPrompt;
  // A pick on menu 2 of whole elements only (group 3) or, with
  // `action_too`, of the action (group 2) is taken, and the step waits
  // again; any other is handed on.
  auto take_menu = [&](bool action_too) {
    int32_t group = 0, item = 0;
    if (DLM_attn_mnuslt(&group, &item) != 0) return false;
    if (group == 2 && action_too) {
      action = item;
      return true;
    }
    if (group != 3) return false;
    whole = item == 1 ? 1 : 0;
    return true;
  };
  auto take_both = [&] { return take_menu(true); };
  do {
    int32_t taken = 0, shown = 0;
    FKCMCM.side = 1;
    FKCMCM.pass = 0;
    FKCMCM.test = 0;
    C_fkut_cmprst();
    if (FKCMCM.fence.elem == 0) {
      int32_t tmpl[kElemAttrWords] = {15, 3, 1};
      int32_t st = 0;
      C_mgcrt_stoelm(tmpl, 46, FKCMCM.data, nullptr, &FKCMCM.fence, &st);
      if (st == 100) {
        FKCMCM.fence = ElemPtr{0, 0};
        int32_t a = 0;
        DLM_attn_attn(kMaskFenceAck, &a);
        return;
      }
    }
    C_mgqry_update(1);
    if (*end != DLM_ATTN_PICK && *end != DLM_ATTN_POSITION && *end != DLM_ATTN_MENU) {
      step = pending ? kWay : kPrompt;
      pending = false;
    } else {
      step = kInput;
    }
    bool chosen = false;
    while (!chosen) {
      switch (step) {
        case kInput: {
          if (*end != DLM_ATTN_MENU && *end != DLM_ATTN_END) {
            *end = fkcm_fencept(*end);
            action = DLM_menu_query(2) == 1 ? 1 : 2;
            whole = DLM_menu_query(3) == 1 ? 1 : 0;
          }
          if (*end == kFenceNoPosition) {
            step = kPrompt;
            break;
          }
          if (*end == DLM_ATTN_END) {
            fence_reset(shown);
            C_mgcur_mrkend(1);
            if (taken) C_mgcur_releas();
            return;
          }
          if (*end != DLM_ATTN_MENU) {
            chosen = true;
            break;
          }
          int32_t group = 0, item = 0;
          DLM_attn_mnuslt(&group, &item);
          if (group == -1 && item == -1) {
            C_mgcur_mrkend(1);
            if (taken) C_mgcur_releas();
            fence_reset(shown);
            DLM_menu_change(2, 1, 0);
            return;
          }
          fence_reset(shown);
          if (group == 2) {
            action = item;
          } else if (group == 3) {
            fkcm_pickm3(&whole);
          } else {
            way = item;
            step = kWay;
            break;
          }
          *end = 0;
          step = kPrompt;
          break;
        }
        case kPrompt: {
          *end = draftfn_frame::wait_past_menu(
              [] {
                const int32_t a = fence_wait_position(74);
                DLM_msg_clrmsg(kFenceTaken);
                return a;
              },
              [&] { return take_menu(false); });
          DLM_msg_clrlin(3);
          step = kInput;
          break;
        }
        case kWay: {
          chosen = true;
          if (way == 1 || way == 2) {
            fence_unshow(shown);
            if (!taken) C_mgcur_releas();
            const int32_t side = way == 1 ? 1 : 0;
            const bool changed = FKCMCM.side != side;
            FKCMCM.side = side;
            if (FKCMCM.points > 0) {
              fkut_fencesel();
            } else if (changed) {
              fkut_drawsel();
            }
            int32_t st = 0;
            C_mgcur_qrystt(&st);
            if (st != 1) {
              DLM_msg_clrlin(3);
              if (*end != 0) DLM_msg_pcmsg(kFenceTaken);
              *end = 0;
              shown = 0;
              DLM_menu_change(2, 1, 0);
              chosen = false;
              step = kPrompt;
              break;
            }
            *end = draftfn_frame::wait_past_menu([&] { return fence_wait(whole ? 40 : 47, kMaskReply); }, take_both);
            DLM_msg_clrlin(3);
          } else if (way == 3) {
            DLM_menu_enabled(0, 2, 1, 4);
            C_mgcur_releas();
            fence_unshow(shown);
            shown = 1;
            DLM_msg_clrlin(2);
            DLM_msg_pcmsg(37);
            *end = draftfn_frame::wait_past_menu(
                [] {
                  const int32_t a = draftfn_frame::attention(draftfn_calls::kMaskMenuOrEnd);
                  fkut_dragtrk();
                  return a;
                },
                take_both);
            DLM_menu_enabled(1, 2, 1, 4);
            DLM_msg_clrlin(3);
          } else if (way == 4) {
            C_mgcur_releas();
            for (;;) {
              *end = draftfn_frame::wait_past_menu(
                  [&] {
                    fence_reset(shown);
                    DLM_msg_clrlin(2);
                    int32_t st = 0;
                    C_mgcur_qrystt(&st);
                    return st == 1 ? fence_wait(whole ? 38 : 48, kMaskPickReply) : fence_wait(43, kMaskPick);
                  },
                  take_both);
              DLM_msg_clrlin(3);
              if (*end != DLM_ATTN_PICK) break;
              ElemPtr e{};
              int32_t ts[2] = {0, 0};
              DLM_attn_select(&e, ts, nullptr, nullptr, nullptr);
              if (ts[0] == 2000) continue;
              if (whole && !fence_pick_whole(e, ts[0], ts[1])) continue;
              fence_toggle(e);
            }
          } else {
            chosen = false;
            *end = 0;
            step = kPrompt;
          }
          break;
        }
      }
    }
    taken = 1;
    if (*end == DLM_ATTN_MENU) continue;
    if (*end == DLM_ATTN_REPLY) {
      DLM_menu_change(2, 1, 0);
      if (action == 2) {
        fkcm_ovlmrg(whole);
        *end = 0;
      } else {
        fkcm_fencedel(whole, end);
      }
    }
  } while (*end != DLM_ATTN_END);
  fence_unshow(0);
  C_mgcur_mrkend(1);
  C_mgcur_releas();
  C_fkut_cmprst();
}
