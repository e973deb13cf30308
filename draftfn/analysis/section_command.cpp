// The section properties command: closed loops picked one after another,
// each adding to the region or a hole with its own weight, integrated into
// the totals; at the finish the extreme fibres and moduli, the centroid
// mark and the results shown, placed as a table or written into the
// placeholder texts of the drawing.
#include <cmath>
#include <vector>

#include "draftfn/analysis/boundary_collection.h"
#include "draftfn/analysis/section_outline.h"
#include "draftfn/analysis/section_properties.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/boundary_builder.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

// Menu 3 of block 16: group 1 the way of giving a loop (1 around a
// position, 2 released, 3 by picks; a later pick starts afresh), group 2
// item 1 the boundary's own item, group 3 adds (1) or hole (2), group 4
// finish, group 5: 1 accept the totals, 2 placeholders, 3 chain length,
// 4 boundary list.
constexpr BoundaryMenu kSectionMenu{{1, 2, 5}, {1, 2, 3}, {3, 4, 1}};
constexpr int32_t kGroupWay = 1, kGroupSense = 3, kGroupFinish = 4, kGroupTotals = 5;
constexpr int32_t kItemAccept = 1, kItemPlaceholders = 2, kItemChain = 3, kItemList = 4;
constexpr double kSecLengthThreshold = 1e-9, kSecWeightThreshold = 1e-12;


int32_t sec_attn(int32_t mask) { return draftfn_frame::attention(mask); }

void enable(int32_t flag, int32_t group, int32_t item) { DLM_menu_enabled(flag, -1, group, item); }

void show_chain(double length) { DLM_msg_pcmsgd(181, 1, &length); }

// Returns 0 with the weight stored in FKANCM, -1 when the operator wants to start afresh, or the
// attention code that ends the command. The picks serve only to measure the chain length on
// request.
int32_t fkan_keywgt(int32_t count, const ElemPtr* picks) {
  DLM_msg_clrlin(10);
  for (;;) {
    DLM_msg_pcmsg(65);
    const int32_t r = sec_attn(12);
    DLM_msg_clrlin(3);
    if (r == DLM_ATTN_END) return r;
    if (r == DLM_ATTN_MENU) {
      int32_t g = 0, i = 0;
      DLM_attn_mnuslt(&g, &i);
      if (g == kGroupTotals && i == kItemChain) {
        const double length = C_bnd_chainlen(1, count, picks, 0.0);
        if (length > kSecLengthThreshold) show_chain(length);
        continue;
      }
      if (g == -1) return DLM_ATTN_MENU;
      if (g == kGroupWay) return -1;
      DLM_msg_clrlin(10);
      continue;
    }
    // A plain reply keeps this 1.0, so a loop counts once unless a number is keyed.
    double w = 1.0;
    if (r == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      DLM_attn_keydbl(1, &keyed, &w);
    }
    // Written as a negated test so that a NaN is refused along with zero and negative numbers. A
    // keyed -2 prompts again: the sign of a hole comes from the sense group in the menu, not from
    // the weight.
    if (!(w > kSecWeightThreshold)) {
      DLM_msg_clrlin(10);
      continue;
    }
    FKANCM.weight = w;
    DLM_msg_pcmsgd(92, 1, &w);
    return 0;
  }
}

// A menu pick at the judging prompts: 5 leave, -1 start afresh, 0 finish,
// 1 prompt again (the chain length shown when asked).
int32_t judge_pick(double chain, int32_t* direction) {
  *direction = 0;
  // Finish gives 0 and any pick that neither leaves nor starts afresh gives 1, so the callers loop
  // on 1 and pass everything else up.
  int32_t g = 0, i = 0;
  DLM_attn_mnuslt(&g, &i);
  if (g == -1) return DLM_ATTN_MENU;
  if (g == kGroupWay) return -1;
  if (g == kGroupFinish) return 0;
  if (g == kGroupTotals && i == kItemChain) show_chain(chain);
  return 1;
}

