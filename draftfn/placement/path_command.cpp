// Item 2 of the placement family: point copies at equal steps along a path
// of up to 20 connected lines, circles and curves, from a base point, by a
// count, a keyed pitch or an end point.
#include <cmath>
#include <numbers>
#include <vector>

#include "draftfn/frame/family_loops.h"
#include "draftfn/placement/numbered_choice.h"
#include "draftfn/placement/part_choice.h"
#include "draftfn/placement/path_geometry.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kPathMenu = 3;
constexpr size_t kPathMax = 20;
// The limit itself is refused: a count that reaches 1000 is put back to 999 and the placement
// abandoned, so the count kept for the next prompt stays within 1 to 999.
constexpr int32_t kPathCountLimit = 1000;
// Added before truncation to round the number of steps to the nearest whole one.
constexpr double kPathRounding = 0.5;
constexpr double kPathZero = 0.0;
constexpr double kPathTurn = 2.0 * std::numbers::pi;

// Kept between calls: the count and the two pitches (display units).
int32_t path_count = 2;
// path_pitch_b is the pitch keyed without an end point, and path_run overwrites it with the pitch
// really used. path_pitch_a is the pitch wished for up to an end point; it stays as keyed although
// the run fits it to the length.
double path_pitch_b = 1.0;
double path_pitch_a = 1.0;

// kFirst also stands for plain success inside path_single and path_run, so a refusal, which
// returns kFirst too, can only be told by the emptied path.
enum class PathStep { kFirst, kMenu, kEnd, kAbandon };

// The object placed: points, a numbered item or a part, with the
// placement scale.
struct PathObject {
  int32_t kind = fkap::kCopyPoint;
  int32_t number = -1;
  ElemPtr part{0, 0};
  double scale = 0.0;
};

// The state of one placement, made afresh for each first element. The chain point starts at the
// base point and is handed to each fkap_pathadd call. step_pitch is already multiplied by the
// placement scale, unlike the kept pitches.
struct PathPlace {
  std::vector<fkap::PathEntry> path;
  double chain[2] = {};
  double base[2] = {};
  double other[2] = {};  // the end point (input kind 2) or the direction point (1)
  bool count_mode = false;
  int32_t input_kind = 0;
  bool last_position = false;
  double step_pitch = 0.0;
  PathObject object;
};

// The result is positive, so path_run can divide by it to get back to display units.
double path_scale() { return FKAPCM.axis[4] > 0.0 ? FKAPCM.axis[4] : 1.0; }

void path_normal(const PathPlace& p) {
  for (const fkap::PathEntry& e : p.path) C_disp_bright(1, &e.element);
  if (p.object.kind == fkap::kCopyPart) C_disp_bright(1, &p.object.part);
}

void path_take_away() {
  const ElemPtr step{0, 0};
  C_mgrpl_sho(3, &step);
}

// The elements must go back to normal before the path is cleared, because path_normal finds them
// through it. Kept counts and pitches survive, and the command asks for a first element again.
PathStep path_abandon(PathPlace& p) {
  path_take_away();
  path_normal(p);
  p.path.clear();
  return PathStep::kFirst;
}

PathStep path_refuse(PathPlace& p, int32_t message) {
  DLM_msg_pcmsg(message);
  return path_abandon(p);
}

// Waits for the operator; line 3 of the message area is cleared after
// every attention.
int32_t path_wait(int32_t mask) {
  // Callers test for menu and end after a wait whatever the mask asked for.
  int32_t a = 0;
  DLM_attn_attn(mask, &a);
  DLM_msg_clrlin(3);
  return a;
}

// The pick of the latest attention and its type.
ElemPtr path_pick(int32_t* type) {
  // Only the element pointer is used further; the type is read from the element itself, not from
  // what the selection call fills in.
  ElemPtr e{}, m{};
  int32_t t[2] = {}, mt[2] = {};
  double pos[2];
  DLM_attn_select(&e, t, &m, mt, pos);
  *type = C_mgqry_getgt(&e);
  return e;
}

