// Item 6 of the line family: the line joining or touching two elements
// (points, ends and middles of lines, circles, curves, positions and keyed
// points), shown live while the second element is sought, with a
// continuous mode (each line starts where the last one ended) and a
// both-solutions mode (the opposite tangent as well).
#include <cmath>
#include <cstring>

#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

// Runs an interactive command that draws a line through or tangent to two chosen elements, one
// line after another until the user leaves. The shared state holds the two ends side by side:
// element, type, sub-kind, position, quadrant and a flag for points the command stored itself. A
// step loop takes an input, fills one end from a pick, a position or keyed values, then has the
// builder solve and store one or two lines from that state. A closing step lets the user hide or
// show the result before the next line. An end must have its type and position set before any
// geometry is asked of it, and the builder works on the state in place, restoring it after a
// mirrored solution.
FklcTanState fklc_tan = {};
int32_t fklc_tan_choice = 0, fklc_tan_both = 0, fklc_tan_cont = 0;

namespace {

constexpr int32_t kTanMsgFirst = 27, kTanMsgFirstCont = 28, kTanMsgSecond = 51, kTanMsgSecondAgain = 29;
constexpr int32_t kTanMsgClosing = 6, kTanMsgMore = 15, kTanMsgX = 23, kTanMsgY = 24;
constexpr int32_t kTanMsgSecondX = 25, kTanMsgSecondY = 26, kTanMsgAskSecondY = 31;
constexpr int32_t kTanMsgFirstPos = 30, kTanMsgSecondPos = 49, kTanMsgUnusable = 38, kTanMsgNone = 40;
constexpr int32_t kTanMenu = 7, kTanSwitchGroup = 4;
constexpr int32_t kTanMaskAll = 15, kTanMaskNoReply = 7;
constexpr int32_t kTanCompound = 3018, kTanCompoundKind = 5;
constexpr int32_t kTanFullChoice = 2;
constexpr int32_t kTanStoreFull = 100;
constexpr int32_t kTanShowOff = 2, kTanShowOn = 1, kTanShowEnd = 3;

// The drag mode word, 0 whenever the callbacks are registered; the empty
// element of the display update; the straight piece of a type-21 pick.
int16_t tan_drag_mode = 0;
const ElemPtr kTanStep{0, 0};
double tan_piece[5] = {};
// The current view's axis record.
double tan_axis[5] = {};

// Index 0 means the first element and any other value the second. The accessors return references,
// so one routine can read and write either end of the shared state.
ElemPtr& tan_elem(int32_t i) { return i == 0 ? fklc_tan.elem1 : fklc_tan.elem2; }
int32_t& tan_type(int32_t i) { return i == 0 ? fklc_tan.type1 : fklc_tan.type2; }
int32_t& tan_sub(int32_t i) { return i == 0 ? fklc_tan.sub1 : fklc_tan.sub2; }
int32_t& tan_quad(int32_t i) { return i == 0 ? fklc_tan.quad1 : fklc_tan.quad2; }
int32_t& tan_free(int32_t i) { return i == 0 ? fklc_tan.free1 : fklc_tan.free2; }
double* tan_pos(int32_t i) { return i == 0 ? fklc_tan.pos1 : fklc_tan.pos2; }

// Types 2001 and 2002 count as points with sub-kind 0 or 1 alone, while 1 and 2003 count with any
// sub-kind.
bool tan_point_type(int32_t type, int32_t sub) {
  return type == 1 || type == 2003 || ((type == 2001 || type == 2002) && (sub == 0 || sub == 1));
}

// One input of an attention: its code, and a pick's element, type and
// sub-kind or a position.
struct TanInput {
  int32_t code = 0;
  ElemPtr elem{};
  int32_t type[2] = {0, 0};
  double pos[2] = {0.0, 0.0};
};

// One attention step: 0 with the input, 1 a menu pick that leaves, 2 the
// end.
int32_t tan_dragattn(int32_t mask, int32_t message, int32_t nodrag, TanInput* in) {
  // Another pass happens after a pick in the switch group alone, so callers never see that pick as
  // an input; everything else leaves the loop with a return code.
  for (;;) {
    if (nodrag != 1) {
      tan_drag_mode = 0;
      DLM_drag_register(3, fklc_evcb1, fklc_evcb2, tan_drag_mode);
    }
    // The switch decides whether keyed values are relative to the first element, so its menu is
    // offered only once such an element exists.
    const bool usable = fklc_tan.elem1.elem != 0;
    if (usable) {
      DLM_menu_enabled(1, kTanMenu, kTanSwitchGroup, -2);
      FKLCMN.two_state = DLM_menu_query(kTanSwitchGroup);
    }
    DLM_msg_pcmsg(message);
    *in = TanInput{};
    DLM_attn_attn(mask, &in->code);
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    int32_t rc = 0;
    if (in->code == DLM_ATTN_PICK) {
      ElemPtr member{};
      int32_t member_type[2];
      DLM_attn_select(&in->elem, in->type, &member, member_type, in->pos);
      // A compound is replaced by its first member and its type pair is read again from that
      // member, since later steps choose their geometry by type. If no member is delivered, the
      // compound itself goes on to the caller.
      if (in->type[0] == kTanCompound && in->type[1] == kTanCompoundKind) {
        ElemPtr first{};
        if (C_meqry_getmem(&in->elem, 1, 0, &first) == 1) {
          int32_t third = 0, length = 0;
          in->elem = first;
          C_mgqry_gethdr(&first, &in->type[0], &in->type[1], &third, &length);
        }
      }
    } else if (in->code == DLM_ATTN_POSITION) {
      DLM_attn_ind(in->pos);
    } else if (in->code == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group == kTanSwitchGroup) {
        FKLCMN.two_state = item;
        // The menu is switched off here as well, because the next pass enables it afresh and the
        // common switch-off below is skipped.
        if (usable) DLM_menu_enabled(0, kTanMenu, kTanSwitchGroup, -2);
        continue;
      }
      rc = 1;
    } else if (in->code == DLM_ATTN_END) {
      rc = 2;
    }
    DLM_menu_enabled(0, kTanMenu, kTanSwitchGroup, -2);
    return rc;
  }
}

