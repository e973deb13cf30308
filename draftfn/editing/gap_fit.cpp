// Items 2 and 3 of element editing's sub-menu 3: a gap cut into a line
// where it crosses a boundary (the half-width beyond the outermost
// crossings, a copy carrying the part after it), or the line fitted
// between its outermost crossings with a clearance; keyed values change
// the half-width and the clearance at every prompt, the step back takes
// the last operation back and a second one applies it again.
#include <algorithm>
#include <cmath>
#include <utility>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Runs a prompt loop that collects a line, or the temporary group, and a boundary, then cuts a gap
// into the line or sets its range between two crossings. A line is read as five values whose last
// two are its start and end positions along its carrier, so both operations come down to rewriting
// values 3 and 4. fked_gapfit drives the prompts and hands a state to fked_gapop or fked_fitop: 1
// for a new single operation, 3 for the group, 2 for the step back. State 2 works from what the
// earlier operation left in FKEDCM and gap_single, so it must follow one on the same line.
constexpr double kGapMargin = 1e-9;
constexpr double kGapReplace = 1.0;
constexpr int32_t kGapMsgValue = 23;
constexpr int32_t kGapMsgBoundary = 10;
constexpr int32_t kGapMsgLine = 13;
constexpr int32_t kGapMsgGroup = 21;
constexpr int32_t kGapMsgSingle = 20;

// The last gap was cut at the only crossing of the line with an arc.
int32_t gap_single = 0;

// An empty reference is skipped, so callers can pass a copy that has been erased. Flag 1 comes
// before a change to the element and flag 0 after it.
void gap_draw(const ElemPtr& e, int32_t flag) {
  if (e.elem != 0) fked::screen(e, flag);
}

void gap_bright(int32_t mode, const ElemPtr& e) {
  if (e.elem != 0) C_disp_bright(mode, &e);
}

// For a line, index 3 is the start position and index 4 the end position.
void gap_set(const ElemPtr& e, int32_t index, double value) { C_mgrpl_replce(&e, 1, index, &value); }