// Asked when the totals have no usable area. Finish returns 0 with outcome still 0, which takes
// the command straight to finish(); accepting the totals also returns 0, but fkan_lopadd has then
// set outcome to 4, which leads to fkan_fintbl first.
int32_t fkan_zeroar(double chain, int32_t* direction) {
  DLM_msg_clrlin(10);
  enable(1, kGroupTotals, kItemAccept);
  int32_t r = 0;
  for (;;) {
    DLM_msg_pcmsg(73);
    r = sec_attn(8);
    DLM_msg_clrlin(3);
    // Every way out of this loop is a break, never a return, so that the accept item enabled above
    // is disabled again below.
    if (r == DLM_ATTN_REPLY || r == DLM_ATTN_END) break;
    if (r != DLM_ATTN_MENU) continue;
    int32_t g = 0, i = 0;
    DLM_attn_mnuslt(&g, &i);
    if (g == -1) { r = DLM_ATTN_MENU; break; }
    if (g == kGroupWay) { r = -1; break; }
    if (g == kGroupFinish) { r = 0; break; }
    if (g == kGroupTotals && i == kItemAccept) {
      // The totals as they stand are published for the prompts after.
      *direction = kDirAccept;
      fkan_lopadd(chain, direction);
      r = 0;
      break;
    }
    if (g == kGroupTotals && i == kItemChain) show_chain(chain);
  }
  enable(0, kGroupTotals, kItemAccept);
  return r;
}

// Takes two replies to go on: the first only changes the prompt from 67 to 72, the second returns
// and starts the next loop. Finish can be picked at either prompt.
int32_t fkan_nxtlop(double chain, int32_t* direction) {
  DLM_msg_clrlin(2);
  bool next_asked = false;
  for (;;) {
    if (next_asked) {
      DLM_msg_clrlin(10);
      DLM_msg_pcmsg(72);
    } else {
      DLM_msg_pcmsg(67);
    }
    const int32_t r = sec_attn(8);
    DLM_msg_clrlin(3);
    if (r == DLM_ATTN_REPLY) {
      if (!next_asked) {
        next_asked = true;
        continue;
      }
      // fkan_tagcpy marks the next loop's copies with this number, so it advances only once
      // another loop is really wanted.
      ++FKANCM.loop_number;
      return r;
    }
    if (r != DLM_ATTN_MENU) return r;
    const int32_t j = judge_pick(chain, direction);
    if (j != 1) return j;
    if (!next_asked) DLM_msg_clrlin(2);
  }
}

// Entries whose elem is 0 hold no element and are passed over; the display update comes once,
// after both lists.
void take_table_away() {
  int32_t status = 0;
  for (ElemPtr& e : FKANCM.table_texts)
    if (e.elem != 0) SSR_ssr_ssr(5, 1, &e, &status);
  for (ElemPtr& e : FKANCM.table_tail)
    if (e.elem != 0) SSR_ssr_ssr(5, 1, &e, &status);
  C_mgqry_update(0);
}

// Runs in two stages: an optional placing of the table, then a prompt on how to go on. The placed
// flag is set only as the first stage ends, so the returns inside that stage leave no table
// behind.
int32_t fkan_fintbl(double chain, int32_t* direction) {
  DLM_msg_clrlin(10);
  bool placed = false;
  for (bool asking = true; asking;) {
    DLM_msg_pcmsg(70);
    int32_t r = sec_attn(11);
    DLM_msg_clrlin(3);
    if (r == DLM_ATTN_PICK || r == DLM_ATTN_POSITION) {
      r = fkan_result(1, r);
      // A result of 100 is a failure the operator must acknowledge; after a reply the second stage
      // runs with no table to remove.
      if (r == 100) {
        r = sec_attn(DLM_MASK_ACK);
        if (r != DLM_ATTN_REPLY) return r;
      } else {
        placed = true;
      }
      asking = false;
    } else if (r == DLM_ATTN_MENU) {
      const int32_t j = judge_pick(chain, direction);
      if (j == 0) FKANCM.outcome = 0;
      if (j != 1) return j;
    } else if (r == DLM_ATTN_REPLY) {
      asking = false;
    } else {
      return r;
    }
  }
  for (;;) {
    DLM_msg_clrlin(10);
    DLM_msg_pcmsg(71);
    const int32_t r = sec_attn(8);
    DLM_msg_clrlin(3);
    // The table placed here only showed the totals: it goes again.
    if (placed) {
      take_table_away();
      placed = false;
    }
    if (r != DLM_ATTN_MENU) return r;
    const int32_t j = judge_pick(chain, direction);
    if (j == 0) FKANCM.outcome = 0;
    if (j != 1) return j;
  }
}

