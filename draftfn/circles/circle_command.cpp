// Item 1 of block 3: circles and arcs, one after another, from a first
// point, circle or line and the input that chooses the construction; the
// store with its centre point, the take-back toggle, the change of a
// picked circle's radius and the interactive arc angles.
#include <cmath>

#include "draftfn/circles/circle_steps.h"
#include "draftfn/circles/tangent_kernels.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace fkci_steps {
namespace command __attribute__((visibility("hidden"))) {

// An ElemPtr whose elem is 0 counts as no element: held_circle() tests that word, and point()
// assigns this value to give up a picked circle.
const ElemPtr kNoElem{0, 0};

// Runs before the record of a displayed circle is rewritten, with draw() after the rewrite. The
// status is dropped, so callers go on whatever it says.
void erase(const ElemPtr& e) {
  int32_t st = 0;
  SSR_ssr_ssr(5, 1, &e, &st);
}
int32_t draw(const ElemPtr& e) { return drawn(e); }
void update(const ElemPtr& e) {
  int32_t st = 0;
  C_mgrpl_elmupd(&e, &st);
}
// The two angles are words 3 and 4 of the circle's record, behind the centre (0, 1) and the radius
// (2). The order given here is the order stored, so a caller with a clockwise arc swaps them
// first.
void write_angles(const ElemPtr& e, double a0, double a1) {
  const double a[2] = {a0, a1};
  C_mgrpl_replce(&e, 2, 3, a);
}

// One angle prompt of fkci_arcset: the angle (model, radians) into *out
// from a picked point, a keyed angle or the converted value; 0, or 5 / 6;
// 2 for an indicated position off the centre (*at), which the end prompt
// takes as the arc's direction.
int32_t circle_angle(const double* centre, int32_t* shown, double* out, double* at, bool positions) {
  for (;;) {
    // Keyed and default angles count from the view's axis and get rot added; a direction taken
    // from a picked point is a model angle already. With the axis at 30 degrees, a keyed 45 is
    // stored as 75.
    const double rot = C_func1_atanx(FKCIC2.view[3], FKCIC2.view[2]);
    const int32_t a = wait(15);
    DLM_msg_clrlin(3);
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) return a;
    if (a == DLM_ATTN_PICK) {
      const fkcv_steps::Pick p = fkcv_steps::read_pick();
      double q[2];
      if (p.type != 1 || C_mgqry_retrve(&p.sel, 2, 0, q) != 0) continue;
      // A point on the centre gives no direction, so the wait goes on.
      if (fkci_dist(q, centre) <= 0.0) continue;
      *out = direction(centre, q);
      return 0;
    }
    if (a == DLM_ATTN_POSITION) {
      // With positions false the indicated position is not even read, and *at stays unset;
      // fkci_arcset uses *at only after its end prompt, which passes true.
      if (!positions || DLM_attn_ind(at) != 0 || fkci_dist(at, centre) <= 0.0) continue;
      return DLM_ATTN_POSITION;
    }
    double degrees = 0.0;
    if (a == DLM_ATTN_KEYIN) {
      double r = 0.0;
      if (DLM_attn_keyang(&r, &degrees, shown) != 0) continue;
      *out = in_range(r) + rot;
      return 0;
    }
    // The reply takes the value the caller left in *out, counted from the view's axis like a keyed
    // one. fkci_arcset prepares it with C_func1_angcnv just before the call.
    if (a == DLM_ATTN_REPLY) {
      *out = in_range(*out) + rot;
      return 0;
    }
  }
}

// The angle shown with message: its value relative to the view's axis.
void circle_show_angle(int32_t message, double angle, int32_t* shown) {
  // Takes off the axis angle that circle_angle() adds: 75 degrees in the model under an axis at 30
  // shows as 45. The words written to shown also serve as the default of the next prompt.
  double a = in_range(angle - C_func1_atanx(FKCIC2.view[3], FKCIC2.view[2])), degrees = 0.0;
  C_func1_angcnv(1, &a, &degrees, shown);
  DLM_msg_pcmsgi(message, 3, shown);
}