// The two crossings of the line with the boundary, within the line's
// extent when `within`; 1 for a boundary this item does not handle or no
// crossing.
int32_t gap_crossings(const ElemPtr& edited, const double* line, const ElemPtr& boundary, bool within, bool gap,
                      double* x1, double* x2, bool* single) {
  *single = false;
  const int32_t type = C_mgqry_getgt(&boundary), sub = C_mgqry_getsgt(&boundary) & 0xFFFF;
  double row[5];
  if (type == ELEM_CIRCLE || (type == ELEM_GEOM_2002 && sub == 5)) {
    if (C_mgqry_retrve(&boundary, 5, 0, row) != 0) return 1;
    // A lone crossing fills both x1 and x2, so callers can go on working with a pair; `single` is
    // what tells it from two crossings.
    const int32_t found = fked::circle_crossings(line, row, within, x1, x2);
    if (found == 0) return 1;
    *single = found == 1;
    return 0;
  }
  // Placed drawings and frames.
  const int32_t flag = within ? 1 : 0;
  // Starting at 1 makes a call that leaves the status untouched count as no crossing.
  int32_t status = 1;
  if (type == ELEM_GEOM_2001) {
    fked_crs2001(flag, &edited, &boundary, x1, x2, &status);
    return status == 0 ? 0 : 1;
  }
  if (type == ELEM_GEOM_2002 && sub <= 1) {
    fked_crs2002(flag, &edited, &boundary, x1, x2, &status);
    return status == 0 ? 0 : 1;
  }
  if ((type == ELEM_GEOM_2002 && (sub == 6 || sub == 4)) || (type == ELEM_COMPOUND_TEXT && sub == 2)) {
    // fked_crsfrm takes a row it may widen while it works, so it gets a copy and the caller's line
    // stays as it is.
    std::copy(line, line + 5, row);
    fked_crsfrm(flag, row, &boundary, x1, x2, &status);
    return status == 0 ? 0 : 1;
  }
  if (type == ELEM_CURVE_15) {
    // The crossings nearest the line's start and nearest its end.
    double ends[2][2];
    fked::line_point(line, line[3], ends[0]);
    fked::line_point(line, line[4], ends[1]);
    double* out[2] = {x1, x2};
    const double tol = UNITS.distance_tol;
    for (int i = 0; i < 2; ++i) {
      C_intsc_point(&edited, &boundary, ends[i], ends[i], out[i], &status);
      if (status != 0) return 1;
      const double t = fked::line_param(line, out[i]);
      // One crossing off the extent refuses the boundary, even when the other is on it. With an
      // extent of 0 to 100 and a tolerance of 0.01, a position of 100.005 passes and 100.02 does
      // not.
      if (within && (t < line[3] - tol || t > line[4] + tol)) return 1;
    }
    return 0;
  }
  if (type == ELEM_DIM_3015 || type == ELEM_DIM_3016 || type == 3019 || type == 3020 || type == 3021) {
    // Every member line of sub-kind 2 or 3: the first crossing and the last.
    bool found = false;
    ElemPtr m{0, 0};
    for (int32_t i = 0; C_meqry_getmem(&boundary, 1, i, &m) == 1; ++i) {
      const int32_t msub = C_mgqry_getsgt(&m) & 0xFFFF;
      if (C_mgqry_getgt(&m) != ELEM_LINE || (msub != 2 && msub != 3) || C_mgqry_retrve(&m, 5, 0, row) != 0) continue;
      double at[2];
      int32_t error = 0;
      if (C_intsc_lnxln(line, row, at, &error) != 0 || error != 0) continue;
      // x1 keeps the first crossing while x2 is overwritten by each later one, so a single hit
      // leaves them equal. The order is that of the members, not that along the line; callers sort
      // the two positions themselves.
      if (!found) std::copy(at, at + 2, x1);
      std::copy(at, at + 2, x2);
      found = true;
    }
    return found ? 0 : 1;
  }
  // A line or a point gives one place, stored in both x1 and x2. That is enough to centre a gap
  // on, but leaves the fit no stretch to lie in.
  if (!gap) return 1;
  if (type == ELEM_LINE) {
    if (C_mgqry_retrve(&boundary, 5, 0, row) != 0) return 1;
    int32_t error = 0;
    if (C_intsc_lnxln(line, row, x1, &error) != 0 || error != 0) return 1;
    std::copy(x1, x1 + 2, x2);
    return 0;
  }
  if (type == ELEM_POINT) {
    if (C_mgqry_retrve(&boundary, 2, 0, row) != 0) return 1;
    C_intsc_ptxln(row, line, x1);
    std::copy(x1, x1 + 2, x2);
    return 0;
  }
  return 1;
}

// The boundaries the gap (item 2) and the fit take, by the picked
// element's type or its member's.
bool gap_boundary_taken(int32_t item, int32_t picked, int32_t member) {
  // Compounds are judged by the picked element, whichever member was hit; the other kinds are
  // judged by the member's type.
  for (int32_t compound : {int32_t{ELEM_COMPOUND_TEXT}, int32_t{ELEM_DIM_3015}, int32_t{ELEM_DIM_3016}, 3019, 3020, 3021})
    if (picked == compound) return true;
  if (member == ELEM_CIRCLE || member == ELEM_CURVE_15 || member == ELEM_GEOM_2001 || member == ELEM_GEOM_2002)
    return true;
  return item == 2 && (member == ELEM_LINE || member == ELEM_POINT || member == ELEM_PART);
}

// The current view's scale (1 when it cannot be read), and a keyed length
// as it acts: times the view scale when FKEDOP's switch is set.
double gap_view_scale() {
  int32_t view = 0;
  double axis[5] = {};
  // A scale of zero or less also counts as 1, so a keyed length cannot vanish or change sign here.
  return C_meqry_getax(&view, axis) == 0 && axis[4] > 0.0 ? axis[4] : 1.0;
}
// With a view scale of 2, a keyed 10 acts as 20 when the switch is set and as 10 when it is not.
double gap_acting(double keyed) { return FKEDOP.scale_switch != 0 ? keyed * gap_view_scale() : keyed; }