bool path_element_type(int32_t type) { return type == ELEM_LINE || type == ELEM_CIRCLE || type == ELEM_CURVE_15; }

// A picked point element's or an indicated position's point.
bool path_point(int32_t a, double* p) {
  // False, with the point not to be relied on, for a pick of something other than a point element
  // and for key-ins and replies; path_base then asks again.
  if (a == DLM_ATTN_POSITION) return DLM_attn_ind(p) == 0;
  if (a != DLM_ATTN_PICK) return false;
  int32_t type = 0;
  const ElemPtr e = path_pick(&type);
  return type == ELEM_POINT && C_mgqry_retrve(&e, 2, 0, p) == 0;
}

// Word 2 of the circle's data, the same word path_base reads as c[2].
double path_radius(const ElemPtr& e) {
  double r = 0.0;
  C_mgqry_retrve(&e, 1, 2, &r);
  return r;
}

// The geometry of a single element: length, sign and start parameter;
// the full-run and direction rules of a circle or closed curve.
PathStep path_single(PathPlace& p, double* length, double* sign, double* s0) {
  // Expects the base point and the end or direction point to be set. On success the run is
  // described by length, sign and s0. The sign may be turned here, and for a partial run the
  // length may become that of the other way round.
  const fkap::PathEntry& e = p.path[0];
  const double pts[4] = {p.base[0], p.base[1], p.other[0], p.other[1]};
  double s1 = 0.0;
  int32_t st = 1;
  fkap::fkap_pathprm(&e.element, e.type, p.input_kind, pts, length, sign, s0, &s1, &st);
  if (st == 1) return path_refuse(p, 6);
  if (st == 2) return PathStep::kEnd;
  // A direction is still open only between two points on a circle or curve: a line has one way to
  // go, and with input kind 1 the operator has already shown the direction.
  if (p.input_kind != 2 || e.type == ELEM_LINE) return PathStep::kFirst;
  bool closed = true, full = false;
  double whole = 0.0;
  if (e.type == ELEM_CIRCLE) {
    // Start and end a full turn apart mean the whole circumference, not an empty run.
    const double r = path_radius(e.element);
    whole = kPathTurn * r;
    full = std::fabs((s1 - *s0) - kPathTurn) <= UNITS.angle_tol;
  } else {
    C_splin_crvlen(&e.element, &whole);
    double a[2], b[2], t1[2], t2[2];
    int32_t es = 1;
    C_mgqry_endpts(&e.element, a, b, t1, t2, &es);
    closed = es == 0 && std::hypot(a[0] - b[0], a[1] - b[1]) <= UNITS.distance_tol;
    // A zero run is taken as the whole curve; left at zero it would give a zero pitch, which
    // path_run refuses.
    if (*length == 0.0) full = true, *length = whole;
  }
  // Points and parts run a full run counter-clockwise without asking.
  if (!closed || (full && p.object.kind != fkap::kCopyItem)) return PathStep::kFirst;
  DLM_msg_pcmsg(47);
  const int32_t a = path_wait(2);
  if (a == DLM_ATTN_MENU) return PathStep::kMenu;
  if (a == DLM_ATTN_END) return PathStep::kEnd;
  double d[2];
  if (DLM_attn_ind(d) != 0) return PathStep::kFirst;
  // The second call, with input kind 1, serves to find the parameter ds of the direction point;
  // its length and sign are not used.
  const double dp[4] = {p.base[0], p.base[1], d[0], d[1]};
  double dl = 0.0, dsign = 1.0, d0 = 0.0, ds = 0.0;
  fkap::fkap_pathprm(&e.element, e.type, 1, dp, &dl, &dsign, &d0, &ds, &st);
  if (st != 0) return path_refuse(p, 6);
  if (full) {
    // Ahead by more than half the run reverses it.
    const double ahead = e.type == ELEM_CIRCLE ? std::remainder(ds - *s0, kPathTurn) : ds - *s0;
    const double half = e.type == ELEM_CIRCLE ? 0.5 * kPathTurn * path_radius(e.element) : 0.5 * whole;
    const double along = e.type == ELEM_CIRCLE ? ahead * path_radius(e.element) : ahead;
    // On a closed curve of length 100 starting at 0, a direction point at 30 keeps the sign and
    // one at 70 reverses it. With the start at 80, a point at 10 gives -70, which is 30 ahead
    // across the seam, so the sign is kept.
    const bool forward = (along > 0.0 && along < half) || (along < 0.0 && -along > half);
    if (!forward) *sign = -*sign;
    return PathStep::kFirst;
  }
  // For a partial run, the direction point shows which of the two arcs is meant.
  double lo = *s0, hi = s1, at = ds;
  if (e.type == ELEM_CIRCLE) {
    while (at < lo) at += kPathTurn;
  } else if (lo > hi) {
    std::swap(lo, hi);
  }
  // Example: radius 10, run from 0.5 to 2.0 rad, length 15. A direction point at 0.2 is lifted to
  // about 6.48, beyond 2.0, so the sign turns and the length becomes 62.8 - 15 = 47.8.
  if (at < lo || at > hi) {
    *sign = -*sign;
    *length = whole - *length;
  }
  return PathStep::kFirst;
}