// Stops at the first copy that fails and returns its status; copies made before it stay registered
// until section_copies_clear.
int32_t fkan_tagcpy(int32_t count, const ElemPtr* picks, int32_t direction) {
  int32_t number = FKANCM.loop_number;
  // Holes are told apart by a negative number: with loop_number 2, an adding loop is marked 2 and
  // a hole -2. Number 0, the first loop, has no negative and stays 0.
  if (number >= 1 && direction == kDirHole) number = -number;
  for (int32_t k = 0; k < count; ++k) {
    ElemPtr copy{};
    int32_t status = 0;
    C_mgcrt_cpyelt(&picks[k], &copy, &status);
    if (status != 0) return status;
    C_mgrpl_chghlw(&copy, 1);
    C_mgrpl_chgwork(&copy, number);
    section_copies_add(copy);
  }
  return 0;
}

void fresh_start(double* chain, int32_t* direction, int32_t* ctl) {
  *direction = 0;
  // With this at 0 the next fkan_lopadd clears the totals before adding. Zeroing the work area
  // also clears the integrator's packed flags, so the next point opens a new loop instead of
  // extending an abandoned one.
  FKANCM.totals_started = 0;
  for (double& w : FKANCM.work) w = 0.0;
  FKANCM.loop_number = 0;
  for (double& m : FKANCM.moduli) m = 0.0;
  *chain = 0.0;
  FKANCM.area = FKANCM.centroid[0] = FKANCM.centroid[1] = 0.0;
  FKANCM.ixy = FKANCM.ix = FKANCM.iy = FKANCM.theta = FKANCM.iu = FKANCM.iv = 0.0;
  FKANCM.radii[0] = FKANCM.radii[1] = FKANCM.principal_radii[0] = FKANCM.principal_radii[1] = 0.0;
  FKANCM.perimeter = 0.0;
  FKANCM.weight = 1.0;
  section_copies_clear();
  // Slot 0 is set only here in this command; its main loop clears slots 1 to 5 before each pick
  // and leaves this one alone.
  ctl[0] = 1;
}

// The finish: the absolute centroid, the outline's extreme fibres and the
// moduli, then the results.  The command's next step (0 a fresh start).
int32_t finish(double chain) {
  if (FKANCM.state == kLoopNoArea) {
    // Nothing was added by the last loop: the totals are what is shown.
    int32_t accept = kDirAccept;
    fkan_lopadd(chain, &accept);
  }
  // The totals are kept relative to the origin, so a centroid x of 2.5 with the origin at 100
  // becomes 102.5. This changes them in place and must happen once, after the accept call above;
  // no loop may be added afterwards, and the command then either starts afresh or ends.
  FKANCM.centroid[0] += FKANCM.origin[0];
  FKANCM.centroid[1] += FKANCM.origin[1];
  FKANCM.exchange[1] = FKANCM.centroid[0];
  FKANCM.exchange[2] = FKANCM.centroid[1];
  // fkan_lopadd stores theta in degrees, while the standard trigonometric functions work in
  // radians: 45 becomes about 0.785.
  const double theta = FKANCM.theta * M_PI / 180.0;
  int32_t vw = 0;
  double axis[5];
  C_meqry_getax(&vw, axis);
  std::vector<Point2> points;
  if (fkan_outlin(axis, &points) != 0) return 100;
  double max_xy[2], min_xy[2], max_uv[2], min_uv[2];
  fkan_extdst(points, max_xy, min_xy, max_uv, min_uv, theta, FKANCM.centroid);
  fkan_moduli(max_xy, min_xy, max_uv, min_uv);
  enable(0, kGroupTotals, kItemChain);
  enable(1, kGroupTotals, kItemPlaceholders);
  return fkan_result(0, 0);
}

}  // namespace

}  // namespace draftfn_analysis