// One line's gap (steps of a single or group gap): 0 done, 1 refused, 2 the
// copy or its completion failed.
int32_t gap_cut(bool group, ElemPtr* line, const ElemPtr& boundary, ElemPtr* piece) {
  const double g = gap_acting(FKEDCM.gap_half_width);
  // A gap moved off the line's end keeps the half-width times the view
  // scale whether or not the switch is set.
  const double moved = FKEDCM.gap_half_width * gap_view_scale() * kGapReplace;
  int32_t record[kElemAttrWords] = {};
  double row[5], x1[2], x2[2];
  // The reads and the type test come before any write, so a refusal here leaves the line and the
  // saved extent alone.
  if (C_mgqry_retrvh(line, record) != 0 || record[0] != ELEM_LINE || C_mgqry_retrve(line, 5, 0, row) != 0) return 1;
  FKEDCM.original_start = row[3];
  FKEDCM.original_end = row[4];
  bool single = false;
  if (gap_crossings(*line, row, boundary, true, true, x1, x2, &single) != 0) return 1;
  gap_single = single ? 1 : 0;
  double s1 = fked::line_param(row, x1), s2 = fked::line_param(row, x2);
  // The crossings can come in either order. Once s1 is the lower one the half-width widens the gap
  // outwards: crossings at 60 and 40 with a half-width of 5 give 35 to 65.
  if (!(s2 - s1 > kGapMargin)) std::swap(s1, s2);
  s1 -= g;
  s2 += g;
  const bool line_boundary = C_mgqry_getgt(&boundary) == ELEM_LINE;
  // The first pass moves a gap that runs past an end, the second checks the result. On a line from
  // 0 to 100 with crossings at 2 and 10 and a half-width of 5, s1 is -3 and s2 is 15; s1 becomes
  // 10, the second pass changes nothing, and the gap is 10 to 15.
  for (int pass = 0; pass < 2; ++pass) {
    bool changed = false;
    if (!(s1 - row[3] > kGapMargin)) {
      s1 = s2 - moved;
      changed = true;
    } else if (!(row[4] - s2 > kGapMargin)) {
      s2 = s1 + moved;
      changed = true;
    }
    if (!changed) break;
    // With a line as boundary the gap is not moved: it fits as it stands or is refused.
    if (line_boundary || pass == 1) return 1;
  }
  record[2] = group ? 1 : 2;
  int32_t status = 0;
  // The copy is taken while the line still has its full extent, so it already carries the old end
  // and needs just a new start. A failure here returns before the line is changed.
  C_mgcrt_cpyelt(line, piece, &status);
  if (status > 0) {
    *piece = ElemPtr{0, 0};
    return 2;
  }
  gap_set(*piece, 3, s2);
  // The copy gets the line's own header words, except word 2, which was set above to 1 for a group
  // and 2 for a single gap.
  C_mgrpl_replch(piece, record);
  gap_draw(*line, 1);
  gap_set(*line, 4, s1);
  if (gap_single == 1) {
    double circle[5];
    C_mgqry_retrve(&boundary, 3, 0, circle);
    for (ElemPtr* e : {piece, line}) {
      double start[2], end[2];
      fked_endpts(e, start, end);
      // The end nearer the crossing is the one just cut, so the far end shows which side of the
      // circle a part lies on. With a radius of 10, a part whose far end is 4 from the centre is
      // erased, and one at 10 or more is kept.
      const bool start_near = fked_ptdist(start[0], start[1], x1[0], x1[1]) <= fked_ptdist(end[0], end[1], x1[0], x1[1]);
      const double* far = start_near ? end : start;
      if (fked_ptdist(far[0], far[1], circle[0], circle[1]) >= circle[2]) continue;
      // Done for both parts before the erase, while both references still name an element.
      fked::rmvhdinf(line);
      fked::rmvhdinf(piece);
      int32_t erased = 0;
      C_mgers_erasee(e, &erased);
      *e = ElemPtr{0, 0};
      // The part that is left is drawn. The zeroed reference later tells fked_gapop that one part
      // remains of this cut.
      gap_draw(e == piece ? *line : *piece, 0);
      C_mgqry_update(1);
      return 0;
    }
  }
  if (fked_derive(line, piece) != 0) return 2;
  fked::rmvhdinf(line);
  fked::rmvhdinf(piece);
  gap_draw(*piece, 0);
  gap_draw(*line, 0);
  return 0;
}

// The walk of the temporary group for the gap or the fit; `one` cuts one
// member and answers as gap_cut does.
template <typename One>
int32_t gap_walk(One one) {
  ElemPtr at{0, 0}, next{0, 0};
  int32_t status = 0;
  while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
    // The position advances before the member is tested or cut, so the walk goes on after a
    // skipped or refused member.
    at = next;
    if (fked::pdelm(&next) != 0) continue;
    ElemPtr member = next;
    status = one(&member);
    // Only a 2 stops the walk. Members already cut stay cut, and the temporary group is closed
    // below in either case.
    if (status == 2) break;
  }
  C_group_inttmp();
  FKEDCM.group_flag = 0;
  return status == 2 ? 2 : 0;
}

