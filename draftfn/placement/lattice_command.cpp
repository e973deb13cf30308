// Item 4 of the placement family: the reference lattice of the current
// view, edited through its states (origin, angle, spacings or spacing
// lists, area, listing, reset, subdivision) and its menus 4 and 5.
#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "draftfn/frame/family_loops.h"
#include "draftfn/placement/lattice_scopes.h"
#include "draftfn/placement/placement_points.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Runs the dialogue that makes or edits the lattice record of the current view. C_fkap_ltcset
// loads the record with ltc_start, shows the matching menu with ltc_show and calls ltc_step until
// a result other than kGoOn comes back. A step prompts for the current state, waits through
// ltc_wait, puts the answer into the shared Ltc and sets the next state; menu picks go to
// ltc_menu, which may move the state elsewhere. Origin, angle, spacings and corners gather in Ltc
// until ltc_finish completes the record, writes it and has it drawn.
constexpr int32_t kLtcNewMenu = 4;
constexpr int32_t kLtcNewModeGroup = 5;
constexpr int32_t kLtcModeGroup = 4;
// Spacings must exceed this (view units).
constexpr double kLtcSmallest = 1e-3;
// A second corner keyed as these two values is refused.
constexpr double kLtcNeutral[2] = {0.0, 0.0};
constexpr int32_t kLtcMaxSubdivision = 10;

// ltc_menu tests the range kLtcListX to kLtcCorner2Y, so the list and corner states must stay
// together in this order.
enum LtcState {
  kLtcIdle = 1, kLtcOrigin, kLtcAngle, kLtcSpacing, kLtcListX, kLtcListY, kLtcCorner1, kLtcCorner1Y,
  kLtcCorner2, kLtcCorner2Y, kLtcListing, kLtcReset, kLtcSubdivision
};

// The command's state between its prompts.
struct Ltc {
  // Edited in place, so a reply at an origin, angle or spacing prompt keeps the value already
  // here.
  LatticeRecord r{};
  // True while the view has no lattice yet: it selects menu 4 instead of 5 and makes the x list
  // compulsory. ltc_finish clears it once the record is written.
  bool fresh = false;
  // Mode 1 uses the pair in r.spacing, mode 2 the lists in r.list.
  int32_t display = 1, second = 0, mode = 1;
  int32_t state = kLtcIdle;
  int32_t listing = 0;
  // Two opposite corners in view axes, keyed or picked in either order; ltc_finish sorts them.
  double c1[2] = {}, c2[2] = {};
  bool corner_refused = false;
};

enum class LtcResult { kGoOn, kMenu, kEnd, kRestart };

// The overlay's model is current for the wait alone. The scope ends on return, so the callers read
// the attention's data with the former model current again.
int32_t ltc_wait(int32_t mask) {
  fkap::OverlayScope overlay;
  int32_t a = 0;
  DLM_attn_attn(mask, &a);
  return a;
}

// A picked point element's or an indicated position's view-axis point.
bool ltc_point(int32_t a, double* view) {
  double m[2];
  if (a == DLM_ATTN_POSITION) {
    if (DLM_attn_ind(m) != 0) return false;
  } else if (a == DLM_ATTN_PICK) {
    ElemPtr e{}, mm{};
    int32_t t[2] = {}, mt[2] = {};
    double pos[2];
    DLM_attn_select(&e, t, &mm, mt, pos);
    // Picks of other element types are refused before view is written, so the caller's origin or
    // corner keeps its old value.
    if (C_mgqry_getgt(&e) != ELEM_POINT || C_mgqry_retrve(&e, 2, 0, m) != 0) return false;
  } else {
    return false;
  }
  fkap::to_view(m, view);
  return true;
}

// Returns how many values were keyed, 0 when the call reports none; v must have room for largest
// values.
int32_t ltc_keyed(int32_t largest, double* v) {
  int32_t n = 0;
  DLM_attn_keydbl(largest, &n, v);
  return n;
}

// The negated test also refuses a NaN, and a spacing of exactly 0.001 fails. An empty list passes,
// so callers check n themselves.
bool ltc_spacings_valid(const double* v, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (!(v[i] > kLtcSmallest)) return false;
  return true;
}

