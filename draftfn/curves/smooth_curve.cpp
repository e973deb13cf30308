// Item 1 of the curve family: the smooth curve through up to 200 points,
// with optional end tangents, optionally closed, made by the spline kernel
// and kept as one type-15 curve of sub-type 0.
#include <cmath>

#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"

namespace {

namespace st = fkcv_steps;

// Runs an interactive state machine: each step function works on the shared SpState and returns
// the next SpStep, which the loop in C_fkcv_splpts dispatches. Input steps write a candidate into
// the slot just past the counted points, and sp_accept either counts it or takes it as a request
// about a tangent. sp_arrow records start and end tangents; sp_reverse and sp_take_tangent change
// or drop them. sp_make passes points and tangents to fkcv_spltan, stores the result and clears
// the state, so curves can follow one another until kLeave or kAbort ends the loop.
constexpr int32_t kSpMaxPoints = 200;
constexpr int32_t kSpMenu = 2;  // this command's menu; group 1 item 1 makes the curve

enum class SpStep { kMain, kAccept, kTakeBack, kTangent, kKeyed, kArrow, kAfterStart, kFinish, kReverse,
                    kTakeTangent, kMenu, kMake, kLeave, kAbort };

struct SpState {
  int32_t* end = nullptr;
  // Accepted points fill the first count pairs; the pair at index count is the candidate,
  // overwritten by the next input unless sp_accept counts it.
  double pts[2 * (kSpMaxPoints + 1)] = {};
  ElemPtr point_elem[kSpMaxPoints + 1] = {};
  int32_t count = 0;
  ElemPtr mark{}, arrow{}, previous{};
  bool arrow_stored = false;
  // Indexed by cond - 1: slot 0 is the start tangent, slot 1 an end tangent without a start
  // tangent, slot 2 an end tangent beside one.
  double tangents[3][2] = {};
  // 0 no tangent, 1 start only, 2 end only, 3 both; sp_make sends -1 to the kernel for a closed
  // curve, but never keeps it here.
  int32_t cond = 0;
  bool pick_tangent = false, at_finish = false, keyed = false, have_kept = false;
  double kept[2] = {}, arrow_at[2] = {};
  double tangent[2] = {};  // the tangent at hand for the arrow step
  double value = 0;
  int32_t status = 0, raw = 0, selected_type = 0;
  double axis[5] = {};
  double length = 1.0;
  bool pending = false;  // the attention after a stored curve starts the next one
  int32_t pending_attention = 0;
};

// Needs count >= 1; with no point the address would lie before the array.
double* sp_last(SpState& s) { return &s.pts[2 * (s.count - 1)]; }

void sp_menu_enabled(int32_t flag) { DLM_menu_enabled(flag, kSpMenu, 1, 1); }

// Drops every point, tangent, mark and arrow of the curve in the making.
void sp_reset(SpState& s) {
  s.count = 0;
  s.cond = 0;
  s.mark = s.arrow = s.previous = ElemPtr{0, 0};
  s.arrow_stored = s.pick_tangent = s.at_finish = s.keyed = s.have_kept = false;
  for (auto& e : s.point_elem) e = ElemPtr{0, 0};
}

// The position input after the main prompt: the status, with a picked
// element's nearer end and tangent taken where the step asks for them.
SpStep sp_main(SpState& s) {
  int32_t a = 0;
  // The attention that ended sp_make's last wait is used up here instead of waiting again, so the
  // operator's first input for the next curve isn't lost.
  if (s.pending) {
    a = s.pending_attention;
    s.pending = false;
  } else if (s.count == 0) {
    DLM_msg_pcmsg(1);
    sp_menu_enabled(0);
    a = st::wait(7);
  } else {
    const int32_t next = s.count + 1;
    DLM_msg_pcmsgi(3, 1, &next);
    if (next > 2) sp_menu_enabled(1);
    a = st::wait(15);
  }
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  s.at_finish = false;
  s.raw = a;
  C_fkut_attnpos(s.count == 0 ? 0 : 1, a, &s.pts[2 * s.count], &s.value, &s.status);
  s.status &= 0xFFFF;
  switch (s.status) {
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      s.selected_type = pk.type;
      if (s.selected_type > 1000) return SpStep::kMain;
      double end_point[2], end_tangent[2], first[2];
      if (!st::nearer_end(pk.sel, pk.at, end_point, end_tangent, first)) return SpStep::kMain;
      // With a point already there, a hit of these types adds no point: it only gives a direction
      // for the tangent at the last point.
      if (s.count > 0 && (pk.hit_type == 2 || pk.hit_type == 21)) {
        s.tangent[0] = first[0], s.tangent[1] = first[1];
        return SpStep::kArrow;
      }
      s.pts[2 * s.count] = end_point[0], s.pts[2 * s.count + 1] = end_point[1];
      s.tangent[0] = end_tangent[0], s.tangent[1] = end_tangent[1];
      // Makes sp_accept go on to sp_arrow once the point is counted, so the picked element's
      // tangent is taken along with its end.
      s.pick_tangent = true;
      return SpStep::kAccept;
    }
    case FKUT_POS_NOTHING: return SpStep::kMain;
    case FKUT_POS_VALUE: return SpStep::kKeyed;
    case FKUT_POS_BACK: return SpStep::kTakeBack;
    case FKUT_POS_MENU: return SpStep::kMenu;
    case FKUT_POS_END: return SpStep::kLeave;
    default: s.status = FKUT_POS_POINT; return SpStep::kAccept;
  }
}

