// The mass properties command: regions picked one after another, each made
// a solid or a hole of its own density and body (extruded between two face
// planes or revolved about an axis), integrated into one total whose
// volume, mass, centroid and moments are written into the drawing.
#include <cmath>

#include "draftfn/analysis/body_definition.h"
#include "draftfn/analysis/boundary_collection.h"
#include "draftfn/analysis/mass_command.h"
#include "draftfn/analysis/mass_properties.h"
#include "draftfn/analysis/result_texts.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/boundary_builder.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace draftfn_analysis {

namespace {

constexpr double kDensityThreshold = 1e-12;
constexpr double kWallThreshold = 1e-9;
constexpr int32_t kMaskAck = DLM_MASK_ACK;
// The menus of the command: 2 the sub-items, 6 the extruded body, 7 the
// sweep of a body of revolution (group 1: 1 half turn, 2 full turn), 8 the
// boundary of a body of revolution.  Both boundary menus hold the same
// roles under their own numbers: the way group G0 (1 position, 2 released,
// 3 picks), G1, G2 (1 chain length, 2 boundary list) and the sign group
// (1 solid, 2 hole).  Menu 6 keeps group 1 free for the face planes.
struct MassMenus {
  int32_t menu;          // the menu the boundary is collected on
  int32_t start_grey[3]; // whole groups greyed at the start of a run
  MenuItem start_item;   // and one item (0: none)
  int32_t groups[4];     // enabled for the collection
  BoundaryMenu boundary;
  int32_t sign_group, solid_item;
  MenuItem chain;
};
constexpr MassMenus kMassMenus[2] = {
    // Extruded: nothing of the boundary, the boundary list or the sign
    // serves while the density, the region point and the faces are asked.
    {6, {2, 3, 5}, {4, 2}, {2, 3, 4, 5}, {{2, 3, 4}, {1, 2, 3}, {1, 2, 1}, 6}, 5, 1, {4, 1}},
    // Revolved: the start greys the sweep group of menu 7 instead; the
    // boundary menu is shown only for the collection.
    {8, {0, 0, 0}, {0, 0}, {1, 2, 3, 4}, {{1, 2, 3}, {1, 2, 3}, {1, 2, 1}, 8}, 4, 1, {3, 1}},
};
const MassMenus& mass_menus() { return kMassMenus[mp_session().mode == kModeRevolved ? 1 : 0]; }
constexpr int32_t kSweepMenu = 7;


int32_t wait(int32_t mask) { return draftfn_frame::attention(mask); }

int32_t fkan_keydens(double* density) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  DLM_msg_pcmsgd(201, 1, density);
  for (;;) {
    const int32_t r = wait(12);
    if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) return r;
    const double before = *density;
    if (r == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      DLM_attn_keydbl(1, &keyed, density);
    }
    *density = std::fabs(*density);
    if (*density < kDensityThreshold) {
      DLM_msg_pcmsg(225);
      *density = before;
      continue;
    }
    return 0;
  }
}

// Tells the operator the view the region point lies in: its scale, in one
// message when the view's axis element is the current element's and in
// another when not, and its name in the status line.
void fkan_viewmsg(const ElemPtr& view) {
  char name[4] = {' ', ' ', 0, 0};
  ElemPtr v = view;
  int32_t error = 0;
  C_meqry_vwname(2, name, &v, &error);
  name[2] = 0;
  DLM_msg_setblock(25);
  int32_t vw = 0;
  double axis[5] = {0, 0, 1, 0, 1};
  C_meqry_getax(&vw, axis);
  ElemPtr named{}, own{};
  C_meqry_getaxelm(1, &named);
  C_meqry_getaxelm(4, &own);
  DLM_msg_pcmsgd(named == own ? 3 : 11, 1, &axis[4]);
  DLM_stat_field(2, name);
  DLM_msg_endblock(25);
}