// Attribute 1 makes a global item available and attribute 0 sets its tick; ltc_reset clears both.
void ltc_bar(int32_t display, int32_t second) {
  for (int32_t item : {fkap::kGlobalSwitch, fkap::kGlobalDisplay}) {
    DLM_mbar_atchange(item, 1, 1);
    DLM_mbar_atchange(item, 0, item == fkap::kGlobalSwitch ? second : display);
  }
}

// The start: the view's lattice read, or a default one made.  False when
// neither can be had.
bool ltc_start(Ltc& c) {
  // Starting at 1 makes a call that leaves st unwritten count as a failure.
  int32_t st = 1;
  c = Ltc{};
  if (C_meqry_ltcrec(1, &c.r, &st) != 0 || st != 0) {
    if (C_mecrt_ltcdef(FKAPCM.spacing[0], FKAPCM.spacing[1], &c.r, &st) != 0 || st != 0) return false;
    c.fresh = true;
  }
  // A record can be read and still hold no lattice, as after ltc_reset; it is then treated like a
  // newly made one.
  if (c.r.spacing[0] == fkap::kEmptyLattice) c.fresh = true;
  if (c.fresh) {
    c.r.origin[0] = c.r.origin[1] = 0.0;
    c.r.spacing[0] = FKAPCM.spacing[0], c.r.spacing[1] = FKAPCM.spacing[1];
    c.r.count[0] = c.r.count[1] = 0;
    c.display = 1, c.second = 0, c.mode = 1;
  } else {
    // One list with more than one entry is enough for list mode; counts of 0 and 1 both mean
    // regular spacing here.
    c.mode = c.r.count[0] > 1 || c.r.count[1] > 1 ? 2 : 1;
    c.display = c.r.display == 1 ? 1 : 0;
    c.second = c.r.second == 1 ? 1 : 0;
  }
  return true;
}

// Shows the menus' states; the state follows group 1 of the menu shown.
void ltc_show(Ltc& c, bool derive) {
  fkap::fkap_mnusts(c.fresh ? 1 : 2, &c.mode, c.display, c.second);
  // Relies on fkap_mnusts having just made the right menu the current one for queries.
  const int32_t item = DLM_menu_query(1);
  const int32_t menu = c.fresh ? kLtcNewMenu : fkap::kLatticeMenu;
  DLM_menu_enabled(item == 1 ? 1 : 0, menu, c.fresh ? kLtcNewModeGroup : kLtcModeGroup, -2);
  // ltc_finish passes false because it sets the next state itself.
  if (!derive) return;
  if (item == 0) c.state = kLtcIdle;
  else if (item == 1) c.state = kLtcOrigin;
  else if (c.fresh) c.state = kLtcIdle;
  else c.state = item == 2 ? kLtcListing : item == 4 ? kLtcSubdivision : kLtcReset;
  c.listing = 0;
}

// The record written from the command's state, the display drawn.
LtcResult ltc_finish(Ltc& c, bool area) {
  LatticeRecord& r = c.r;
  if (area) {
    // The area is stored as smallest x, smallest y, largest x, largest y. Corners (5, 1) and (2,
    // 4) give 2, 1, 5, 4.
    r.area[0] = std::min(c.c1[0], c.c2[0]), r.area[2] = std::max(c.c1[0], c.c2[0]);
    r.area[1] = std::min(c.c1[1], c.c2[1]), r.area[3] = std::max(c.c1[1], c.c2[1]);
  } else {
    // Four zeros stand for a lattice without an area.
    std::fill(r.area, r.area + 4, 0.0);
  }
  // Zero counts mark regular spacing, so lists left from an earlier list mode are no longer used
  // by the listing or by ltc_start.
  if (c.mode == 1) r.count[0] = r.count[1] = 0;
  if (!c.fresh) {
    // The old drawing goes before the record changes; lattice_draw below puts up the new one.
    if (c.display == 1) SSR_ltc_erase(MD.current_instance);
    DLM_menu_setid(fkap::kLatticeMenu);
    c.second = DLM_menu_query(fkap::kSwitchGroup) == 1 ? 1 : 0;
  }
  r.subdivision = FKAPCM.subdivision;
  r.display = c.display;
  r.second = c.second;
  int32_t st = 1;
  if (C_meqry_ltcrec(4, &r, &st) != 0 || st != 0) {
    DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &st);
    return LtcResult::kEnd;
  }
  ltc_bar(c.display, c.second);
  // Must come before ltc_show, which picks menu 4 or 5 by this flag.
  c.fresh = false;
  C_mgqry_update(1);
  if (c.display == 1) fkap::lattice_draw();
  DLM_menu_change(fkap::kLatticeMenu, 1, 0);
  ltc_show(c, false);
  // The dialogue goes on at the first corner, so another area can be given for the same lattice
  // without keying the spacings again.
  c.state = kLtcCorner1;
  return LtcResult::kGoOn;
}