// Each pass picks a loop, traces it into the open sums, asks its weight, closes it into the totals
// and asks what comes next. The totals live in FKANCM across passes until a fresh start.
extern "C" int32_t C_fkan_secprp(void) {
  using namespace draftfn_analysis;
  KANJI.next_text_set = 0;
  C_mgoper_cmdrst();
  C_mgoper_cmdini();
  static BoundaryRun run;  // 10 kB of picks: kept off the stack
  double chain = 0.0;
  int32_t direction = 0, result = 0, highlighted = 0;
  bool fresh = true;
  for (;;) {
    if (fresh) {
      DLM_cmd_switch(1);
      fresh_start(&chain, &direction, run.ctl);
      fresh = false;
    }
    for (int k = 1; k <= 5; ++k) run.ctl[k] = 0;
    for (int32_t& s : run.sides) s = kSideFree;
    FKANCM.outcome = 0;
    if (highlighted >= 1) C_bnd_hlrels(1, 0);
    highlighted = 0;
    FKANCM.state = 0;
    // fkan_lopint reads exchange[2] as the strip thickness at a loop's first point, and
    // publish_totals leaves the centroid's y there, so the old values must go before the next
    // trace.
    for (double& v : FKANCM.exchange) v = 0.0;
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    C_mgoper_sttrvs(1, 2, 3, 4, 6, 0, 0, 0, 0);
    enable(1, kGroupSense, -2);
    DLM_menu_change(-1, kGroupFinish, 0);
    enable(0, kGroupFinish, -2);
    enable(1, kGroupTotals, -2);
    enable(0, kGroupTotals, kItemAccept);
    enable(0, kGroupTotals, kItemPlaceholders);
    int32_t r = fkan_bndpick(kSectionMenu, chain, run.ctl, run.work, run.list, run.sides);
    const int32_t count = run.ctl[2];
    highlighted = count;
    run.ctl[2] = 0;
    if (r == DLM_ATTN_END) {
      result = r;
      break;
    }
    if (r == DLM_ATTN_MENU) {
      int32_t g = 0, i = 0;
      DLM_attn_mnuslt(&g, &i);
      if (g == -1) {
        result = r;
        break;
      }
    }
    int32_t vw = 0;
    double axis[5];
    C_meqry_getax(&vw, axis);
    if (fkan_trace(axis, count, run.list, run.sides, chain, &direction) != 0) continue;
    enable(0, kGroupTotals, kItemList);
    enable(0, kGroupWay, 2);
    enable(0, 2, 1);
    r = fkan_keywgt(count, run.list);
    if (r == DLM_ATTN_END || r == DLM_ATTN_MENU) {
      result = r;
      break;
    }
    if (r == -1) {
      // The traced points already stand in the integrator's open sums; the fresh start wipes them
      // with the work area.
      fresh = true;
      continue;
    }
    direction = DLM_menu_query(kGroupSense) == 1 ? kDirAdds : kDirHole;
    if (direction == kDirHole) FKANCM.weight = -FKANCM.weight;
    // The size of the weight goes to the integrator here, while its sign stays in FKANCM.weight
    // for fkan_lopadd. A negative factor would be lost, since close_loop turns a negative area
    // positive. A hole of area 10 and weight 2 closes as 20 and is then added as -20.
    FKANCM.exchange[2] = std::fabs(FKANCM.weight);
    FKANCM.state = kLoopClose;
    chain = C_bnd_chainlen(1, count, run.list, chain);
    // The closing call takes its last point from exchange[0] and exchange[1], where fkan_trace
    // left the far end, so nothing in between may overwrite them.
    fkan_lopadd(chain, &direction);
    if (fkan_tagcpy(count, run.list, direction) == 100) {
      result = sec_attn(DLM_MASK_ACK);
      break;
    }
    enable(0, kGroupSense, -2);
    enable(1, kGroupFinish, -2);
    r = 0;
    // The order matters: fkan_zeroar may set outcome to 4 for the last test. Outcome 5 means the
    // loop was added, and r left at 0 falls through to finish().
    if (FKANCM.state == kLoopNoArea) r = fkan_zeroar(chain, &direction);
    if (r == 0 && FKANCM.outcome == 5) r = fkan_nxtlop(chain, &direction);
    if (r == 0 && FKANCM.outcome == 4) r = fkan_fintbl(chain, &direction);
    // A reply goes on to another loop with the totals kept, unlike -1 below, which drops them.
    if (r == DLM_ATTN_REPLY) continue;
    if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) {
      result = r;
      break;
    }
    if (r == -1) {
      fresh = true;
      continue;
    }
    r = finish(chain);
    if (r == 100) {
      result = sec_attn(DLM_MASK_ACK);
      break;
    }
    if (r != 0) {
      result = r;
      break;
    }
    if (highlighted >= 1) C_bnd_hlrels(1, 0);
    highlighted = 0;
    DLM_cmd_switch(0);
    C_mgoper_cmdrst();
    fresh = true;
  }
  // Each break above lands here, so a highlight still held from the last pick is released on any
  // way out.
  if (highlighted >= 1) C_bnd_hlrels(1, 0);
  DLM_cmd_switch(0);
  C_mgoper_cmdrst();
  return result;
}