void path_object(const PathPlace& p, fkap::CopyRun* run) {
  run->object = p.object.kind;
  run->number = p.object.number;
  run->part = p.object.part;
  run->scale = p.object.scale;
}

// Places the copies along the path; the result of the last run.
int32_t path_place(PathPlace& p, double pitch, double sign, double s0, double length) {
  // The sign, s0 and length passed in serve a single element only; on a longer path each entry
  // brings its own start, length and direction.
  double used = 0.0, last = 0.0;
  int32_t st = 0;
  if (p.path.size() == 1) {
    fkap::CopyRun run;
    run.element = p.path[0].element;
    run.type = p.path[0].type;
    run.pitch = pitch, run.start = s0, run.sign = sign, run.length = length;
    run.last = true;
    path_object(p, &run);
    fkap::fkap_emitcpy(run, &used, &last, &st);
    return st;
  }
  // The distance from an element's beginning to its first copy, carried over the joints so that
  // the pitch runs on evenly from element to element.
  double offset = 0.0;
  for (size_t i = 0; i < p.path.size(); ++i) {
    const fkap::PathEntry& e = p.path[i];
    const int32_t type = e.type < 0 ? -e.type : e.type;
    // The element ends before the next copy is due, so it gets none and only uses up distance:
    // with 5 to go and a length of 3, 2 are left for the next element.
    if (e.length <= offset) {
      offset -= e.length;
      C_disp_bright(1, &e.element);
      continue;
    }
    fkap::CopyRun run;
    run.element = e.element;
    run.type = e.type;
    // A negative type marks an element run against its own direction.
    run.sign = e.type < 0 ? -1.0 : 1.0;
    // A circle's start is an angle, so the distance is divided by the radius: 5 along a radius of
    // 10 moves it by 0.5 rad. Other types take the distance as it is.
    run.start = e.start + run.sign * (type == ELEM_CIRCLE ? offset / path_radius(e.element) : offset);
    run.length = e.length - offset;
    run.pitch = pitch;
    run.last = i + 1 == p.path.size() && type != ELEM_CURVE_15;
    path_object(p, &run);
    fkap::fkap_emitcpy(run, &used, &last, &st);
    if (st != 0) return st;
    // With a pitch of 4, a run of 10 and the last copy at 8, 2 are left over, so the next
    // element's first copy lies 4 - 2 = 2 from its beginning.
    offset = pitch - (run.length - last);
  }
  return st;
}