SpStep sp_accept(SpState& s) {
  double* cand = &s.pts[2 * s.count];
  if (s.count == 0) {
    if (st::store_mark(cand, &s.mark) != 0) return SpStep::kAbort;
  } else if (std::hypot(cand[0] - sp_last(s)[0], cand[1] - sp_last(s)[1]) < UNITS.distance_tol) {
    // The same point again: a tangent there.
    if (s.status == FKUT_POS_PICK && (s.selected_type == 15 || s.selected_type == 3)) {
      // No point was added, so the flag must not survive and attach this pick's tangent to a later
      // point.
      s.pick_tangent = false;
      return SpStep::kAfterStart;
    }
    // The start tangent is already given, so repeating the first point flips it instead of asking
    // for another.
    if (s.count == 1 && s.cond == 1) return SpStep::kReverse;
    return SpStep::kTangent;
  }
  ++s.count;
  s.point_elem[s.count - 1] = ElemPtr{0, 0};
  // Only positions and keyed points get a point element of their own; for a picked end the entry
  // stays null, which is why sp_take_back tests it before hiding.
  if (s.raw == DLM_ATTN_POSITION || s.raw == DLM_ATTN_KEYIN) {
    if (st::store_point(sp_last(s), &s.point_elem[s.count - 1]) == st::kStoreRefused) return SpStep::kAbort;
  }
  if (s.count == kSpMaxPoints) {
    DLM_msg_pcmsg(10);
    return SpStep::kMake;
  }
  st::move_mark(s.mark, sp_last(s));
  return s.pick_tangent ? SpStep::kArrow : SpStep::kMain;
}

SpStep sp_take_back(SpState& s) {
  if (s.count == 0) return SpStep::kMain;
  if (st::valid(s.point_elem[s.count - 1])) st::show(st::kModeAway, s.point_elem[s.count - 1]);
  --s.count;
  if (s.count > 0) {
    st::move_mark(s.mark, sp_last(s));
    return SpStep::kMain;
  }
  // The only point went: its mark, and the start tangent with its arrow
  // (the next first point must not take a tangent nobody sees).
  st::show(st::kModeAway, s.mark);
  if (st::valid(s.arrow)) st::show(st::kModeAway, s.arrow);
  s.arrow_stored = false;
  s.previous = ElemPtr{0, 0};
  s.cond = 0;
  return SpStep::kMain;
}