// The point of the first element that a relative key-in starts from.
void tan_first_point(double* p) {
  // The pick position is the fallback when the geometry cannot be read or the element is a curve,
  // for which fklc_geoof fills no record. For a circle the first two record values are its centre.
  int32_t kind = 0;
  double rec[5];
  p[0] = fklc_tan.pos1[0], p[1] = fklc_tan.pos1[1];
  if (fklc_geoof(0, &kind, rec) == 0 && kind != 3) p[0] = rec[0], p[1] = rec[1];
}

}  // namespace

// Reduces one end to what the solvers need: kind 0 is a point, 1 a circle, 3 a curve. The result
// is 0 on success and 1 when the type has no usable geometry or reading fails. For a curve the
// record stays unset, so callers must test the kind before reading it.
int32_t fklc_geoof(int32_t index, int32_t* kind, double* record) {
  const ElemPtr& e = tan_elem(index);
  const int32_t type = tan_type(index), sub = tan_sub(index);
  if (tan_point_type(type, sub)) {
    *kind = 0;
    // The third value is the radius, and zero lets the circle solver take this point as a circle.
    record[2] = 0.0;
    return C_mgqry_retrve(&e, 2, 0, record) == 0 ? 0 : 1;
  }
  if (type == ELEM_LINE || type == 21) {
    *kind = 0;
    record[2] = 0.0;
    // A line contributes a point, found from the place where it was picked, and not its direction.
    return fklc_keypoint(&e, type, tan_pos(index), record);
  }
  if (type == ELEM_CIRCLE) {
    *kind = 1;
    return C_mgqry_retrve(&e, 5, 0, record) == 0 ? 0 : 1;
  }
  if (type == ELEM_CURVE_15) {
    *kind = 3;
    return 0;
  }
  return 1;
}