// The angular length asked after an indicated end position: 0, 5 or 6.
int32_t circle_arc_length() {
  DLM_msg_clrmsg(35);
  for (;;) {
    DLM_msg_pcmsgi(38, 3, FKCIC2.length_shown);
    const int32_t a = wait(12);
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) return a;
    // A reply keeps FKCIC2.arc_length as it stands. A keyed length replaces both it and the shown
    // words, so it becomes the next default; a failed one leads back to the prompt.
    if (a == DLM_ATTN_REPLY) return 0;
    double degrees = 0.0;
    if (a == DLM_ATTN_KEYIN && DLM_attn_keyang(&FKCIC2.arc_length, &degrees, FKCIC2.length_shown) == 0) return 0;
  }
}

// The command's run (see C_fkci_circle).
class CircleCommand {
 public:
  // Drives the command as a state machine: each step method does its part and leaves the next step
  // in step_, and the loop ends at kEnd or at a menu pick outside group 2. Data passes between
  // steps in the members and in FKCIC2 and FKCICM, which the constructions share. The view is read
  // once, before the first step, because the angle prompts depend on it.
  int32_t run() {
    int32_t view_word = 0;
    C_meqry_getax(&view_word, FKCIC2.view);
    step_ = kNew;
    for (;;) {
      switch (step_) {
        // Clearing belongs to kNew alone. A step that goes to kPrompt directly asks again without
        // closing the construction or resetting its flags.
        case kNew: fresh(); step_ = kPrompt; break;
        case kPrompt: prompt(); break;
        case kFirst: first(); break;
        case kPoint: point(); break;
        case kLine: line(); break;
        case kStore: store(); break;
        case kFlip: flip(); break;
        case kNotShownStep: not_shown(); break;
        case kChange: change(); break;
        case kNone: none(); break;
        // A pick in group 2 stays in the command and begins a new construction, item 2 for arcs
        // and the others for circles. Any other group returns 0 to the caller.
        case kMenu: {
          int32_t group = 0, item = 0;
          DLM_attn_mnuslt(&group, &item);
          if (group != 2) return 0;
          FKCIC2.arc_mode = item == 2 ? 1 : 0;
          step_ = kNew;
          break;
        }
        // flip() leaves at the end attention with taken_ still set, so a result taken back at that
        // moment reaches C_mgqry_update as 0 instead of the 1 used when going on.
        case kEnd: C_mgqry_update(taken_ ? 0 : 1); return 1;
      }
    }
  }

 private:
  enum Step { kNew, kPrompt, kFirst, kPoint, kLine, kStore, kFlip, kNotShownStep, kChange, kNone, kMenu, kEnd };

  // st starts at 1, so a check that leaves it untouched counts as not held. The check is repeated
  // at each use because first_ outlives the pick that filled it.
  bool held_circle() const {
    int32_t st = 1;
    return first_.elem.elem != 0 && C_mgqry_ptrchk(&first_.elem, &st) == 0 && st == 0;
  }

  // Clears what belongs to one construction. The radius, the arc mode and the shown angles stay,
  // since they are the defaults of the next one.
  void reset_state() {
    FKCIC2.centre_point = 0;
    taken_ = 0;
    first_ = FkciItem{};
    FKCIC2.clockwise = FKCIC2.changed = FKCIC2.angles_set = FKCIC2.angles_given = 0;
  }
  void fresh() {
    C_mgqry_update(1);
    reset_state();
  }