SpStep sp_tangent(SpState& s) {
  DLM_msg_pcmsg(4);
  const int32_t a = st::wait(7);
  double at[2];
  C_fkut_attnpos(1, a, at, &s.value, &s.status);
  switch (s.status & 0xFFFF) {
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      double end_point[2];
      if (pk.type >= 1000 || !st::nearer_end(pk.sel, pk.at, end_point, s.tangent, nullptr)) return SpStep::kTangent;
      return SpStep::kArrow;
    }
    case FKUT_POS_POINT: {
      double line[5];
      int32_t status = 1;
      C_geom_ptlpt(sp_last(s), at, line, &status);
      if (status != 0) return SpStep::kTangent;
      // Turns the line's first two coefficients a quarter turn clockwise: (0, 1) becomes (1, 0).
      s.tangent[0] = line[1], s.tangent[1] = -line[0];
      return SpStep::kArrow;
    }
    case FKUT_POS_VALUE: return SpStep::kKeyed;
    case FKUT_POS_MENU: return SpStep::kMenu;
    case FKUT_POS_END: return SpStep::kLeave;
    default: return SpStep::kTangent;
  }
}

SpStep sp_keyed(SpState& s) {
  if (s.count == 0) return SpStep::kMain;  // no point to hang a tangent on yet
  // Only the first keyed angle of a curve can set the kept place, and only while the first point
  // stands alone; sp_arrow uses it to find an arrow to hide.
  if (!s.keyed) {
    s.keyed = true;
    if (s.count == 1) s.have_kept = true, s.kept[0] = s.pts[0], s.kept[1] = s.pts[1];
  }
  double radians = 0, degrees = s.value;
  int32_t dms[3];
  C_func1_angcnv(st::kDegreesToRadians, &radians, &degrees, dms);
  double dir[2] = {std::cos(radians), std::sin(radians)};
  // The direction goes through the axis record read at entry, so the keyed angle follows the
  // view's axis; before that, 0 degrees is (1, 0).
  C_geom_t2dvc(1, s.axis, dir, dir);
  s.tangent[0] = dir[0], s.tangent[1] = dir[1];
  DLM_msg_pcmsgd(15, 1, &s.value);
  return SpStep::kArrow;
}

SpStep sp_arrow(SpState& s) {
  s.pick_tangent = false;
  double line[5];
  // A missing point or a direction that gives no arrow changes nothing and returns to the main
  // prompt.
  if (s.count == 0 || !st::unit(s.tangent) || !st::arrow_line(sp_last(s), s.tangent, s.length, line))
    return SpStep::kMain;
  if (s.have_kept && st::valid(s.arrow) &&
      std::hypot(s.arrow_at[0] - s.kept[0], s.arrow_at[1] - s.kept[1]) < UNITS.distance_tol)
    st::show(st::kModeAway, s.arrow);
  // One arrow is remembered, so sp_take_tangent can bring back the start arrow after the end
  // tangent is dropped, but no arrow older than that.
  if (s.arrow_stored) s.previous = s.arrow;
  if (st::store_arrow(line, &s.arrow) == st::kStoreRefused) return SpStep::kAbort;
  s.arrow_stored = true;
  s.arrow_at[0] = sp_last(s)[0], s.arrow_at[1] = sp_last(s)[1];
  if (s.count == 1) {
    s.cond = 1;
    s.tangents[0][0] = s.tangent[0], s.tangents[0][1] = s.tangent[1];
    return SpStep::kAfterStart;
  }
  if (s.cond >= 2) s.cond -= 2;  // a new end tangent replaces the one given
  // cond 0 becomes 2 and fills slot 1; cond 1 becomes 3 and fills slot 2. With cond 3 the line
  // above first goes back to 1, so the start tangent survives and slot 2 is overwritten.
  s.cond += 2;
  s.tangents[s.cond - 1][0] = s.tangent[0], s.tangents[s.cond - 1][1] = s.tangent[1];
  return SpStep::kFinish;
}