// Needs entries filled in by fkap_pathadd. A lone first element has not been through it, which is
// why path_run measures that one with path_single.
double path_total(const PathPlace& p) {
  double l = 0.0;
  for (const fkap::PathEntry& e : p.path) l += e.length;
  return l;
}

// Steps 6 to 8: the geometry, the count and pitch, the copies and the
// take-back wait.  `pending` receives the attention that ends the wait.
PathStep path_run(PathPlace& p, int32_t* pending) {
  const double scale = path_scale();
  double length = 0.0, sign = 1.0, s0 = 0.0;
  if (p.path.size() == 1) {
    const PathStep g = path_single(p, &length, &sign, &s0);
    // An empty path here means path_single has refused it; going on would lead path_place to read
    // an entry that is gone.
    if (g != PathStep::kFirst || p.path.empty()) return g;
  } else {
    length = path_total(p);
  }
  double pitch = 0.0;
  if (p.input_kind == 1) {
    pitch = std::fabs(path_pitch_b) * scale;
    // With a single element, the keyed pitch and the count make the length: 2.5 by 4 gives 10. On
    // a longer path the total length stands and the count plays no part.
    if (p.path.size() == 1) length = pitch * path_count;
  } else if (p.count_mode) {
    pitch = length / path_count;
  } else {
    // The wished pitch is fitted to a whole number of steps: length 11 at pitch 3 gives 3.67 +
    // 0.5, cut to 4, so the pitch becomes 2.75. A length of 4 at pitch 10 gives 0 steps and is
    // refused below.
    const int32_t n = p.step_pitch > kPathZero
                          ? static_cast<int32_t>(length / p.step_pitch + kPathRounding)
                          : kPathCountLimit;
    if (n >= kPathCountLimit) {
      DLM_msg_pcmsg(5);
      path_count = kPathCountLimit - 1;
      return path_abandon(p);
    }
    if (n < 1) return path_refuse(p, 6);
    path_count = n;
    pitch = length / n;
  }
  if (pitch == kPathZero) return path_refuse(p, 6);
  // Back to display units, so the next prompt offers the pitch really used.
  path_pitch_b = pitch / scale;
  DLM_msg_pcmsgd(73, 1, &path_pitch_b);
  const int32_t result = path_place(p, pitch, sign, s0, length);
  // Result 1 is refused with a message, 2 is abandoned without one here, and 3 removes the copies
  // and accepts nothing more than a menu pick or the end.
  if (result == 1) return path_refuse(p, 6);
  if (result == 2) return path_abandon(p);
  if (result == 3) {
    path_normal(p);
    p.path.clear();
    path_take_away();
    return path_wait(draftfn_calls::kMaskMenuOrEnd) == DLM_ATTN_MENU ? PathStep::kMenu : PathStep::kEnd;
  }
  path_normal(p);
  // Cleared before the wait, so the caller's path_normal does not touch these elements again when
  // a menu pick or the end follows.
  p.path.clear();
  DLM_msg_pcmsg(51);
  C_mgoper_sttrvs(2, 3, 4, 6, 0, 0, 0, 0, 0);
  // An attention other than menu or end belongs to the next placement: it goes out through
  // `pending` and is used there in place of a new wait.
  const int32_t a = fkap::take_back_wait(9);
  DLM_msg_clrlin(3);
  if (a == DLM_ATTN_MENU) return PathStep::kMenu;
  if (a == DLM_ATTN_END) return PathStep::kEnd;
  *pending = a;
  return PathStep::kFirst;
}