  void prompt() {
    DLM_menu_setid(2);
    DLM_menu_enabled(0, 2, 1, -2);
    // The menu decides the mode unless pending_ says that it is already settled. The flag holds
    // for one prompt and is cleared at once.
    if (!pending_) FKCIC2.arc_mode = DLM_menu_query(2) == 2 ? 1 : 0;
    pending_ = false;
    DLM_msg_pcmsg(FKCIC2.arc_mode ? 1 : 87);
    DLM_msg_pcmsg(FKCIC2.arc_mode ? 37 : 32);
    attn_ = wait(FKCIC2.arc_mode ? 7 : 15);
    step_ = kFirst;
  }

  // The result of a construction, as the command goes on with it.
  void result(int32_t r) {
    switch (r) {
      case kDone: step_ = kStore; break;
      // An attention handed back by a construction becomes the first input of the next one:
      // first() acts on attn_ without waiting again.
      case DLM_ATTN_PICK: case DLM_ATTN_POSITION: case DLM_ATTN_KEYIN: attn_ = r; step_ = kFirst; break;
      case DLM_ATTN_MENU: step_ = kMenu; break;
      case DLM_ATTN_END: step_ = kEnd; break;
      case kNoSolution: step_ = kNone; break;
      default: step_ = kNew; break;
    }
  }

  // Sorts the first input by attn_ and leaves its geometry where the next step looks for it: a
  // point or centre in rec_, a circle also in first_, a line or tangent in line_.
  void first() {
    DLM_msg_clrlin(3);
    DLM_menu_enabled(0, 2, 1, -2);
    switch (attn_) {
      case DLM_ATTN_PICK: {
        const fkcv_steps::Pick p = fkcv_steps::read_pick();
        C_geom_v2sto(p.at, first_pick_);
        if (p.type == 1 && C_mgqry_retrve(&p.sel, 2, 0, rec_) == 0) {
          echo(39, 40, rec_);
          step_ = kPoint;
        } else if (p.type == 3 && C_mgqry_retrve(&p.sel, 5, 0, rec_) == 0) {
          // rec_ already holds the circle's centre, so a radius or second point can follow as
          // after a plain point. Filling first_ as well is what makes held_circle() true and opens
          // the radius change and the two-circle construction.
          first_.elem = p.sel;
          first_.type = 3;
          C_tool1_dpsto(rec_, first_.rec, 5);
          C_geom_v2sto(p.at, first_.pick);
          step_ = kPoint;
        } else if ((p.type == 2 && C_mgqry_retrve(&p.sel, 5, 0, line_.rec) == 0) ||
                   (curve_type(p.type) && curve_tangent(p.sel, p.type, p.at, line_.rec, &line_.segment) == 0)) {
          // A curve stands for its tangent at the pick.
          line_.elem = p.sel;
          line_.type = p.type;
          // A plain line has no segment. Zero overwrites what an earlier curve may have left in
          // line_.
          if (p.type == 2) line_.segment = 0;
          C_geom_v2sto(p.at, line_.pick);
          step_ = kLine;
        } else {
          // An element of no use here brings the prompt back with the mode unchanged.
          pending_ = true;
          step_ = kPrompt;
        }
        return;
      }
      case DLM_ATTN_POSITION:
        DLM_attn_ind(rec_);
        DLM_msg_pcmsg(11);
        echo(39, 40, rec_);
        // An indicated or keyed centre has no point element, so store() adds one. Picked points
        // and circles leave the flag 0, and constructions that compute another centre clear it.
        FKCIC2.centre_point = 1;
        step_ = kPoint;
        return;
      case DLM_ATTN_KEYIN: keyed_first(); return;
      // A plain reply switches from circles to arcs. pending_ carries the new mode past the menu
      // query in prompt().
      case DLM_ATTN_REPLY:
        DLM_menu_change(2, 2, 2);
        FKCIC2.arc_mode = 1;
        pending_ = true;
        step_ = kPrompt;
        return;
      case DLM_ATTN_MENU: step_ = kMenu; return;
      default: step_ = kEnd; return;
    }
  }