int32_t fkan_pickpnt(int32_t r, ElemPtr* pick) {
  MpSession& ms = mp_session();
  DLM_msg_clrlin(10);
  ms.wall = 0.0;
  for (;;) {
    if (r == 0) {
      DLM_msg_pcmsgd(250, 1, &ms.density);
      DLM_msg_pcmsgd(202, 1, &ms.wall);
      C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
      r = wait(5);
    }
    if (r == DLM_ATTN_PICK) {
      int32_t type[2] = {0, 0};
      DLM_attn_select(pick, type, nullptr, nullptr, nullptr);
      DLM_attn_pickfup(pick, type);
      if (type[0] == 1 && C_meqry_elmvw(pick, &ms.region_view) == 0) {
        C_mgoper_activv(&ms.region_view);
        fkan_viewmsg(ms.region_view);
        return 0;
      }
    } else if (r == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      double w = 0.0;
      DLM_attn_keydbl(1, &keyed, &w);
      ms.wall = std::fabs(w) > kWallThreshold ? std::fabs(w) : 0.0;
      DLM_msg_clrlin(2);
    } else if (r == DLM_ATTN_MENU) {
      if (draftfn_frame::menu_ends_step()) return DLM_ATTN_MENU;
    } else if (r == DLM_ATTN_END) {
      return r;
    }
    r = 0;
  }
}

// A menu pick at a prompt of the run: 5 to leave, 0 to prompt again.
int32_t chain_or_leave(double chain_length) {
  int32_t g = 0, i = 0;
  DLM_attn_mnuslt(&g, &i);
  if (g == -1) return DLM_ATTN_MENU;
  const MenuItem& chain = mass_menus().chain;
  if (g == chain.group && i == chain.item) DLM_msg_pcmsgd(181, 1, &chain_length);
  return 0;
}

int32_t fkan_holeerr(double chain_length) {
  DLM_msg_clrlin(10);
  for (;;) {
    DLM_msg_pcmsg(219);
    const int32_t r = wait(8);
    DLM_msg_clrlin(3);
    if (r != DLM_ATTN_MENU) return r;
    if (chain_or_leave(chain_length) != 0) return DLM_ATTN_MENU;
  }
}

int32_t fkan_respos(double chain_length) {
  for (;;) {
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(214);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
    const int32_t r = wait(11);
    if (r == DLM_ATTN_PICK) {
      ElemPtr e{};
      int32_t type[2] = {0, 0};
      DLM_attn_select(&e, type, nullptr, nullptr, nullptr);
      if (type[0] == 1) return r;
      if (type[0] == 1000 && type[1] == 0) {
        char chars[4096];
        int32_t len = 0;
        double v[kResultValues];
        C_cptxt_gettxt(&e, chars, &len, nullptr, nullptr);
        if (fkan_isvalline(chars, len, v)) return r;
      }
      continue;
    }
    if (r == DLM_ATTN_REPLY) {
      DLM_msg_clrlin(10);
      return r;
    }
    if (r == DLM_ATTN_MENU) {
      if (chain_or_leave(chain_length) != 0) return DLM_ATTN_MENU;
      continue;
    }
    return r;
  }
}

int32_t fkan_bndmark(int32_t sign, int32_t count, const ElemPtr* list) {
  for (int32_t k = 0; k < count; ++k) {
    ElemPtr copy{};
    int32_t status = 0;
    C_mgcrt_cpyelt(&list[k], &copy, &status);
    if (status != 0) return status;
    if (FKANCM.loop_number >= 1) C_mgrpl_chghlw(&copy, sign == 2 ? -FKANCM.loop_number : FKANCM.loop_number);
  }
  return 0;
}

int32_t fkan_bndcalc(int32_t count, const ElemPtr* list, const int32_t* sides, double* chain_length) {
  int32_t vw = 0;
  double axis[5];
  C_meqry_getax(&vw, axis);
  if (fkan_bndwalk(axis, count, list, sides, FKANCM.exchange) != 0) return -3;
  *chain_length = C_bnd_chainlen(1, count, list, *chain_length);
  DLM_msg_clrlin(3);
  int32_t r = 0;
  while (r < DLM_ATTN_REPLY) {
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(213);
    r = wait(8);
    DLM_msg_clrlin(3);
    if (r == DLM_ATTN_MENU) r = chain_or_leave(*chain_length);
  }
  if (r != DLM_ATTN_REPLY) return r;
  // Each region is a solid or a hole by its own choice.
  const MassMenus& mm = mass_menus();
  const int32_t sign = DLM_menu_query(mm.sign_group) == mm.solid_item ? 1 : 2;
  DLM_menu_enabled(0, mm.menu, mm.sign_group, -2);
  DLM_msg_clrlin(3);
  FKANCM.weight = sign == 2 ? -1.0 : 1.0;
  FKANCM.exchange[2] = std::fabs(FKANCM.weight);
  FKANCM.state = 3;
  fkan_bndacc();
  if (fkan_bndmark(sign, count, list) != 0) return 100;
  if (FKANCM.state == -1) {
    r = fkan_holeerr(*chain_length);
    return r == DLM_ATTN_REPLY ? 0 : r;
  }
  return fkan_respos(*chain_length);
}

}  // namespace