// Step 4: further path elements, the end point or a keyed pitch.
PathStep path_more(PathPlace& p, int32_t* pending) {
  for (;;) {
    const size_t n = p.path.size();
    const int32_t next = static_cast<int32_t>(n + 1);
    // No pitch may be keyed in these two cases: a count on several elements already fixes it, and
    // a single element without a count would have no length. Key-ins and replies are then ignored,
    // while an end point is still taken.
    const bool elements_only = (p.count_mode && n > 1) || (!p.count_mode && n == 1);
    const bool full = n >= kPathMax || p.last_position;
    if (elements_only) {
      DLM_msg_pcmsgi(full ? 45 : 43, 1, &next);
    } else if (full) {
      DLM_msg_pcmsgd(42, 1, &path_pitch_b);
    } else {
      const double v[2] = {path_pitch_b, static_cast<double>(next)};
      DLM_msg_pcmsgd(41, 2, v);
    }
    C_mgoper_sttrvs(1, 2, 3, 4, 6, 0, 0, 0, 0);
    const int32_t a = path_wait(15);
    p.last_position = a == DLM_ATTN_POSITION;
    if (a == DLM_ATTN_MENU) return PathStep::kMenu;
    if (a == DLM_ATTN_END) return PathStep::kEnd;
    bool have_end = false;
    if (a == DLM_ATTN_PICK) {
      int32_t type = 0;
      const ElemPtr e = path_pick(&type);
      if (path_element_type(type)) {
        if (n >= kPathMax) continue;
        bool held = false;
        // An element can be in the path only once; picking it again is ignored and not refused.
        for (const fkap::PathEntry& x : p.path) held = held || (x.element.model == e.model && x.element.elem == e.elem);
        if (held) continue;
        if (n == 1) {
          // The first element is entered now, from the base point.
          p.chain[0] = p.base[0], p.chain[1] = p.base[1];
          double start = 0.0, len = 0.0;
          int32_t st = 1;
          // Worked on as a copy, because the call writes its result into the very entry the
          // element comes from. Once there are two elements, path_total and path_place rely on
          // this entry's start and length.
          fkap::PathEntry first = p.path[0];
          fkap::fkap_pathadd(&first.element, first.type, p.chain, &p.path[0], &start, &len, &st);
          if (st != 0) return path_refuse(p, 6);
        }
        fkap::PathEntry entry;
        double start = 0.0, len = 0.0;
        int32_t st = 1;
        C_disp_bright(2, &e);
        fkap::fkap_pathadd(&e, type, p.chain, &entry, &start, &len, &st);
        if (st != 0) {
          // The new element is not in the path yet, so path_refuse would leave it bright.
          C_disp_bright(1, &e);
          return path_refuse(p, 6);
        }
        p.path.push_back(entry);
        continue;
      }
      if (type != ELEM_POINT) continue;
      path_point(a, p.other);
      // With several elements the length is their total, so the end point only confirms the end of
      // the chain and must lie on it within the distance tolerance.
      if (n > 1 && std::hypot(p.other[0] - p.chain[0], p.other[1] - p.chain[1]) > UNITS.distance_tol)
        return path_refuse(p, 6);
      have_end = true;
    } else if (a == DLM_ATTN_POSITION) {
      // An indicated position can end a single element only; a longer path needs a picked point.
      if (n > 1) return path_refuse(p, 6);
      DLM_attn_ind(p.other);
      have_end = true;
    } else if (a == DLM_ATTN_KEYIN || a == DLM_ATTN_REPLY) {
      if (elements_only) continue;
      p.input_kind = 1;
      if (a == DLM_ATTN_KEYIN) {
        int32_t k = 0;
        DLM_attn_keydbl(1, &k, &path_pitch_b);
      }
      // A single element has no direction yet, so a point must show it; on a longer path the
      // chaining has settled it.
      if (n == 1) {
        DLM_msg_pcmsg(47);
        const int32_t b = path_wait(2);
        if (b == DLM_ATTN_MENU) return PathStep::kMenu;
        if (b == DLM_ATTN_END) return PathStep::kEnd;
        DLM_attn_ind(p.other);
      }
      return path_run(p, pending);
    } else {
      continue;
    }
    if (have_end) {
      p.input_kind = 2;
      if (!p.count_mode) {
        // Asks until the pitch is not zero, since path_run divides the length by it. A reply takes
        // the kept pitch, and a negative one counts by its size.
        for (;;) {
          DLM_msg_pcmsgd(46, 1, &path_pitch_a);
          const int32_t b = path_wait(12);
          if (b == DLM_ATTN_MENU) return PathStep::kMenu;
          if (b == DLM_ATTN_END) return PathStep::kEnd;
          if (b == DLM_ATTN_KEYIN) {
            int32_t k = 0;
            DLM_attn_keydbl(1, &k, &path_pitch_a);
          }
          p.step_pitch = std::fabs(path_pitch_a) * path_scale();
          if (p.step_pitch != kPathZero) break;
        }
        DLM_msg_pcmsgd(72, 1, &path_pitch_a);
      }
      return path_run(p, pending);
    }
  }
}