  // Keyed coordinates of the first point; a third value is the radius.
  void keyed_first() {
    DLM_msg_clrlin(3);
    double v[3] = {0.0, 0.0, 0.0};
    int32_t n = 0;
    DLM_attn_keydbl(3, &n, v);
    if (n < 1) {  // nothing keyed: the prompt again
      pending_ = true;
      step_ = kPrompt;
      return;
    }
    FKCIC2.centre_point = 1;
    say(39, v[0]);
    // One value is only the first coordinate. The loop waits until exactly one more arrives in
    // v[1]; n stays 1, so the radius test below still speaks of the first input.
    if (n == 1) {
      for (;;) {
        DLM_msg_pcmsg(8);
        const int32_t a = wait(4);
        if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
          step_ = a == DLM_ATTN_MENU ? kMenu : kEnd;
          return;
        }
        int32_t m = 0;
        if (a == DLM_ATTN_KEYIN && DLM_attn_keydbl(1, &m, v + 1) == 0 && m == 1) break;
      }
    }
    say(40, v[1]);
    to_model(v, rec_);
    // Keying 10, 20, 5 gives the circle about (10, 20) with radius 5 in view units at once, with
    // no second input.
    if (n == 3) {
      FKCICM.radius = std::fabs(v[2]);
      step_ = kStore;
      return;
    }
    step_ = kPoint;
  }

  // Step 5: the first point (or a picked circle's centre) is known.
  void point() {
    for (;;) {
      // A keyed radius may have been left negative by the radius change, so the sign is dropped
      // before the value is offered again.
      FKCICM.radius = std::fabs(FKCICM.radius);
      say(9, FKCICM.radius);
      // Message 10 appears only for a held circle that passes the same C_mgqry_elmchk test that
      // change() makes.
      if (held_circle() && C_mgqry_elmchk(&first_.elem) != 0) {
        DLM_msg_clrlin(3);
        DLM_msg_pcmsg(10);
      }
      const int32_t a = wait(15);
      DLM_msg_clrlin(3);
      DLM_msg_clrmsg(11);
      switch (a) {
        case DLM_ATTN_KEYIN: {
          double v[2] = {0.0, 0.0};
          int32_t n = 0;
          DLM_attn_keydbl(2, &n, v);
          if (n == 1) {
            FKCICM.radius = v[0];
            // The sign chooses the action for a held circle: 5 stores a new circle about the same
            // centre, -5 changes the picked circle to radius 5.
            step_ = !held_circle() || v[0] > kSignThreshold ? kStore : kChange;
            return;
          }
          if (n != 2) continue;
          double p2[2];
          DLM_msg_pcmsgd(41, 1, &v[0]);
          DLM_msg_pcmsgd(42, 1, &v[1]);
          to_model(v, p2);
          // rec_ is both first point and result. The constructions copy the point before they
          // write the record.
          return result(fkci_twopnt(rec_, p2, rec_));
        }
        case DLM_ATTN_REPLY: step_ = kStore; return;
        case DLM_ATTN_PICK: {
          const fkcv_steps::Pick p = fkcv_steps::read_pick();
          FkciItem second{p.sel, p.type};
          C_geom_v2sto(p.at, second.pick);
          if (p.type == 1 && C_mgqry_retrve(&p.sel, 2, 0, second.rec) == 0) {
            // From here the circle's centre serves as an ordinary point, so the circle is no
            // longer held.
            first_ = FkciItem{};
            echo(41, 42, second.rec);
            return result(fkci_twopnt(rec_, second.rec, rec_));
          }
          if ((p.type == 2 && C_mgqry_retrve(&p.sel, 5, 0, second.rec) == 0) ||
              (curve_type(p.type) && curve_tangent(p.sel, p.type, p.at, second.rec, &second.segment) == 0)) {
            first_ = FkciItem{};
            return result(fkci_cenlin(rec_, second.rec, rec_));
          }
          if (p.type == 3 && C_mgqry_retrve(&p.sel, 5, 0, second.rec) == 0) {
            if (!held_circle()) return result(fkci_pntcir(rec_, second, rec_));
            // Copied before the element is given up, since the construction still needs its
            // record, and its pick to tell solutions apart.
            FkciItem c1 = first_;
            first_.elem = kNoElem;
            // A picked arc takes part as its whole circle.
            c1.rec[3] = 0.0;
            c1.rec[4] = kTurn;
            C_geom_v2sto(first_pick_, c1.pick);
            return result(fkci_twocir(c1, second, rec_));
          }
          continue;
        }
        case DLM_ATTN_POSITION: {
          double p2[2];
          first_ = FkciItem{};
          DLM_attn_ind(p2);
          DLM_msg_pcmsg(11);
          echo(41, 42, p2);
          return result(fkci_twopnt(rec_, p2, rec_));
        }
        case DLM_ATTN_MENU: step_ = kMenu; return;
        case DLM_ATTN_END: step_ = kEnd; return;
        default: continue;
      }
    }
  }

  // Step 6: the first line (or a curve's tangent) is known.
  void line() {
    for (;;) {
      DLM_msg_clrlin(3);
      DLM_msg_pcmsg(14);
      const int32_t a = wait(1);
      if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
        step_ = a == DLM_ATTN_MENU ? kMenu : kEnd;
        return;
      }
      if (a != DLM_ATTN_PICK) continue;
      const fkcv_steps::Pick p = fkcv_steps::read_pick();
      FkciItem second{p.sel, p.type};
      C_geom_v2sto(p.at, second.pick);
      if (p.type == 2) {
        // A line cannot pair with itself. The same curve can be picked twice if the two tangents
        // lie on different segments, which is why curves also compare segment.
        if (p.sel.elem == line_.elem.elem && p.sel.model == line_.elem.model) continue;
        if (C_mgqry_retrve(&p.sel, 5, 0, second.rec) != 0) continue;
      } else if (curve_type(p.type)) {
        if (curve_tangent(p.sel, p.type, p.at, second.rec, &second.segment) != 0) continue;
        if (p.sel.elem == line_.elem.elem && p.sel.model == line_.elem.model && second.segment == line_.segment)
          continue;
      } else if (p.type == 3) {
        if (C_mgqry_retrve(&p.sel, 5, 0, second.rec) != 0) continue;
        return result(fkci_lincir(line_, second, rec_));
      } else {
        continue;
      }
      return result(fkci_twolin(line_, second, rec_));
    }
  }

  // Step 7: the circle of the record with the radius of FKCICM+24.
  void store() {
    // FKCICM.radius is in view units and the record in model units: radius 5 at scale 2 is stored
    // as 10. This line overwrites rec_[2], so a construction must leave its radius in FKCICM too.
    const double r = FKCICM.radius * scale();
    if (min_radius() > r) {
      step_ = kNone;
      return;
    }
    rec_[2] = r;
    // Angles set by fkci_arcang survive; otherwise the circle is stored whole, and in arc mode cut
    // by fkci_arcset afterwards.
    if (FKCIC2.angles_given == 0) full(rec_);
    int32_t header[kElemAttrWords] = {3, 0, 1};
    // Starting from kStoreFull makes a call that sets no status count as a failed store.
    int32_t st = kStoreFull;
    ElemPtr made{};
    C_mgcrt_stoelm(header, 5, rec_, nullptr, &made, &st);
    if (st == kStoreFull) {
      DLM_msg_clrlin(2);
      step_ = kNew;
      return;
    }
    if (FKCIC2.arc_mode) {
      update(made);
      // Kept for not_shown(), which may have to ask for the angles after a redraw.
      last_ = made;
    }
    if (FKCIC2.centre_point == 1) {
      int32_t point_header[kElemAttrWords] = {1, 0, 1};
      ElemPtr centre{};
      C_mgcrt_stoelm(point_header, 2, rec_, nullptr, &centre, &st);
      if (st == kStoreFull) {
        DLM_msg_clrlin(2);
        step_ = kNew;
        return;
      }
    }
    int32_t shown = 0;
    SSR_ssr_ssr(3, 0, &kNoElem, &shown);
    echo(4, 5, rec_);
    say(6, FKCICM.radius);
    if (shown != 1) {
      step_ = kNotShownStep;
      return;
    }
    // An arc whose construction gave its angles needs no prompts and goes straight to the
    // take-back step.
    if (FKCIC2.arc_mode && FKCIC2.angles_given == 0) {
      arc_result(fkci_arcset(made, rec_), kNotShownStep);
      return;
    }
    step_ = kFlip;
  }

  // The end, menu and no-solution codes lead to the same steps for all callers; otherwise names
  // the step for any code besides these and 0.
  void arc_result(int32_t r, Step otherwise) {
    step_ = r == 0 ? kFlip : r == DLM_ATTN_MENU ? kMenu : r == DLM_ATTN_END ? kEnd : r == kNoSolution ? kNone : otherwise;
  }

  // Step 8: the result shown, attention 4 takes it back and shows it again.
  void flip() {
    DLM_msg_pcmsg(2);
    DLM_msg_clrmsg(10);
    int32_t a = 0;
    for (;;) {
      a = wait(15);
      if (a != DLM_ATTN_REPLY) break;
      // Each reply turns the state over: the first takes the result back, the second shows it
      // again. A changed circle has its record rewritten, while new elements are switched off and
      // on.
      taken_ ^= 1;
      if (FKCIC2.changed == 1) {
        rewrite_changed();
      } else {
        C_mgrpl_sho(taken_ ? kModeOff : kModeShow, &kNoElem);
      }
    }
    // Left before the clearing below, because kEnd still needs taken_.
    if (a == DLM_ATTN_END) {
      step_ = kEnd;
      return;
    }
    // What is taken back leaves the model; a changed circle was put back
    // by the toggle itself.
    if (taken_ && FKCIC2.changed == 0) C_mgrpl_sho(kModeAway, &kNoElem);
    C_mgqry_update(1);
    reset_state();
    DLM_msg_clrlin(10);
    DLM_msg_pcmsg(FKCIC2.arc_mode ? 37 : 87);
    if (a == DLM_ATTN_MENU) {
      step_ = kMenu;
      return;
    }
    // The input that ended this step is already the first input of the next circle, so prompt() is
    // skipped and its message put out here.
    attn_ = a;
    step_ = kFirst;
  }

  // The changed circle with its old (taken back) or new radius and angles.
  void rewrite_changed() {
    // Index 0 of the FKCIC2 arrays holds the values before the change, index 1 those after it.
    const int32_t k = taken_ ? 0 : 1;
    erase(changed_);
    C_mgrpl_replce(&changed_, 1, 2, &FKCIC2.radius[k]);
    // The new clockwise arc is held in drawing direction and stored with its ends swapped, as
    // fkci_arcset does. The old angles came from the record and go back in their own order.
    if (FKCIC2.clockwise && !taken_) {
      write_angles(changed_, FKCIC2.end[k], FKCIC2.start[k]);
      update(changed_);
    } else {
      write_angles(changed_, FKCIC2.start[k], FKCIC2.end[k]);
    }
    draw(changed_);
  }

  // Step 8b: a store that the display did not show.
  void not_shown() {
    const int32_t refreshed = C_ovut2_redraw();
    DLM_msg_clrlin(10);
    // An arc that became visible through the redraw still gets its angle prompts, but success
    // leads to a new construction and not to the take-back step.
    if (FKCIC2.arc_mode && FKCIC2.angles_given == 0 && refreshed == 1) {
      DLM_msg_pcmsg(37);
      arc_result(fkci_arcset(last_, rec_), kNew);
      if (step_ == kFlip) step_ = kNew;
      return;
    }
    step_ = kNew;
  }

  // Step 9: the picked circle takes the keyed radius.
  void change() {
    if (C_mgqry_elmchk(&first_.elem) == 0) {
      step_ = kPrompt;
      return;
    }
    // Any non-zero answer stops the change before the record is touched.
    if (pdelm(first_.elem) != 0) {
      DLM_msg_pcmsg(86);
      step_ = kNew;
      return;
    }
    changed_ = first_.elem;
    const int32_t r = fkci_chgrad(changed_, first_.rec);
    if (r == kNoSolution) {
      step_ = kNone;
    } else if (r == kNotShown) {
      step_ = kNotShownStep;
    } else {
      // Set only after the new radius is written and shown; from then on flip() restores the
      // record instead of hiding elements.
      FKCIC2.changed = 1;
      if (FKCIC2.arc_mode) {
        arc_result(fkci_arcset(changed_, first_.rec), kFlip);
      } else {
        step_ = kFlip;
      }
    }
  }

  // Step 10: no circle.
  void none() {
    DLM_msg_pcmsg(16);
    // A default too small in itself is cleared. A usable radius that failed because of the
    // geometry stays on offer.
    if (min_radius() > std::fabs(FKCICM.radius)) FKCICM.radius = 0.0;
    step_ = kNew;
  }

  Step step_ = kNew;
  // The attention that first() acts on, set by prompt(), result() and flip().
  int32_t attn_ = 0;
  bool pending_ = false;
  int32_t taken_ = 0;
  // Centre x and y, radius, start and end angle in the model. Until a construction is finished the
  // first two words may be just the first point.
  double rec_[5] = {};
  double first_pick_[2] = {};
  FkciItem first_{}, line_{};
  ElemPtr last_{}, changed_{};
};

}  // namespace command
}  // namespace fkci_steps