// Classifies a fresh pick: 0 is unusable, 2 a straight element, 1 anything else accepted. The
// type, sub-kind and position must already be in the shared state.
int32_t fklc_pickkind(int32_t index) {
  const int32_t type = tan_type(index), sub = tan_sub(index);
  // A picked element belongs to the drawing, so the flag is cleared to keep the later clean-up
  // from erasing it as a helper point.
  tan_free(index) = 0;
  tan_quad(index) = 0;
  if (type == 21) return fklc_lineof(&tan_elem(index), 21, tan_pos(index), tan_piece) == 0 ? 2 : 0;
  if (type == ELEM_LINE) return 2;
  if (type == 1 || type == ELEM_CIRCLE || ((type == 2001 || type == 2002) && (sub == 0 || sub == 1))) return 1;
  if (type != ELEM_CURVE_15 || sub == 3) return 0;
  // If the quadrant query fails the quadrant stays 0, and fklc_tanbuild then solves with
  // fklc_tangeo.
  if (sub == 1) {
    int32_t q = 0;
    if (DLM_attn_seldata(4, &q) == 0) tan_quad(index) = q;
  }
  return 1;
}

// Returns 0 with the line row filled, or 1 when the two ends are the same element, cannot be read
// or have no solution.
int32_t fklc_tangeo(double* line) {
  if (fklc_tan.elem1 == fklc_tan.elem2) return 1;
  int32_t kind[2];
  double rec[2][5];
  for (int32_t i = 0; i < 2; ++i)
    if (fklc_geoof(i, &kind[i], rec[i]) != 0) return 1;
  // The lower kind first; a point counts as a circle of radius 0 and is its
  // own pick.
  const int32_t lo = kind[0] <= kind[1] ? 0 : 1, hi = 1 - lo;
  const double* picks[2] = {kind[0] == 0 ? rec[0] : tan_pos(0), kind[1] == 0 ? rec[1] : tan_pos(1)};
  int32_t status = 1;
  // If even the lower kind is 3, both elements are curves, which none of the solvers below is
  // given.
  if (kind[lo] == 3) return 1;
  if (kind[hi] == 0) {
    C_geom_ptlpt(rec[lo], rec[hi], line, &status);
  } else if (kind[hi] == 1) {
    C_geom_tancir(rec[lo], rec[hi], picks[lo], picks[hi], line, &status);
  } else {
    C_splin_tancrv(rec[lo], &tan_elem(hi), picks[lo], picks[hi], line, &status);
  }
  // The line is turned round when its start parameter exceeds its end parameter, for example 5 and
  // 2.
  if (status == 0 && line[3] > line[4]) C_geom_lnrev(line);
  return status == 0 ? 0 : 1;
}

// Moves the picks to the far side of their circles or centred curves, so that solving again finds
// the opposite tangent. It overwrites the shared state, so a caller that still needs the original
// picks must save them first.
void fklc_mirror2(void) {
  for (int32_t i = 0; i < 2; ++i) {
    double c[2];
    int32_t status = 1;
    if (tan_type(i) == ELEM_CURVE_15 && tan_sub(i) == 1) {
      if (C_mgqry_ellcen(&tan_elem(i), c, &status) != 0) continue;
      int32_t& q = tan_quad(i);
      // Quadrants go to their opposites: 1 and 3 change places, as do 2 and 4, while 0 stays
      // unset.
      if (q != 0) q = q <= 2 ? q + 2 : q - 2;
    } else if (tan_type(i) == ELEM_CIRCLE) {
      if (C_mgqry_retrve(&tan_elem(i), 2, 0, c) != 0) continue;
    } else {
      continue;
    }
    double* p = tan_pos(i);
    // Reflection through the centre: with centre (10, 5) a pick at (13, 5) becomes (7, 5).
    p[0] = 2.0 * c[0] - p[0], p[1] = 2.0 * c[1] - p[1];
  }
}