// Steps 2 and 3: the count or the base point.
PathStep path_base(PathPlace& p, int32_t* pending) {
  for (;;) {
    DLM_msg_pcmsgi(39, 1, &path_count);
    C_mgoper_sttrvs(1, 6, 0, 0, 0, 0, 0, 0, 0);
    int32_t a = path_wait(15);
    if (a == DLM_ATTN_MENU) return PathStep::kMenu;
    if (a == DLM_ATTN_END) return PathStep::kEnd;
    if (a == DLM_ATTN_PICK || a == DLM_ATTN_POSITION) {
      if (!path_point(a, p.base)) continue;
      // A base point given in place of a count means the number of steps will follow from a pitch.
      p.count_mode = false;
      return path_more(p, pending);
    }
    if (a == DLM_ATTN_KEYIN) {
      const int32_t previous = path_count;
      int32_t k = 0, v = 0;
      DLM_attn_keyint(1, &k, &v);
      // Without a value read, the kept count stands, just as with a reply.
      if (k == 1) path_count = v;
      if (path_count < 1) {
        DLM_msg_pcmsg(84);
        path_count = previous;
        continue;
      }
    }
    p.count_mode = true;
    if (path_count < 1) {
      DLM_msg_pcmsg(84);
      continue;
    }
    if (path_count >= kPathCountLimit) {
      DLM_msg_pcmsg(5);
      path_count = kPathCountLimit - 1;
      return path_abandon(p);
    }
    DLM_msg_pcmsgi(40, 1, &path_count);
    // Step 3: the base point after a count.
    for (;;) {
      DLM_msg_pcmsg(77);
      C_mgoper_sttrvs(1, 6, 0, 0, 0, 0, 0, 0, 0);
      a = path_wait(11);
      if (a == DLM_ATTN_MENU) return PathStep::kMenu;
      if (a == DLM_ATTN_END) return PathStep::kEnd;
      if (a == DLM_ATTN_REPLY) {
        // The whole first element, from its start to its end.
        double t1[2], t2[2];
        int32_t st = 1;
        // Base and end point are taken from the element itself, so path_more is skipped and the
        // run goes as for input kind 2.
        C_mgqry_endpts(&p.path[0].element, p.base, p.other, t1, t2, &st);
        if (st != 0) {
          double c[5];
          C_mgqry_retrve(&p.path[0].element, 5, 0, c);
          // Where no end points are found, both points are set to the circle's start: centre (5,
          // 5), radius 2 and angle 0 give (7, 5). Coinciding points stand for the full turn.
          p.base[0] = p.other[0] = c[0] + c[2] * std::cos(c[3]);
          p.base[1] = p.other[1] = c[1] + c[2] * std::sin(c[3]);
        }
        p.input_kind = 2;
        return path_run(p, pending);
      }
      if (path_point(a, p.base)) return path_more(p, pending);
    }
  }
}