// Most constructions use the position to choose among several solutions. A failed read brings the
// prompt again, so 0 means that *at is set.
int32_t fkci_indicate(double* at) {
  using namespace fkci_steps;
  using namespace fkci_steps::command;
  for (;;) {
    DLM_msg_pcmsg(13);
    const int32_t a = wait(2);
    if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) return a;
    if (a == DLM_ATTN_POSITION && DLM_attn_ind(at) == 0) return 0;
  }
}

// A keyed value replaces the default and loses its sign: -3 at scale 2 leaves 3 in FKCICM and 6 in
// *radius. Both are written even when the answer is kNoSolution, which fkci_cenlin relies on when
// it tests the radius itself.
int32_t fkci_radius(bool keyed, double value, bool quiet, double* radius) {
  using namespace fkci_steps;
  using namespace fkci_steps::command;
  if (keyed) FKCICM.radius = value;
  FKCICM.radius = std::fabs(FKCICM.radius);
  *radius = FKCICM.radius * scale();
  if (min_radius() > *radius) return kNoSolution;
  if (!quiet) say(7, FKCICM.radius);
  return 0;
}

// Besides filling words 3 and 4 it sets angles_given, which makes store() keep them and skip the
// angle prompts.
void fkci_arcang(const double* angles, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::command;
  const double a[2] = {in_range(angles[0]), in_range(angles[1])};
  C_geom_v2sto(a, rec + 3);
  FKCIC2.angles_given = 1;
}