// A menu pick in any wait.
LtcResult ltc_menu(Ltc& c) {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  // Group -1 leaves the command: kMenu makes C_fkap_ltcset return 0.
  if (group == -1) {
    DLM_menu_change(fkap::kLatticeMenu, 1, 0);
    return LtcResult::kMenu;
  }
  // Group 1 chooses the action; for an existing lattice groups 2 and 3 are the display and second
  // switches. Other groups do not choose a state.
  const bool inside = c.fresh ? group == 1 : group >= 1 && group <= 3;
  if (!inside) {
    fkap::fkap_mnusts(c.fresh ? 1 : 2, &c.mode, c.display, c.second);
    if (!c.fresh) {
      DLM_menu_setid(fkap::kLatticeMenu);
      const int32_t m = DLM_menu_query(kLtcModeGroup);
      if (m != 0) c.mode = m == 1 ? 1 : 2;
    }
    // Spacing is asked again because the mode decides between a pair and lists. Origin and angle
    // do not depend on it, so those states stay.
    if (c.state >= kLtcListX && c.state <= kLtcCorner2Y) c.state = kLtcSpacing;
    return LtcResult::kGoOn;
  }
  if (c.fresh) {
    DLM_menu_enabled(item == 1 ? 1 : 0, kLtcNewMenu, kLtcNewModeGroup, -2);
    c.state = item == 1 ? kLtcOrigin : kLtcIdle;
    return LtcResult::kGoOn;
  }
  if (group == 1) DLM_menu_enabled(item == 1 ? 1 : 0, fkap::kLatticeMenu, kLtcModeGroup, -2);
  if (group == fkap::kDisplayGroup) {
    // A switch takes effect at once and leaves c.state alone, so the interrupted prompt comes back
    // afterwards.
    fkap::lattice_display(c.r, item == 1);
    c.display = c.r.display;
    int32_t st = 1;
    C_meqry_ltcrec(2, &c.r, &st);
    C_mgqry_update(1);
  } else if (group == fkap::kSwitchGroup) {
    c.second = item == 1 ? 1 : 0;
    c.r.second = c.second;
    int32_t st = 1;
    C_meqry_ltcrec(2, &c.r, &st);
    DLM_mbar_atchange(fkap::kGlobalSwitch, 0, c.second);
    C_mgqry_update(1);
  } else {
    // A listing chosen again starts from the origin line.
    c.listing = 0;
    c.state = item == 1 ? kLtcOrigin : item == 2 ? kLtcListing : item == 4 ? kLtcSubdivision : kLtcReset;
  }
  return LtcResult::kGoOn;
}