// Returns the number of lines stored, 1 or 2, or one of the codes kFklcNoLine and
// kFklcStoreFailed. The caller's array needs room for two.
int32_t fklc_tanbuild(int32_t mode, ElemPtr* lines) {
  double l[2][5];
  int32_t n = 0;
  const FklcTanState kept = fklc_tan;
  const bool curvy = tan_type(0) == ELEM_CIRCLE || tan_type(1) == ELEM_CIRCLE || tan_type(0) == ELEM_CURVE_15 ||
                     tan_type(1) == ELEM_CURVE_15;
  // Two known quadrants select fklc_comtan; one missing quadrant is enough to use the general
  // solver instead.
  if (fklc_tan.quad1 != 0 && fklc_tan.quad2 != 0) {
    if (fklc_comtan(&fklc_tan.elem1, fklc_tan.pos1, fklc_tan.quad1, &fklc_tan.elem2, fklc_tan.pos2, fklc_tan.quad2,
                    l[n]) == 0)
      ++n;
    if (n == 1 && fklc_tan_both) {
      fklc_mirror2();
      if (fklc_comtan(&fklc_tan.elem1, fklc_tan.pos1, fklc_tan.quad1, &fklc_tan.elem2, fklc_tan.pos2,
                      fklc_tan.quad2, l[n]) == 0)
        ++n;
      fklc_tan = kept;
    }
  } else {
    int32_t s1 = 1, s2 = 1;
    C_mgqry_ptrchk(&fklc_tan.elem1, &s1);
    C_mgqry_ptrchk(&fklc_tan.elem2, &s2);
    // A first element that no longer passes the pointer check is forgotten, so later steps see
    // that none is chosen.
    if (s1 != 0) fklc_tan.elem1 = ElemPtr{0, 0};
    if (s1 == 0 && s2 == 0 && fklc_tangeo(l[n]) == 0) ++n;
    // Without a circle or curve the mirroring changes nothing, and the second line would repeat
    // the first.
    if (n == 1 && fklc_tan_both && curvy) {
      fklc_mirror2();
      if (fklc_tangeo(l[n]) == 0) ++n;
      // Restoring the whole state cannot bring back a forgotten first element, because n is 1 only
      // if both pointer checks passed.
      fklc_tan = kept;
    }
  }
  // The temporary point under the cursor has served once the lines are
  // computed (or none could be).
  if (mode == 10 && fklc_tan.free2 == 1) {
    int32_t status = 0;
    C_mgers_erasee(&fklc_tan.elem2, &status);
  }
  if (n == 0) return kFklcNoLine;
  for (int32_t i = 0; i < n; ++i) {
    if (fklc_tan_choice == kTanFullChoice) fklc_fullspan(l[i]);
    if (fklc_putline(mode == 0 ? 0 : 1, 1, l[i], &lines[i]) != 0) {
      int32_t status = 0;
      // When the second line cannot be stored the first is erased too, so a failed build leaves no
      // half of a pair.
      if (i == 1) C_mgers_erasee(&lines[0], &status);
      return kFklcStoreFailed;
    }
  }
  return n;
}

// Stores a point at the position already held for this end. The end is switched to the new point
// only on success; after a failure it still names its former element.
int32_t fklc_putpoint(int32_t temporary, int32_t word2, int32_t index) {
  int32_t header[kElemAttrWords] = {1, 0, word2};
  ElemPtr e{};
  const int32_t status = fklc_putelem(temporary, header, 2, tan_pos(index), &e);
  if (status == 0) {
    tan_elem(index) = e;
    tan_type(index) = 1;
    tan_sub(index) = 0;
  }
  return status;
}

int32_t fklc_putpoint2(int32_t word2, int32_t index) {
  const int32_t status = fklc_putpoint(0, word2, index);
  if (status != 0) fklc_waitend();
  return status;
}

// Makes the second end the first one of the next line. The flag for a stored point moves along,
// and the second end keeps its own values.
void fklc_shiftpts(void) {
  fklc_tan.pos1[0] = fklc_tan.pos2[0], fklc_tan.pos1[1] = fklc_tan.pos2[1];
  fklc_tan.elem1 = fklc_tan.elem2;
  fklc_tan.type1 = fklc_tan.type2;
  fklc_tan.sub1 = fklc_tan.sub2;
  fklc_tan.quad1 = fklc_tan.quad2;
  fklc_tan.free1 = fklc_tan.free2;
}