SpStep sp_after_start(SpState& s) {
  DLM_msg_pcmsg(5);
  const int32_t a = st::wait(15);
  s.raw = a;
  C_fkut_attnpos(1, a, &s.pts[2 * s.count], &s.value, &s.status);
  s.status &= 0xFFFF;
  switch (s.status) {
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      s.selected_type = pk.type;
      double end_point[2];
      // This test must come before the type checks and nearer_end, or picking the arrow would be
      // handled as an ordinary element instead of reversing the tangent.
      if (pk.hit == s.arrow) return SpStep::kReverse;
      if (s.selected_type >= 1000 || s.selected_type == 2 || s.selected_type == 21) return SpStep::kAfterStart;
      if (!st::nearer_end(pk.sel, pk.at, end_point, s.tangent, nullptr)) return SpStep::kAfterStart;
      s.pts[2 * s.count] = end_point[0], s.pts[2 * s.count + 1] = end_point[1];
      s.pick_tangent = true;
      return SpStep::kAccept;
    }
    case FKUT_POS_BACK: return SpStep::kTakeTangent;
    case FKUT_POS_MENU: return SpStep::kMenu;
    case FKUT_POS_END: return SpStep::kLeave;
    case FKUT_POS_NOTHING: case FKUT_POS_VALUE: return SpStep::kAfterStart;
    default: s.status = FKUT_POS_POINT; return SpStep::kAccept;
  }
}

SpStep sp_finish(SpState& s) {
  // Tells sp_reverse to come back to this prompt rather than to the one after the start tangent.
  s.at_finish = true;
  sp_menu_enabled(1);
  DLM_msg_pcmsg(6);
  const int32_t a = st::wait(9);
  s.status = a;
  switch (a) {
    case DLM_ATTN_REPLY: return SpStep::kTakeTangent;
    case DLM_ATTN_MENU: return SpStep::kMenu;
    case DLM_ATTN_END: return SpStep::kLeave;
    // Once the end tangent is given a new position is ignored; the tangent must be taken back
    // before more points can follow.
    case DLM_ATTN_POSITION: case DLM_ATTN_KEYIN: return SpStep::kFinish;
    default: return st::read_pick().hit == s.arrow ? SpStep::kReverse : SpStep::kFinish;
  }
}

SpStep sp_reverse(SpState& s) {
  // The slot of the tangent given last, which is the one the current arrow shows.
  const int32_t which = s.cond >= 1 ? s.cond - 1 : 0;
  double* t = s.tangents[which];
  st::show(st::kModeOff, s.arrow);
  t[0] = -t[0], t[1] = -t[1];
  double line[5];
  // The arrow's data is rewritten in place, so its handle in the state stays the same; it is
  // hidden during the change and shown again afterwards.
  if (st::arrow_line(s.arrow_at, t, s.length, line)) C_mgrpl_replce(&s.arrow, 5, 0, line);
  st::show(st::kModeShow, s.arrow);
  return s.at_finish ? SpStep::kFinish : SpStep::kAfterStart;
}

SpStep sp_take_tangent(SpState& s) {
  if (s.count == 1) s.cond = 0;
  else if (s.cond >= 2) s.cond -= 2;
  st::show(st::kModeOff, s.arrow);
  int32_t status = 0;
  C_mgers_erasee(&s.arrow, &status);
  s.arrow = s.arrow_stored && st::valid(s.previous) ? s.previous : ElemPtr{0, 0};
  s.arrow_stored = st::valid(s.arrow);
  s.previous = ElemPtr{0, 0};
  return SpStep::kMain;
}

SpStep sp_menu(SpState& s) {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group == -1) {
    s.status = DLM_ATTN_MENU;
    return SpStep::kLeave;
  }
  // Group 1 makes the curve and needs two points; any group other than this and -1 leads to the
  // tangent prompt.
  if (group == 1) {
    if (s.count >= 2) return SpStep::kMake;
    DLM_msg_pcmsg(11);
    return SpStep::kMain;
  }
  return SpStep::kTangent;
}