int32_t fit_line(ElemPtr* line, const ElemPtr& boundary) {
  const double c = gap_acting(FKEDCM.clearance);
  double row[5], x1[2], x2[2];
  if (C_mgqry_getgt(line) != ELEM_LINE || C_mgqry_retrve(line, 5, 0, row) != 0) return 1;
  bool single = false;
  // The crossings are sought along the whole carrier, not just the present extent, so the fit can
  // lengthen a line as well as shorten it.
  if (gap_crossings(*line, row, boundary, false, false, x1, x2, &single) != 0) return 1;
  const double s1 = fked::line_param(row, x1), s2 = fked::line_param(row, x2);
  // Crossings at 10 and 50 with a clearance of 2 give a range of 12 to 48. If the clearance uses
  // up the distance between them, the fit is refused.
  const double lo = std::min(s1, s2) + c, hi = std::max(s1, s2) - c;
  if (!(hi - lo > UNITS.distance_tol)) return 1;
  // Saved after the last refusal, so a refused fit does not disturb what the step back would
  // restore.
  FKEDCM.original_start = row[3];
  FKEDCM.original_end = row[4];
  fked::rmvhdinf(line);
  gap_draw(*line, 1);
  const double range[2] = {lo, hi};
  C_mgrpl_replce(line, 2, 3, range);
  gap_draw(*line, 0);
  return 0;
}

}  // namespace

void fked_gapop(int32_t state, ElemPtr* line, ElemPtr* boundary, ElemPtr* piece, int32_t* status) {
  if (state == 1) {
    *status = gap_cut(false, line, *boundary, piece);
    if (*status == 0) {
      // State 2 reads the boundary back from here when it applies the gap again, whatever the
      // caller's boundary holds by then.
      FKEDCM.saved_segments[0] = boundary->model;
      FKEDCM.saved_segments[1] = boundary->elem;
    }
    return;
  }
  if (state == 3) {
    *status = gap_walk([&](ElemPtr* member) {
      ElemPtr copy{0, 0};
      const int32_t s = gap_cut(true, member, *boundary, &copy);
      return s == 1 ? 0 : s;
    });
    return;
  }
  if (state != 2) {
    *status = 1;
    return;
  }
  *status = 0;
  // Both parts exist, so the gap is taken back. The copy lies on the same carrier, so its end
  // value fits the line directly: 0 to 35 and 45 to 100 become 0 to 100 again.
  if (line->elem != 0 && piece->elem != 0) {
    double end = 0.0;
    C_mgqry_retrve(piece, 1, 4, &end);
    gap_draw(*line, 1);
    gap_set(*line, 4, end);
    C_mgqry_update(1);
    gap_draw(*piece, 1);
    C_disp_bright(1, piece);
    int32_t erased = 0;
    C_mgers_erasee(piece, &erased);
    *piece = ElemPtr{0, 0};
    fked::rmvhdinf(line);
    gap_draw(*line, 0);
    gap_single = 0;
    return;
  }
  *boundary = ElemPtr{FKEDCM.saved_segments[0], FKEDCM.saved_segments[1]};
  // With no copy and gap_single at 0 the gap had been taken back, so it is cut again, using the
  // half-width as it stands now.
  if (gap_single == 0) {
    *status = gap_cut(false, line, *boundary, piece);
    return;
  }
  // One part was erased by a single-crossing cut; whichever is left gets the full saved extent.
  ElemPtr& survivor = line->elem != 0 ? *line : *piece;
  gap_draw(survivor, 1);
  fked::rmvhdinf(&survivor);
  const double range[2] = {FKEDCM.original_start, FKEDCM.original_end};
  C_mgrpl_replce(&survivor, 2, 3, range);
  gap_draw(survivor, 0);
  // If the copy was the part left, it takes the line's place, so the next step back finds a line
  // without a copy and cuts again.
  if (line->elem == 0) {
    *line = *piece;
    *piece = ElemPtr{0, 0};
  }
  gap_single = 0;
}