// Turns keyed values into the second point, where n is how many of them were already entered.
// Returns 0 when the point is stored, 2 when storing fails, or the code of an interrupted key-in.
int32_t fklc_rotpair(int32_t n) {
  DLM_msg_pcmsgd(kTanMsgSecondX, 1, &fklc_tan.key2[0]);
  // With one value the Y is still asked for; with more, key2 must already hold both.
  if (n == 1) {
    const int32_t rc = fklc_attnkey(kTanMsgAskSecondY);
    if (rc != 0) return rc;
    int32_t keyed = 0;
    DLM_attn_keydbl(1, &keyed, &fklc_tan.key2[1]);
  }
  DLM_msg_pcmsgd(kTanMsgSecondY, 1, &fklc_tan.key2[1]);
  int32_t kind = 0;
  double rec[5];
  const bool usable = fklc_tan.elem1.elem != 0 && fklc_geoof(0, &kind, rec) == 0;
  // Relative input needs switch state 2 and a readable first element; otherwise the values are
  // converted as absolute view coordinates.
  if (FKLCMN.two_state == 2 && usable) {
    double p[2];
    tan_first_point(p);
    const double a = fklc_tan.key2[0], b = fklc_tan.key2[1], ax = tan_axis[2], ay = tan_axis[3];
    // The keyed offset is turned into the view's axis direction and scaled. From (10, 10) with
    // axis (0, 1) and scale 2, keying 3 and 1 gives x = 10 + (0 - 1) * 2 = 8 and y = 10 + (3 + 0)
    // * 2 = 16.
    fklc_tan.pos2[0] = p[0] + (a * ax - b * ay) * tan_axis[4];
    fklc_tan.pos2[1] = p[1] + (a * ay + b * ax) * tan_axis[4];
  } else {
    C_geom_t2dpt(1, tan_axis, fklc_tan.key2, fklc_tan.pos2);
  }
  fklc_tan.free2 = 1;
  return fklc_putpoint2(1, 1) == 0 ? 0 : 2;
}

namespace {

// One call of item 6.
class TangentLines {
 public:
  explicit TangentLines(int32_t choice) { fklc_tan_choice = choice; }

  // Returns 0 when the user leaves through a menu pick and 1 at the end input or after a failed
  // store.
  int32_t run() {
    fklc_view(tan_axis);
    C_mgqry_update(1);
    fklc_tan.free2 = 0;
    fklc_tan.elem1 = fklc_tan.elem2 = ElemPtr{0, 0};
    fklc_tan_cont = 0;
    fklc_tan_both = 0;
    FKLCMN.two_state = DLM_menu_query(kTanSwitchGroup);
    const int32_t rc = loop();
    // In continuous mode the loop spares the last second point because the next line would start
    // there, so it is removed on leaving.
    if (fklc_tan_choice == kTanFullChoice && fklc_tan.free2 == 1) erase(fklc_tan.elem2);
    if (h_ == 1) C_mgrpl_sho(kTanShowEnd, &kTanStep);
    return rc;
  }

 private:
  enum Step { kFirst, kSecond, kBuild, kClosing };

  static void erase(const ElemPtr& e) {
    int32_t status = 0;
    if (e.elem != 0) C_mgers_erasee(&e, &status);
  }