SpStep sp_make(SpState& s) {
  const int32_t n = s.count;
  double tangents[2 * kSpMaxPoints] = {};
  if (s.cond == 1 || s.cond == 3) tangents[0] = s.tangents[0][0], tangents[1] = s.tangents[0][1];
  // The kernel expects the end tangent in the last pair: with 4 points that is indices 6 and 7. It
  // fills the pairs between itself.
  if (s.cond >= 2) tangents[2 * n - 2] = s.tangents[s.cond - 1][0], tangents[2 * n - 1] = s.tangents[s.cond - 1][1];
  int32_t cond = s.cond;
  // Closing is offered only without given tangents. As sp_accept doesn't count a point lying on
  // the one before it, the ends can meet only from three points on, and the kernel refuses a
  // closed curve of two.
  if (cond == 0 && std::hypot(s.pts[0] - sp_last(s)[0], s.pts[1] - sp_last(s)[1]) < UNITS.distance_tol) {
    DLM_msg_pcmsg(7);
    const int32_t a = st::wait(8);
    if (a == DLM_ATTN_REPLY) {
      cond = -1;
      // The ends may differ by less than the tolerance; they are made equal because the kernel's
      // closing rule uses the first point together with the chord length to the last.
      sp_last(s)[0] = s.pts[0], sp_last(s)[1] = s.pts[1];
    } else if (a == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group == -1) {
        s.status = DLM_ATTN_MENU;
        return SpStep::kLeave;
      }
    } else if (a == DLM_ATTN_END) {
      s.status = DLM_ATTN_END;
      return SpStep::kLeave;
    }
  }
  st::clear_aids();
  C_mgqry_update(0);
  int32_t status = 1;
  // The chord lengths stay in the shared FKCVC2 area and go to the store call below, so nothing
  // may overwrite that area in between. Points (0,0), (3,4), (3,10) give chords 5 and 6.
  fkcv_spltan(2, n, cond, s.pts, FKCVC2.differences, FKCVC2.scaled, FKCVC2.ratios, tangents, FKCVC2.chords,
              &status);
  // The kernel refuses, for instance, a chord of length 0; all the points are then dropped and the
  // input starts afresh.
  if (status != 0) {
    DLM_msg_pcmsg(11);
    sp_reset(s);
    return SpStep::kMain;
  }
  int32_t header[10] = {15, 0, 1};
  ElemPtr curve{};
  C_mgcrt_stocrv(header, n, s.pts, tangents, FKCVC2.chords, &curve, &status);
  if (status != 0) return SpStep::kAbort;
  st::show(st::kModeShow, curve);
  // The stored curve is held by the local handle alone from here on, so the attention passed on
  // below meets an empty state and starts a new curve.
  sp_reset(s);
  // Kept, or taken back and brought back, until another input comes.
  bool blanked = false;
  for (;;) {
    DLM_msg_pcmsg(2);
    sp_menu_enabled(0);
    const int32_t a = st::wait(15);
    if (a != DLM_ATTN_REPLY) {
      C_mgqry_update(blanked ? 0 : 1);
      s.pending = true;
      s.pending_attention = a;
      return SpStep::kMain;
    }
    blanked = !blanked;
    st::show(blanked ? st::kModeOff : st::kModeAgain, curve);
  }
}

}  // namespace

extern "C" void C_fkcv_splpts(int32_t* end) {
  SpState s;
  s.end = end;
  DLM_menu_setid(kSpMenu);
  s.length = st::arrow_length();
  C_mgqry_update(1);
  int32_t view_word = 0;
  C_meqry_getax(&view_word, s.axis);
  SpStep step = SpStep::kMain;
  for (;;) {
    switch (step) {
      // Read again before every main prompt, so later arrows use the current length.
      case SpStep::kMain: s.length = st::arrow_length(); step = sp_main(s); break;
      case SpStep::kAccept: step = sp_accept(s); break;
      case SpStep::kTakeBack: step = sp_take_back(s); break;
      case SpStep::kTangent: step = sp_tangent(s); break;
      case SpStep::kKeyed: step = sp_keyed(s); break;
      case SpStep::kArrow: step = sp_arrow(s); break;
      case SpStep::kAfterStart: step = sp_after_start(s); break;
      case SpStep::kFinish: step = sp_finish(s); break;
      case SpStep::kReverse: step = sp_reverse(s); break;
      case SpStep::kTakeTangent: step = sp_take_tangent(s); break;
      case SpStep::kMenu: step = sp_menu(s); break;
      case SpStep::kMake: step = sp_make(s); break;
      case SpStep::kAbort:
        st::abort_wait(end);
        st::clear_aids();
        C_mgqry_update(0);
        return;
      case SpStep::kLeave:
        *end = s.status;
        // After a stored curve with no new input the state is empty and there are no aids to
        // clear.
        if (s.count > 0 || st::valid(s.arrow)) {
          st::clear_aids();
          C_mgqry_update(0);
        }
        return;
    }
  }
}