void fked_fitop(int32_t state, ElemPtr* line, ElemPtr* boundary, int32_t* status) {
  if (state == 1) {
    *status = fit_line(line, *boundary);
  } else if (state == 3) {
    *status = gap_walk([&](ElemPtr* member) {
      fit_line(member, *boundary);
      return 0;
    });
  } else if (state == 2) {
    double row[5];
    if (C_mgqry_retrve(line, 5, 0, row) != 0) {
      *status = 1;
      return;
    }
    // The present range and the saved one change places, so repeated calls alternate. After a fit
    // from 0 to 100 down to 12 to 48, the first call writes 0 to 100 and saves 12 to 48, and the
    // next does the reverse.
    const double kept[2] = {FKEDCM.original_start, FKEDCM.original_end};
    FKEDCM.original_start = row[3];
    FKEDCM.original_end = row[4];
    fked::rmvhdinf(line);
    gap_draw(*line, 1);
    C_mgrpl_replce(line, 2, 3, kept);
    gap_draw(*line, 0);
    *status = 0;
  } else {
    *status = 1;
  }
}

void fked_gapfit(int32_t item, int32_t* attention) {
  // A reference, so a length keyed at a prompt goes straight into FKEDCM and acts on the next
  // operation, including a gap applied again.
  double& value = item == 2 ? FKEDCM.gap_half_width : FKEDCM.clearance;
  ElemPtr line{0, 0}, boundary{0, 0}, piece{0, 0};
  int32_t state = 1;
  bool candidates = false;
  auto echo = [&]() { DLM_msg_pcmsgd(kGapMsgValue, 1, &value); };
  auto key = [&]() {
    int32_t keyed = 0;
    double v = 0.0;
    DLM_attn_keydbl(1, &keyed, &v);
    if (keyed == 1) value = v;
    DLM_msg_clrlin(3);
  };
  // Waits for an attention in the mask, line 2 cleared after it; a pick
  // is read into the picked element, its member, their types and where.
  ElemPtr picked{0, 0}, member{0, 0};
  int32_t t[2] = {}, mt[2] = {};
  double at[2];
  auto wait = [&](int32_t mask) {
    DLM_attn_attn(mask, attention);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    if (*attention != DLM_ATTN_PICK) return false;
    picked = member = ElemPtr{0, 0};
    t[0] = t[1] = mt[0] = mt[1] = 0;
    DLM_attn_select(&picked, t, &member, mt, at);
    return true;
  };
  enum class Step { kLine, kBoundary, kOperate, kNext, kEnd } step = Step::kLine;
  bool show = true;
  // The picked member line is the line worked on; its boundary is next.
  auto take_line = [&] {
    line = member;
    piece = ElemPtr{0, 0};
    C_disp_bright(2, &line);
    state = 1;
    step = Step::kBoundary;
  };
  for (;;) {
    switch (step) {
      case Step::kLine: {
        if (show) echo();
        show = true;
        C_mltmi_mitrvs(1, 0, 1);
        C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
        DLM_msg_pcmsg(kGapMsgLine);
        DLM_msg_pcmsg(FKEDCM.group_flag == 1 ? kGapMsgGroup : kGapMsgSingle);
        if (wait(FKEDCM.group_flag == 1 ? 13 : 5)) {
          if (fked::pdelm(&picked) != 0) {
            DLM_msg_pcmsg(fked::kMsgRefusedPick);
            // The value is left out of the next prompt once, after which it is shown again.
            show = false;
            break;
          }
          // A dimension gives its member line of sub-kind 2 or 3 as the line.
          int32_t owner[2];
          fked::picked_owner(picked, t, owner);
          const bool dimension = owner[0] == ELEM_DIM_3015 || owner[0] == ELEM_DIM_3016 || owner[0] == 3019 ||
                                 owner[0] == 3020;
          const int32_t member_sub = mt[1] & 0xFFFF;
          if (dimension && (owner[1] == 12 || mt[0] != ELEM_LINE || (member_sub != 2 && member_sub != 3))) {
            DLM_msg_pcmsg(fked::kMsgRefusedPick);
            show = false;
            break;
          }
          // Any other element is passed over without a message and the prompt comes round again.
          if (!dimension && owner[0] != ELEM_LINE) break;
          take_line();
        } else if (*attention == DLM_ATTN_KEYIN) {
          key();
        } else if (*attention == DLM_ATTN_REPLY) {
          state = 3;
          fked_grphil(11);
          // Records that fked_grphil(11) has been called, so that fked_grphil(10) follows once,
          // either before the operation or at the end.
          candidates = true;
          step = Step::kBoundary;
        } else if (*attention == DLM_ATTN_MENU || *attention == DLM_ATTN_END) {
          step = Step::kEnd;
        } else {
          step = Step::kBoundary;
        }
        break;
      }
      case Step::kBoundary: {
        DLM_msg_pcmsg(kGapMsgBoundary);
        echo();
        C_mltmi_mitrvs(2, 0, 1);
        C_mgoper_sttrvs(1, 2, 3, 4, 6, 7, 5, 0, 0);
        if (wait(1)) {
          if (t[0] == ELEM_COMPOUND_TEXT && (t[1] & 0xFFFF) == 5 && C_meqry_getmem(&picked, 1, 0, &member) == 1) {
            // A compound text of sub-kind 5 stands for its first member.
            picked = member;
            t[0] = mt[0] = C_mgqry_getgt(&member);
            t[1] = mt[1] = C_mgqry_getsgt(&member);
          }
          // A boundary of the wrong kind keeps this step, with the chosen line and state
          // unchanged.
          if (!gap_boundary_taken(item, t[0], mt[0])) break;
          boundary = picked;
          step = Step::kOperate;
        } else if (*attention == DLM_ATTN_KEYIN) {
          key();
        } else if (*attention == DLM_ATTN_MENU || *attention == DLM_ATTN_END) {
          gap_bright(1, line);
          step = Step::kEnd;
        } else {
          step = Step::kOperate;
        }
        break;
      }
      case Step::kOperate: {
        if (candidates) {
          fked_grphil(10);
          candidates = false;
        }
        int32_t status = 1;
        if (item == 2) fked_gapop(state, &line, &boundary, &piece, &status);
        else fked_fitop(state, &line, &boundary, &status);
        if (status == 0) {
          if (item == 2 && state != 3) gap_bright(2, piece);
          if (state == 3) {
            FKEDCM.group_used = 1;
            step = Step::kLine;
          } else {
            step = Step::kNext;
          }
        } else if (status == 1) {
          if (state == 3) {
            DLM_msg_pcmsg(fked::kMsgRefusedBack);
          } else {
            DLM_msg_pcmsg(fked::kMsgRefusedJoin);
            gap_bright(1, line);
            gap_bright(1, piece);
          }
          // A refusal goes back to choosing a line; the keyed value is kept.
          step = Step::kLine;
        } else {
          DLM_msg_clrlin(2);
          if (state == 3) {
            gap_bright(1, line);
            gap_bright(1, piece);
          }
          // Status 2 ends the item: after a failed copy or completion no further line is asked
          // for.
          DLM_attn_attn(draftfn_calls::kMaskMenuOrEnd, attention);
          step = Step::kEnd;
        }
        break;
      }
      case Step::kNext: {
        DLM_msg_pcmsg(kGapMsgLine);
        DLM_msg_pcmsg(fked::kMsgStepBack);
        echo();
        C_mltmi_mitrvs(1, 0, 1);
        C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
        if (wait(13)) {
          // A pick that is not a line leaves the last operation in place, so it can still be
          // stepped back.
          if (mt[0] != ELEM_LINE) break;
          gap_bright(1, line);
          gap_bright(1, piece);
          take_line();
        } else if (*attention == DLM_ATTN_KEYIN) {
          key();
        } else if (*attention == DLM_ATTN_REPLY) {
          C_mltmi_mitrvs(2, 0, 1);
          C_mgoper_sttrvs(1, 2, 3, 4, 6, 7, 0, 0, 0);
          // The line, boundary and copy are kept as they are, since state 2 works on them; each
          // further reply here reverses the last step.
          state = 2;
          step = Step::kOperate;
        } else if (*attention == DLM_ATTN_MENU || *attention == DLM_ATTN_END) {
          gap_bright(1, line);
          gap_bright(1, piece);
          step = Step::kEnd;
        }
        break;
      }
      case Step::kEnd:
        gap_bright(1, line);
        // Still set when the item is left at the boundary prompt, before an operation could clear
        // it.
        if (candidates) fked_grphil(10);
        C_mgqry_update(1);
        return;
    }
  }
}