  int32_t loop() {
    Step step = kFirst;
    bool pending = false;  // in holds an input the next step takes
    bool built_before = false;
    TanInput in;
    for (;;) {
      if (step == kFirst) {
        int32_t r = pending ? 0 : tan_dragattn(kTanMaskAll, fklc_tan_cont ? kTanMsgFirstCont : kTanMsgFirst, 1, &in);
        pending = false;
        // Attention code 1, a menu pick, becomes result 0, and code 2, the end, becomes 1; the
        // other steps map their codes alike.
        if (r != 0) return r == 1 ? 0 : 1;
        r = first(in);
        if (r == 1) continue;
        if (r >= 10) return r - 10;
        step = r == 2 ? kBuild : kSecond;
        continue;
      }
      if (step == kSecond) {
        int32_t r = 0;
        if (!pending) {
          r = tan_dragattn(kTanMaskAll, second_message_, 0, &in);
          // A reply at this prompt turns on both solutions for the rest of the call, and the
          // element is then asked for again with a mask that excludes a further reply.
          if (r == 0 && in.code == DLM_ATTN_REPLY) {
            fklc_tan_both = 1;
            r = tan_dragattn(kTanMaskNoReply, kTanMsgSecondAgain, 0, &in);
          }
        }
        pending = false;
        // The repeat prompt is set again after a refusal, so resetting it here limits it to one
        // showing.
        second_message_ = kTanMsgSecond;
        if (r != 0) return r == 1 ? 0 : 1;
        r = second(in);
        if (r == 1) {
          second_message_ = kTanMsgSecondAgain;
          continue;
        }
        if (r >= 10) return r - 10;
        step = kBuild;
        continue;
      }
      if (step == kBuild) {
        const int32_t r = fklc_tanbuild(0, lines_);
        if (r == kFklcStoreFailed) {
          fklc_waitend();
          return 1;
        }
        if (r == kFklcNoLine) {
          DLM_msg_pcmsg(kTanMsgNone);
          C_mgqry_update(0);
          // After an earlier line in continuous mode the first element is kept and a new second
          // one is sought; otherwise the pair is dropped and both are asked for again.
          if (fklc_tan_cont && built_before) {
            second_message_ = kTanMsgSecondAgain;
            step = kSecond;
          } else {
            fklc_tan.elem1 = ElemPtr{0, 0};
            step = kFirst;
          }
          continue;
        }
        built_before = true;
        int32_t drawn = 0;
        SSR_ssr_ssr(3, 0, &kTanStep, &drawn);
        // Without a completed drawing the closing step is skipped, so these lines cannot be taken
        // back there, and the next input is sought as a first element.
        if (drawn != 1) {
          if (C_ovut2_redraw() == 1 && fklc_tan_cont) fklc_shiftpts();
          DLM_msg_clrlin(3);
          step = kFirst;
          continue;
        }
        if (fklc_tan_choice == kTanFullChoice) {
          // The helper points have served once the lines are stored. In continuous mode the second
          // is spared, since it becomes the first end of the next line.
          if (fklc_tan.free1 == 1) erase(fklc_tan.elem1);
          if (fklc_tan.free2 == 1 && !fklc_tan_cont) erase(fklc_tan.elem2);
        }
        h_ = 0;
        step = kClosing;
        continue;
      }
      // The closing step: attention 4 takes the new lines back and shows
      // them again; any other input keeps or drops them and starts the next
      // line with it.
      const FklcTanState saved = fklc_tan;
      if (fklc_tan_cont) fklc_shiftpts();  // the drag already starts from the new first element
      int32_t r = 0;
      for (;;) {
        r = tan_dragattn(kTanMaskAll, kTanMsgClosing, fklc_tan_cont ? 0 : 1, &in);
        if (r != 0 || in.code != DLM_ATTN_REPLY) break;
        C_mgrpl_sho(h_ == 0 ? kTanShowOff : kTanShowOn, &kTanStep);
        // The flag flips with each reply: after one reply the lines are hidden and will be
        // dropped, after two they are shown and will be kept.
        h_ = 1 - h_;
      }
      const bool kept = h_ == 0;
      // The shifted state survives only for a kept line in continuous mode; in the other cases the
      // ends return to what they were before the prompt.
      if (!(fklc_tan_cont && kept)) fklc_tan = saved;
      C_mgqry_update(kept ? 1 : 0);
      h_ = 1;
      if (r != 0) return r == 1 ? 0 : 1;
      // The input that ended the closing step is still in hand and is used by the next step
      // without a new prompt.
      pending = true;
      if (!fklc_tan_cont) {
        fklc_tan.elem1 = ElemPtr{0, 0};
        step = kFirst;
        continue;
      }
      // The next line starts where this one ended; a line taken back leaves
      // the first element, whose point is stored again.
      if (!kept && fklc_tan.free1 == 1 && fklc_putpoint2(1, 0) != 0) return 1;
      step = kSecond;
    }
  }