// The listing: the origin, each position's spacings, then the counts.
void ltc_listing_line(const Ltc& c) {
  const LatticeRecord& r = c.r;
  // A count of 0 is regular spacing and is listed as one position.
  const int32_t nx = r.count[0] > 0 ? r.count[0] : 1, ny = r.count[1] > 0 ? r.count[1] : 1;
  const int32_t n = std::max(nx, ny);
  const int32_t at = c.listing % (n + 2);
  if (at == 0) {
    DLM_msg_pcmsgd(64, 2, r.origin);
    return;
  }
  if (at == n + 1) {
    const int32_t counts[2] = {nx, ny};
    DLM_msg_pcmsgi(27, 2, counts);
    return;
  }
  const double x = r.count[0] > 0 ? r.list[0][at - 1] : r.spacing[0];
  const double y = r.count[1] > 0 ? r.list[1][at - 1] : r.spacing[1];
  // Past the end of the shorter list just the longer one's spacing is shown: with counts 3 and 2,
  // position 3 uses message 74 with x alone.
  if (at <= nx && at <= ny) {
    const double v[3] = {static_cast<double>(at), x, y};
    DLM_msg_pcmsgd(68, 3, v);
  } else if (at <= nx) {
    const double v[2] = {static_cast<double>(at), x};
    DLM_msg_pcmsgd(74, 2, v);
  } else {
    const double v[2] = {static_cast<double>(at), y};
    DLM_msg_pcmsgd(75, 2, v);
  }
}

// The reset: the lattice's display and record gone, the global items
// greyed; the dialogue starts again as for a new lattice.
void ltc_reset(Ltc& c) {
  SSR_ltc_erase(MD.current_instance);
  c.display = 0;
  for (int32_t item : {fkap::kGlobalSwitch, fkap::kGlobalDisplay}) {
    DLM_mbar_atchange(item, 0, 0);
    DLM_mbar_atchange(item, 1, 0);
  }
  // ltc_start runs again after kRestart and takes an x spacing of kEmptyLattice as the sign of a
  // new lattice.
  LatticeRecord empty{};
  int32_t st = 1;
  C_meqry_ltcrec(2, &empty, &st);
  C_mgqry_update(1);
}

// A list of spacings keyed for one direction; false (message 89) when one
// is not above the smallest spacing.
bool ltc_list(LatticeRecord& r, int dir) {
  double v[kLatticeListMax];
  const int32_t n = ltc_keyed(kLatticeListMax, v);
  if (n < 1 || !ltc_spacings_valid(v, n)) {
    DLM_msg_pcmsg(89);
    return false;
  }
  // Copied after the whole list has passed, so a refused list leaves the former one and its count
  // intact.
  std::copy(v, v + n, r.list[dir]);
  r.count[dir] = n;
  return true;
}