int32_t fkci_chgrad(const ElemPtr& circle, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::command;
  FKCIC2.radius[0] = rec[2];
  // The change is asked for with a negative radius, so the sign is turned here: -5 at scale 2
  // gives 10. A value too small is refused before the circle is erased.
  FKCIC2.radius[1] = -(FKCICM.radius * scale());
  if (UNITS.unit_length * kChangeFactor > FKCIC2.radius[1]) return kNoSolution;
  say(7, FKCIC2.radius[1]);
  FKCIC2.start[0] = rec[3];
  FKCIC2.end[0] = rec[4];
  // In arc mode fkci_arcset fills the new angles later; without it the new state is the full
  // circle.
  if (!FKCIC2.arc_mode) {
    FKCIC2.start[1] = 0.0;
    FKCIC2.end[1] = kTurn;
  }
  erase(circle);
  C_mgrpl_replce(&circle, 1, 2, &FKCIC2.radius[1]);
  write_angles(circle, 0.0, kTurn);
  const int32_t shown = draw(circle);
  rec[2] = FKCIC2.radius[1];
  full(rec);
  echo(4, 5, rec);
  // FKCICM.radius is still the negative keyed value here.
  say(6, std::fabs(FKCICM.radius));
  return shown == 1 ? kDone : kNotShown;
}