// Step 9: the object chosen by the menu pick just read.  kFirst goes on
// with the next placement, kMenu reads the next menu pick, kEnd ends; the
// result 0 leaves the command for a pick outside groups 1 and 2.
PathStep path_choose(PathObject* object, int32_t group, int32_t item) {
  // A pick in group 2 asks the chooser of the object in force for its list.
  const int32_t choice = group == 1                            ? item
                         : object->kind == fkap::kCopyItem ? 2
                         : object->kind == fkap::kCopyPart ? 3
                                                           : 0;
  // In the choosers, a set flag opens the list window at once.
  const int32_t list_flag = group == 2 ? 1 : 0;
  int32_t r = 0;
  if (choice == 1) {
    *object = PathObject{};
    DLM_menu_enabled(0, kPathMenu, 2, 1);
  } else if (choice == 2) {
    int32_t number = -1;
    double scale = 1.0;
    r = fkap::fkap_picknum(&number, &scale, list_flag);
    // The object is replaced only on success, so a dialogue broken off leaves the former one in
    // force. A scale of 0.0, the item's own size, stays 0.0 through the multiplication.
    if (r == 0) *object = PathObject{fkap::kCopyItem, number, ElemPtr{0, 0}, path_scale() * scale};
  } else if (choice == 3) {
    ElemPtr part{0, 0};
    // Starts from the placement scale because fkap_pickpart multiplies the part scale into it;
    // multiplying again afterwards would count it twice.
    double scale = path_scale();
    r = fkap::fkap_pickpart(&part, &scale, list_flag);
    if (r == 0) *object = PathObject{fkap::kCopyPart, -1, part, scale};
  } else {
    // Reached by a group 2 pick while points are placed, or by another item of group 1; the object
    // stays as it is.
    fkap::numbered_choice_reset();
  }
  if (r == DLM_ATTN_MENU) return PathStep::kMenu;
  if (r == DLM_ATTN_END) return PathStep::kEnd;
  return PathStep::kFirst;
}

}  // namespace

// Runs placements one after another until the operator ends the command, result 1, or picks from a
// menu group other than 1 and 2, result 0. The object chosen lives outside the placement state, so
// it carries over from one placement to the next.
extern "C" int32_t C_fkap_plcpath(void) {
  DLM_menu_setid(kPathMenu);
  DLM_menu_enabled(0, kPathMenu, 2, 1);
  PathPlace p;
  PathObject object;
  int32_t pending = 0;
  for (;;) {
    PathStep step = PathStep::kFirst;
    // Step 1: the first path element.
    p = PathPlace{};
    p.object = object;
    DLM_msg_pcmsg(59);
    C_mgoper_sttrvs(2, 3, 4, 6, 0, 0, 0, 0, 0);
    // Used once and then cleared, so an attention left by the take-back wait is not handled twice.
    int32_t a = pending;
    pending = 0;
    if (a == 0) a = path_wait(1);
    if (a == DLM_ATTN_MENU) {
      step = PathStep::kMenu;
    } else if (a == DLM_ATTN_END) {
      step = PathStep::kEnd;
    } else if (a == DLM_ATTN_PICK) {
      int32_t type = 0;
      const ElemPtr e = path_pick(&type);
      if (!path_element_type(type)) continue;
      C_disp_bright(2, &e);
      fkap::PathEntry first;
      first.element = e;
      first.type = type;
      p.path.push_back(first);
      step = path_base(p, &pending);
    } else {
      continue;
    }
    // A loop, because the chooser's dialogue can itself be ended by another menu pick, which must
    // then be read in turn.
    while (step == PathStep::kMenu) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      // The placement under way is given up here, before any return, so no path element stays
      // bright.
      path_normal(p);
      if (group != 1 && group != 2) return 0;
      step = path_choose(&object, group, item);
      // Lets the path_normal at the end reach a part just chosen, which fkap_pickpart has
      // brightened.
      p.object = object;
    }
    if (step == PathStep::kEnd) {
      C_mgqry_update(1);
      path_normal(p);
      return 1;
    }
  }
}