// One state: its prompt, its wait and what the attention does.
LtcResult ltc_step(Ltc& c) {
  LatticeRecord& r = c.r;
  int32_t a = 0;
  switch (c.state) {
    case kLtcIdle:
      DLM_msg_pcmsg(9);
      if (c.fresh) DLM_msg_pcmsg(10);
      a = ltc_wait(draftfn_calls::kMaskMenuOrEnd);
      return a == DLM_ATTN_MENU ? ltc_menu(c) : LtcResult::kEnd;
    case kLtcOrigin: {
      DLM_msg_pcmsg(11);
      DLM_msg_pcmsgd(64, 2, r.origin);
      a = ltc_wait(15);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      double v[2];
      if (a == DLM_ATTN_KEYIN) {
        const int32_t n = ltc_keyed(2, v);
        // A single value is no origin: it is dropped and opens the angle state, which is reached
        // in no other way.
        if (n == 1) {
          c.state = kLtcAngle;
          return LtcResult::kGoOn;
        }
        if (n == 2) r.origin[0] = v[0], r.origin[1] = v[1];
      } else if (ltc_point(a, v)) {
        r.origin[0] = v[0], r.origin[1] = v[1];
      } else if (a != DLM_ATTN_REPLY) {
        return LtcResult::kGoOn;
      }
      c.state = kLtcSpacing;
      return LtcResult::kGoOn;
    }
    case kLtcAngle: {
      DLM_msg_pcmsg(12);
      double radians = r.angle, degrees = 0.0;
      int32_t dms[3] = {};
      // Called with 1 it turns the stored radians into degrees for the prompt; called with 2, the
      // keyed degrees back into radians.
      C_func1_angcnv(1, &radians, &degrees, dms);
      DLM_msg_pcmsgd(65, 1, &degrees);
      a = ltc_wait(12);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      if (a == DLM_ATTN_KEYIN && ltc_keyed(1, &degrees) == 1) {
        C_func1_angcnv(2, &radians, &degrees, dms);
        r.angle = radians;
      }
      c.state = kLtcSpacing;
      return LtcResult::kGoOn;
    }
    case kLtcSpacing: {
      if (c.mode != 1) {
        DLM_msg_pcmsg(c.fresh ? 15 : 16);
        c.state = kLtcListX;
        return LtcResult::kGoOn;
      }
      DLM_msg_pcmsg(13);
      DLM_msg_pcmsgd(62, 2, r.spacing);
      a = ltc_wait(12);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      if (a == DLM_ATTN_KEYIN) {
        double v[2];
        const int32_t n = ltc_keyed(2, v);
        // One value serves both directions: 5 gives 5 by 5. It also fills v[1] before the check
        // below reads it.
        if (n == 1) v[1] = v[0];
        if (n < 1 || !ltc_spacings_valid(v, 2)) {
          DLM_msg_pcmsg(89);
          return LtcResult::kGoOn;
        }
        r.spacing[0] = v[0], r.spacing[1] = v[1];
      }
      c.state = kLtcCorner1;
      return LtcResult::kGoOn;
    }
    case kLtcListX:
    case kLtcListY: {
      const bool x = c.state == kLtcListX;
      DLM_msg_pcmsg(x ? (c.fresh ? 15 : 16) : (c.fresh ? 21 : 19));
      a = ltc_wait(12);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      if (a == DLM_ATTN_KEYIN) {
        if (!ltc_list(r, x ? 0 : 1)) return LtcResult::kGoOn;
      } else if (a != DLM_ATTN_REPLY || (x && c.fresh)) {
        return LtcResult::kGoOn;
      } else if (!x && c.fresh) {
        // For a new lattice a reply at the y prompt takes over the x list and its count.
        std::copy(r.list[0], r.list[0] + kLatticeListMax, r.list[1]);
        r.count[1] = r.count[0];
      }
      if (x) {
        DLM_msg_pcmsgi(20, 1, &r.count[0]);
      } else {
        DLM_msg_pcmsgi(17, 2, r.count);
      }
      c.state = x ? kLtcListY : kLtcCorner1;
      return LtcResult::kGoOn;
    }
    case kLtcCorner1:
    case kLtcCorner2: {
      const bool first = c.state == kLtcCorner1;
      DLM_msg_pcmsg(first ? 23 : c.corner_refused ? 25 : 78);
      if (!first) {
        // The area follows the cursor from the first corner.
        double anchor[2];
        // Corners are held in view axes, while the rubber band wants its anchor in model
        // coordinates.
        fkap::to_model(c.c1, anchor);
        DLM_smart_rbstd(2, anchor);
      }
      a = ltc_wait(first ? 15 : 7);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      double* corner = first ? c.c1 : c.c2;
      // A reply instead of a first corner finishes without an area.
      if (a == DLM_ATTN_REPLY && first) return ltc_finish(c, false);
      if (a == DLM_ATTN_KEYIN) {
        double v[2];
        const int32_t n = ltc_keyed(2, v);
        // One value is the corner's x; the matching Y state then asks for its y and completes the
        // same array.
        if (n == 1) {
          corner[0] = v[0];
          c.state = first ? kLtcCorner1Y : kLtcCorner2Y;
          return LtcResult::kGoOn;
        }
        if (n != 2) return LtcResult::kGoOn;
        corner[0] = v[0], corner[1] = v[1];
        DLM_msg_pcmsgd(66, 2, corner);
      } else if (!ltc_point(a, corner)) {
        return LtcResult::kGoOn;
      }
      if (first) {
        c.corner_refused = false;
        c.state = kLtcCorner2;
        return LtcResult::kGoOn;
      }
      return ltc_finish(c, true);
    }
    case kLtcCorner1Y:
    case kLtcCorner2Y: {
      const bool first = c.state == kLtcCorner1Y;
      double* corner = first ? c.c1 : c.c2;
      DLM_msg_pcmsg(24);
      DLM_msg_pcmsgd(67, 1, corner);
      a = ltc_wait(4);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      if (ltc_keyed(1, &corner[1]) != 1) return LtcResult::kGoOn;
      // Compared exactly. The refusal returns to the second corner, where corner_refused changes
      // the prompt from message 78 to 25.
      if (!first && corner[0] == kLtcNeutral[0] && corner[1] == kLtcNeutral[1]) {
        c.corner_refused = true;
        c.state = kLtcCorner2;
        return LtcResult::kGoOn;
      }
      DLM_msg_pcmsgd(66, 2, corner);
      if (first) {
        c.state = kLtcCorner2;
        return LtcResult::kGoOn;
      }
      return ltc_finish(c, true);
    }
    case kLtcListing:
      DLM_msg_pcmsg(26);
      ltc_listing_line(c);
      a = ltc_wait(8);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      // Grows without a limit here; ltc_listing_line wraps it.
      ++c.listing;
      return LtcResult::kGoOn;
    case kLtcReset:
      DLM_msg_pcmsg(29);
      a = ltc_wait(8);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      // Reached after the wait, so a menu pick or an end leaves the lattice in place.
      ltc_reset(c);
      return LtcResult::kRestart;
    case kLtcSubdivision: {
      DLM_msg_pcmsg(82);
      DLM_msg_pcmsgi(83, 1, &FKAPCM.subdivision);
      a = ltc_wait(12);
      if (a == DLM_ATTN_MENU) return ltc_menu(c);
      if (a == DLM_ATTN_END) return LtcResult::kEnd;
      if (a == DLM_ATTN_REPLY) {
        // The subdivision lives in FKAPCM and enters the record when ltc_finish next runs. A reply
        // means 1; keyed values from 1 to 10 are taken, and 11 brings message 84 and the prompt
        // again.
        FKAPCM.subdivision = 1;
      } else if (a == DLM_ATTN_KEYIN) {
        int32_t n = 0, v = 0;
        DLM_attn_keyint(1, &n, &v);
        if (n != 1 || v < 1 || v > kLtcMaxSubdivision) {
          DLM_msg_pcmsg(84);
          return LtcResult::kGoOn;
        }
        FKAPCM.subdivision = v;
      }
      c.state = kLtcIdle;
      return LtcResult::kGoOn;
    }
    default:
      c.state = kLtcIdle;
      return LtcResult::kGoOn;
  }
}

}  // namespace