int32_t fkci_arcset(const ElemPtr& circle, double* rec) {
  using namespace fkci_steps;
  using namespace fkci_steps::command;
  DLM_msg_clrmsg(1);
  DLM_msg_clrmsg(10);
  double degrees = 0.0, at[2];
  DLM_msg_pcmsgi(33, 3, FKCIC2.start_shown);
  C_func1_angcnv(3, &FKCIC2.start[1], &degrees, FKCIC2.start_shown);
  int32_t a = circle_angle(rec, FKCIC2.start_shown, &FKCIC2.start[1], at, false);
  if (a != 0) return a;
  circle_show_angle(34, FKCIC2.start[1], FKCIC2.start_shown);
  erase(circle);
  // Until the end is known the arc is shown from its start to the view's axis.
  write_angles(circle, FKCIC2.start[1], C_func1_atanx(FKCIC2.view[3], FKCIC2.view[2]));
  update(circle);
  draw(circle);

  DLM_msg_clrmsg(33);
  DLM_msg_pcmsgi(35, 3, FKCIC2.end_shown);
  C_func1_angcnv(3, &FKCIC2.end[1], &degrees, FKCIC2.end_shown);
  a = circle_angle(rec, FKCIC2.end_shown, &FKCIC2.end[1], at, true);
  if (a == DLM_ATTN_POSITION) {
    a = circle_arc_length();
    if (a != 0) return a;
    double u[2] = {at[0] - rec[0], at[1] - rec[1]}, len = 0.0;
    C_geom_v2norm(u, u, &len);
    const double s = FKCIC2.start[1];
    // The sine of the angle from the start direction to the indicated one. With s at 0, a position
    // straight above gives 1 and the end lies at s plus the length; straight below gives -1, and a
    // length of 90 degrees ends at -90, clockwise.
    const double v = std::cos(s) * u[1] - std::sin(s) * u[0];
    if (v > kAngleLow) {
      FKCIC2.end[1] = s + FKCIC2.arc_length;
    } else if (v < kAngleLow) {
      FKCIC2.end[1] = s - FKCIC2.arc_length;
      FKCIC2.clockwise = 1;
    } else {
      return kNoSolution;
    }
  } else if (a != 0) {
    return a;
  }
  circle_show_angle(36, FKCIC2.end[1], FKCIC2.end_shown);
  erase(circle);
  // A clockwise arc from 0 to -90 is stored as -90 to 0.
  if (FKCIC2.clockwise) {
    write_angles(circle, FKCIC2.end[1], FKCIC2.start[1]);
  } else {
    write_angles(circle, FKCIC2.start[1], FKCIC2.end[1]);
  }
  update(circle);
  draw(circle);
  // The angles are read back so that the toggle rewrites what the model holds. Clockwise ones stay
  // in drawing direction, as rewrite_changed() swaps them itself.
  if (!FKCIC2.clockwise) {
    double back[2];
    C_mgqry_retrve(&circle, 2, 3, back);
    FKCIC2.start[1] = back[0];
    FKCIC2.end[1] = back[1];
  }
  FKCIC2.angles_set = 1;
  return 0;
}

// Circles and arcs until the end (1) or a menu pick outside the circle or
// arc choice (0).
extern "C" int32_t C_fkci_circle(void) { return fkci_steps::command::CircleCommand().run(); }