namespace {
// The elements of the last collected boundary stay highlighted until the
// command releases them at the next cycle.
int32_t g_highlighted = 0;

void release_highlight() {
  if (g_highlighted < 1) return;
  C_bnd_hlrels(1, 0);
  g_highlighted = 0;
}
}  // namespace

int32_t fkan_mpbody(int32_t mode, int32_t* ctl) {
  MpSession& ms = mp_session();
  ms.mode = mode;
  for (;;) {
    BoundaryRun run;
    for (int32_t& s : run.sides) s = kSideFree;
    for (int k = 0; k < kBndCtlWords; ++k) run.ctl[k] = ctl[k];
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
    // The body menu shows only what the first prompts serve.
    const MassMenus& mm = mass_menus();
    if (mode == kModeRevolved) {
      DLM_menu_change(-1, 1, 0);
      DLM_menu_enabled(0, kSweepMenu, 1, -2);
    } else {
      for (int32_t g : mm.start_grey) DLM_menu_enabled(0, mm.menu, g, -2);
      DLM_menu_enabled(0, mm.menu, mm.start_item.group, mm.start_item.item);
    }
    int32_t r = fkan_keydens(&ms.density);
    if (r != 0) return r;
    int32_t attention = 0;
    ElemPtr pick{};
    for (;;) {
      r = fkan_pickpnt(attention, &pick);
      if (r != 0) return r;
      C_meqry_vwaxis(&ms.region_view, ms.region_axis);
      fkan_placement(ms.region_view, ms.placement);
      double p[2];
      C_mgqry_retrve(&pick, 2, 0, p);
      C_geom_t2dpt(2, ms.region_axis, p, ms.region_point);
      if (mode == kModeExtruded) {
        do r = fkan_planes(pick);
        while (r == DLM_ATTN_REPLY);
      } else {
        r = fkan_axis(pick);
      }
      if (r != 1) break;
      attention = DLM_ATTN_PICK;
    }
    if (r != 0) return r;
    C_mgoper_activv(&ms.region_view);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
    FKANCM.collect_flag = 0;
    if (mode == kModeRevolved) DLM_menu_setid(8);
    for (int32_t g : mm.groups) DLM_menu_enabled(1, mm.menu, g, -2);
    r = fkan_bndpick(mm.boundary, ms.chain_length, run.ctl, run.work, run.list, run.sides);
    int32_t count = run.ctl[2];
    g_highlighted = count;
    if (ms.wall > kWallThreshold && FKANCM.collect_flag == 1 && count >= 1) --count;
    run.ctl[2] = 0;
    for (int k = 0; k < kBndCtlWords; ++k) ctl[k] = run.ctl[k];
    if (r == DLM_ATTN_MENU) {
      if (draftfn_frame::menu_ends_step()) return DLM_ATTN_MENU;
    }
    if (r == DLM_ATTN_END) return r;
    if (r == DLM_ATTN_REPLY) count = 0;  // stepped back: an empty boundary
    // The confirmation offers the sign and the chain length only.
    DLM_menu_enabled(0, mm.menu, mm.boundary.group[0], -2);
    DLM_menu_enabled(0, mm.menu, mm.boundary.group[1], -2);
    r = fkan_bndcalc(count, run.list, run.sides, &ms.chain_length);
    if (r == DLM_ATTN_REPLY || r == DLM_ATTN_MENU || r == DLM_ATTN_END) return r;
    if (r == 100) return wait(kMaskAck);
    if (r == -3) continue;
    if (r != DLM_ATTN_PICK && r != DLM_ATTN_POSITION) return r;
    // Totals without mass or volume have nothing to show: no NaN is written.
    if (fkan_mpcentr(FKANCM.exchange) != 0) {
      r = fkan_holeerr(ms.chain_length);
      return r == DLM_ATTN_REPLY ? 0 : r;
    }
    C_mgoper_activv(&ms.region_view);
    r = fkan_resplace(r, mm.chain, ms.chain_length);
    if (r == 100) return wait(kMaskAck);
    return r;
  }
}

}  // namespace draftfn_analysis