  // The first element from an input: 0 go on to the second, 1 ask again,
  // 2 both points keyed (build at once), 10 + r leave with r.
  int32_t first(const TanInput& in) {
    if (in.code == DLM_ATTN_REPLY) {
      // A reply here turns on continuous mode and asks again, now with the continuous prompt.
      fklc_tan_cont = 1;
      return 1;
    }
    if (in.code == DLM_ATTN_PICK) {
      fklc_tan.elem1 = in.elem;
      fklc_tan.type1 = in.type[0], fklc_tan.sub1 = in.type[1];
      fklc_tan.pos1[0] = in.pos[0], fklc_tan.pos1[1] = in.pos[1];
      if (fklc_pickkind(0) == 0) {
        // Clearing the refused element keeps the relative switch from being offered for it.
        fklc_tan.elem1 = ElemPtr{0, 0};
        DLM_msg_pcmsg(kTanMsgUnusable);
        return 1;
      }
      return 0;
    }
    if (in.code == DLM_ATTN_POSITION) {
      fklc_tan.pos1[0] = in.pos[0], fklc_tan.pos1[1] = in.pos[1];
      // A stored point has no quadrant; a value left from an earlier curve could send the build to
      // the wrong solver.
      fklc_tan.quad1 = 0;
      DLM_msg_pcmsg(kTanMsgFirstPos);
      // The 11 is 10 + 1: leave the command with result 1.
      if (fklc_putpoint2(1, 0) != 0) return 11;
      fklc_tan.free1 = 1;
      return 0;
    }
    if (in.code != DLM_ATTN_KEYIN) return 1;
    // The array starts from the values keyed last time, and the shared keys are replaced only
    // after X and Y are both known.
    double v[4] = {fklc_tan.key1[0], fklc_tan.key1[1], fklc_tan.key2[0], fklc_tan.key2[1]};
    int32_t keyed = 0;
    DLM_attn_keydbl(4, &keyed, v);
    if (keyed < 1) return 1;
    DLM_msg_pcmsgd(kTanMsgX, 1, &v[0]);
    if (keyed == 1) {
      const int32_t r = fklc_attnkey(kTanMsgMore);
      if (r != 0) return 10 + (r == 1 ? 0 : 1);
      int32_t more = 0;
      // One value first and three more now make keyed 4, a complete pair of points.
      DLM_attn_keydbl(3, &more, v + 1);
      keyed += more;
      if (keyed < 2) return 1;
    }
    DLM_msg_pcmsgd(kTanMsgY, 1, &v[1]);
    std::memcpy(fklc_tan.key1, v, sizeof fklc_tan.key1);
    std::memcpy(fklc_tan.key2, v + 2, sizeof fklc_tan.key2);
    C_geom_t2dpt(1, tan_axis, fklc_tan.key1, fklc_tan.pos1);
    fklc_tan.quad1 = 0;
    if (fklc_putpoint2(1, 0) != 0) return 11;
    fklc_tan.free1 = 1;
    if (keyed < 3) return 0;
    // Two values give just the first point. Three pass 1, so fklc_rotpair asks for the missing Y;
    // four pass 2 and nothing more is asked.
    const int32_t r = fklc_rotpair(keyed - 2);
    if (r != 0) return 10 + (r == 1 ? 0 : 1);
    return 2;
  }

  // The second element: 0 build, 1 ask again, 10 + r leave with r.
  int32_t second(const TanInput& in) {
    if (in.code == DLM_ATTN_PICK) {
      fklc_tan.elem2 = in.elem;
      fklc_tan.type2 = in.type[0], fklc_tan.sub2 = in.type[1];
      fklc_tan.pos2[0] = in.pos[0], fklc_tan.pos2[1] = in.pos[1];
      if (fklc_pickkind(1) == 0) {
        DLM_msg_pcmsg(kTanMsgUnusable);
        return 1;
      }
      return 0;
    }
    if (in.code == DLM_ATTN_POSITION) {
      fklc_tan.pos2[0] = in.pos[0], fklc_tan.pos2[1] = in.pos[1];
      fklc_tan.quad2 = 0;
      DLM_msg_pcmsg(kTanMsgSecondPos);
      if (fklc_putpoint2(1, 1) != 0) return 11;
      fklc_tan.free2 = 1;
      return 0;
    }
    if (in.code != DLM_ATTN_KEYIN) return 1;
    int32_t keyed = 0;
    DLM_attn_keydbl(2, &keyed, fklc_tan.key2);
    if (keyed < 1) return 1;
    fklc_tan.quad2 = 0;
    const int32_t r = fklc_rotpair(keyed);
    if (r != 0) return 10 + (r == 1 ? 0 : 1);
    return 0;
  }

  int32_t h_ = 1;  // 1: nothing new shown (or the new lines taken back)
  int32_t second_message_ = kTanMsgSecond;
  ElemPtr lines_[2] = {};
};

}  // namespace

extern "C" int32_t C_fklc_tanline(int32_t choice) { return TangentLines(choice).run(); }