namespace fkap {

// spacing_mode goes both ways: mode 1 writes it from the menu, or leaves it when nothing is
// chosen, while otherwise it is read to set the menu.
void fkap_mnusts(int32_t mode, int32_t* spacing_mode, int32_t display, int32_t second) {
  if (mode == 1) {
    DLM_menu_setid(kLtcNewMenu);
    const int32_t m = DLM_menu_query(kLtcNewModeGroup);
    if (m != 0) *spacing_mode = m == 1 ? 1 : 2;
    return;
  }
  DLM_menu_change(kLatticeMenu, kLtcModeGroup, *spacing_mode == 1 ? 1 : 2);
  DLM_menu_change(kLatticeMenu, kDisplayGroup, display == 1 ? 1 : 2);
  DLM_menu_change(kLatticeMenu, kSwitchGroup, second == 1 ? 1 : 2);
  DLM_menu_setid(kLatticeMenu);
}

}  // namespace fkap

// Returns 0 when the user left through the menu, 1 on an end or when no lattice could be had. A
// kRestart falls through both tests and loads everything afresh.
extern "C" int32_t C_fkap_ltcset(void) {
  Ltc c;
  for (;;) {
    if (!ltc_start(c)) {
      int32_t a = 0;
      DLM_attn_attn(draftfn_calls::kMaskAcknowledge, &a);
      return 1;
    }
    ltc_show(c, true);
    LtcResult res = LtcResult::kGoOn;
    while (res == LtcResult::kGoOn) res = ltc_step(c);
    if (res == LtcResult::kMenu) return 0;
    if (res == LtcResult::kEnd) return 1;
  }
}