extern "C" int32_t C_fkan_mprops(void) {
  using namespace draftfn_analysis;
  MpSession& ms = mp_session();
  int32_t g = 0, item = DLM_menu_query(1), r = 0;
  if (item == 0) {
    DLM_msg_pcmsg(74);
    DLM_attn_attn(0, &r);
    if (r != DLM_ATTN_MENU) return r;
    DLM_attn_mnuslt(&g, &item);
    if (item == -1) return 0;
  }
  ms.mode = kModeExtruded;
  ms.density = 0.1;
  C_mgoper_rsttrv(1);
  ElemPtr last_view{};
  int32_t ctl[kBndCtlWords] = {};
  enum { kNewStart, kNewSet, kRunning } state = kNewStart;
  int32_t result = 0;
  while (result < DLM_ATTN_END) {
    if (state == kNewStart) {
      KANJI.next_text_set = 0;
      C_mgoper_cmdrst();
      ctl[0] = 1;
      g_highlighted = 0;
      C_mgoper_cmdini();
      DLM_cmd_switch(1);
      fkan_mpinit();
      ms.chain_length = 0.0;
      state = kNewSet;
    }
    if (state == kNewSet) {
      FKANCM.totals_started = 0;
      for (double& w : FKANCM.work) w = 0.0;
      FKANCM.loop_number = 0;
      FKANCM.weight = 1.0;
      state = kRunning;
    }
    for (int k = 1; k <= 5; ++k) ctl[k] = 0;
    ElemPtr view{};
    int32_t flag = 0;
    C_meqry_getvdt(&flag, &view);
    C_mgoper_activv(&view);
    FKANCM.outcome = 0;
    release_highlight();
    FKANCM.state = 0;
    for (double& v : FKANCM.exchange) v = 0.0;
    switch (item) {
      case 1:
      case 2:
        DLM_menu_setid(item == 1 ? 6 : 7);
        result = fkan_mpbody(item == 1 ? kModeExtruded : kModeRevolved, ctl);
        last_view = ms.region_view;
        if (result == DLM_ATTN_REPLY) {
          state = kNewSet;
          if (item == 2) DLM_menu_setid(7);
        }
        break;
      case 3:
        DLM_menu_setid(9);
        result = fkan_combine();
        if (result == 100) result = wait(kMaskAck);
        if (result == 0) {
          DLM_menu_setid(2);
          DLM_menu_change(-1, 1, 0);
        }
        break;
      case 4:
        result = fkan_fillform();
        break;
      default:
        result = 0;
        break;
    }
    if (result == DLM_ATTN_REPLY) continue;
    if (result == DLM_ATTN_END) break;
    DLM_menu_setid(2);
    item = DLM_menu_query(1);
    if (item == 0) {
      DLM_msg_pcmsg(74);
      DLM_attn_attn(0, &r);
      if (r != DLM_ATTN_MENU) {
        result = r;
        break;
      }
      DLM_attn_mnuslt(&g, &item);
    }
    if (item == -1) {
      result = 0;
      break;
    }
    release_highlight();
    DLM_cmd_switch(0);
    C_mgoper_cmdrst();
    state = kNewStart;
  }
  release_highlight();
  DLM_cmd_switch(0);
  C_mgoper_cmdrst();
  int32_t status = 0;
  if (last_view.elem != 0 && C_mgqry_ptrchk(&last_view, &status) == 0 && status == 0) C_mgoper_activv(&last_view);
  C_mgoper_rsttrv(2);
  return result;
}
