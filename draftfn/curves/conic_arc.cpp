// Item 2 of the curve family: a conic arc from two end points and their
// tangent directions, its fullness from a value, a through point or a
// touching line; kept as one type-15 curve of sub-type 4 and reshaped in
// place until the next arc starts.
#include <cmath>
#include <cstring>

#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"

namespace {

namespace st = fkcv_steps;

// Runs the interactive building of a conic arc as a state machine: C_fkcv_conic calls one step at
// a time and each step returns the next. The usual path is end, direction, end, direction, third,
// make, after. One CoState carries everything between steps: the ends and normal angles fix the
// tangents, a third input gives the shoulder point, and the curve is built from these. A refused
// input mostly returns to its own step, while the first stored arc leads to a loop that rewrites
// the same element until a new position starts another arc.
constexpr double kCoRhoStart = 0.5;
constexpr double kCoRhoLow = 0.01;   // rho may not lie below it (an arc that is nearly the chord)
constexpr double kCoRhoHigh = 0.99;  // rho must lie below it (an arc that is nearly the two tangents)
// The 17 doubles of CoState::buffer counted as 32-bit words: 17 * 2 = 34.
constexpr int32_t kCoWords = 34;

enum class CoStep { kEnd, kDirection, kThird, kMake, kAfter, kLeave, kAbort };

// count is the number of ends held, so the current end is p[count - 1]. toggle means that the
// latest item (point, arrow or finished arc, depending on the step) is hidden but can still be
// brought back.
struct CoState {
  double p[2][2] = {};
  int32_t count = 0, directions = 0;
  double angle[2] = {};  // the tangent lines' normal angles at P0 (v) and P1 (u)
  double rho = kCoRhoStart, rho_shown = kCoRhoStart;
  double s[2] = {};
  bool s_set = false;
  ElemPtr point_elem{}, arrow{}, conic{};
  bool toggle = false;
  double length = 1.0, axis[5] = {};
  double buffer[17] = {};
  int32_t status = 0;
  bool pending = false;  // a position after an arc is the first end of the next
  double pending_at[2] = {};
  int32_t pending_raw = 0;
};

// The span into doubles 4 to 16 of the conic's data.
void co_fill(CoState& s, const double* val, const double* der) {
  // The order differs from that of val and der: start position and derivative, start weight and
  // its derivative, end weight and its derivative, then the end derivative before the end
  // position. The z entries are left out.
  const double span[13] = {val[0], val[1], der[0], der[1], val[3], der[3], val[7], der[7],
                           der[4], der[5], val[4], val[5], 0.0};
  std::memcpy(s.buffer + 4, span, sizeof span);
}

// Mode 2 lets fkcv_cnbuild rebuild the span so that its shoulder falls at the middle parameter.
// s.s itself is not changed by it. Parallel tangents make it fail.
bool co_build(CoState& s, double* val, double* der) {
  int32_t status = 1;
  fkcv_cnbuild(s.p[0], s.p[1], s.s, s.angle[0], s.angle[1], 0.0, 2, val, der, &status);
  return status == 0;
}

// A new fullness: range-checked (message 25, the shown value kept), then
// the shoulder point (message 11 for parallel tangents).
bool co_rho(CoState& s, double rho) {
  // The negated test also refuses a NaN; 0.01 passes and 0.99 does not.
  if (!(rho >= kCoRhoLow && rho < kCoRhoHigh)) {
    s.rho = s.rho_shown;
    DLM_msg_pcmsg(25);
    return false;
  }
  s.rho = rho;
  int32_t status = 1;
  // The shoulder lies on the line from the chord's middle M to the apex T, at M + rho * (T - M).
  // With ends (0,0) and (4,0), T = (2,2) and rho 0.5, M is (2,0) and the shoulder (2,1).
  fkcv_cnrho(s.p[0], s.p[1], s.angle[0], s.angle[1], s.rho, s.s, &status);
  if (status != 0) {
    DLM_msg_pcmsg(11);
    return false;
  }
  s.s_set = true;
  DLM_msg_pcmsgd(24, 1, &s.rho);
  return true;
}

// A picked touching line gives the shoulder point; messages 11 and 25.
bool co_touching(CoState& s, const ElemPtr& line) {
  int32_t status = 1;
  // A local result is needed because fkcv_cntanel zeroes its output before testing; a refused line
  // thus leaves the earlier shoulder point intact.
  double at[2];
  fkcv_cntanel(s.p[0], s.p[1], s.angle[0], s.angle[1], &line, at, &status);
  if (status != 0) {
    DLM_msg_pcmsg(status == 1 ? 11 : 25);
    return false;
  }
  s.s[0] = at[0], s.s[1] = at[1];
  s.s_set = true;
  return true;
}

CoStep co_end(CoState& s) {
  int32_t a = 0;
  double at[2], v = 0;
  // co_after has already consumed this position, so it is replayed here without waiting. The raw
  // attention comes along because it decides below whether a point element is stored.
  if (s.pending) {
    s.pending = false;
    a = s.pending_raw;
    at[0] = s.pending_at[0], at[1] = s.pending_at[1];
    s.status = FKUT_POS_POINT;
  } else {
    if (s.count == 0) {
      DLM_msg_pcmsg(1);
      a = st::wait(7);
    } else {
      const int32_t next = s.count + 1;
      DLM_msg_pcmsgi(20, 1, &next);
      a = st::wait(15);
    }
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    // Any attention other than a reply settles the take-back: the hidden point is erased and can
    // no longer be restored.
    if (a != DLM_ATTN_REPLY && s.toggle) {
      int32_t erased = 0;
      if (st::valid(s.point_elem)) C_mgers_erasee(&s.point_elem, &erased);
      s.toggle = false;
    }
    C_fkut_attnpos(0, a, at, &v, &s.status);
  }
  switch (s.status) {
    case FKUT_POS_POINT:
      // A second end on top of the first would leave no chord, so it is asked for again.
      if (s.count == 1 && std::hypot(at[0] - s.p[0][0], at[1] - s.p[0][1]) < UNITS.distance_tol) return CoStep::kEnd;
      s.p[s.count][0] = at[0], s.p[s.count][1] = at[1];
      ++s.count;
      s.point_elem = ElemPtr{0, 0};
      if (a == DLM_ATTN_POSITION && st::store_point(at, &s.point_elem) == st::kStoreRefused) return CoStep::kAbort;
      return CoStep::kDirection;
    case FKUT_POS_BACK:
      if (s.count == 0) return CoStep::kEnd;
      // With toggle clear, going back hides the previous arrow and asks for that direction again;
      // with it set, the hidden point returns and count rises to match.
      s.toggle = !s.toggle;
      if (!s.toggle) {
        ++s.count;
        if (st::valid(s.point_elem)) st::show(st::kModeShow, s.point_elem);
      } else {
        --s.directions;
        st::show(st::kModeOff, s.arrow);
      }
      return CoStep::kDirection;
    default:
      return s.status >= FKUT_POS_MENU ? CoStep::kLeave : CoStep::kEnd;
  }
}

// Reduces every form of input to the normal of the tangent line at the latest end, then stores its
// angle.
CoStep co_direction(CoState& s) {
  DLM_msg_pcmsg(21);
  const int32_t a = st::wait(15);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  if (a != DLM_ATTN_REPLY && s.toggle) {
    int32_t erased = 0;
    C_mgers_erasee(&s.arrow, &erased);
    s.toggle = false;
  }
  const double* last = s.p[s.count - 1];
  double normal[2] = {0, 0}, line[5];
  int32_t status = 1;
  auto through = [&](const double* q) {
    C_geom_ptlpt(last, q, line, &status);
    normal[0] = line[0], normal[1] = line[1];
    return status == 0;
  };
  switch (a) {
    case DLM_ATTN_PICK: {
      const st::Pick pk = st::read_pick();
      double q[2];
      if (pk.type == 1 && C_mgqry_retrve(&pk.sel, 2, 0, q) == 0 && through(q)) break;
      // A picked line lends its normal alone; it need not pass through the end point.
      if (pk.type == 2 && C_mgqry_retrve(&pk.sel, 2, 0, normal) == 0) break;
      return CoStep::kDirection;
    }
    case DLM_ATTN_POSITION: {
      double q[2];
      if (DLM_attn_ind(q) != 0 || !through(q)) return CoStep::kDirection;
      break;
    }
    case DLM_ATTN_KEYIN: {
      double values[2] = {0, 0};
      int32_t keyed = 0;
      DLM_attn_keydbl(2, &keyed, values);
      if (keyed == 1) {
        double radians = 0, degrees = values[0];
        int32_t dms[3];
        C_func1_angcnv(st::kDegreesToRadians, &radians, &degrees, dms);
        // The normal is the keyed direction turned by 90 degrees: 0 degrees gives (0, 1), from
        // which the arrow below becomes (1, 0) before the axis transformation is counted.
        const double n[2] = {-std::sin(radians), std::cos(radians)};
        C_geom_t2dvc(1, s.axis, n, normal);
      } else if (keyed == 2) {
        double q[2];
        C_geom_t2dpt(1, s.axis, values, q);
        if (!through(q)) return CoStep::kDirection;
      } else {
        return CoStep::kDirection;
      }
      break;
    }
    case DLM_ATTN_REPLY:
      s.toggle = !s.toggle;
      if (!s.toggle) {
        ++s.directions;
        st::show(st::kModeShow, s.arrow);
      } else {
        --s.count;
        if (st::valid(s.point_elem)) st::show(st::kModeOff, s.point_elem);
      }
      return CoStep::kEnd;
    default:
      s.status = a;
      return CoStep::kLeave;
  }
  // The arrow along the tangent (ny, -nx).
  double dir[2] = {normal[1], -normal[0]};
  if (!st::unit(dir) || !st::arrow_line(last, dir, s.length, line)) return CoStep::kDirection;
  if (st::store_arrow(line, &s.arrow) == st::kStoreRefused) return CoStep::kAbort;
  // Turning a tangent by 180 degrees changes the arrow but not the arc, since the apex comes from
  // the lines and not from their sense.
  s.angle[s.count - 1] = C_func1_atanx(normal[1], normal[0]);
  s.directions = s.count;
  return s.count == 1 ? CoStep::kEnd : CoStep::kThird;
}

CoStep co_third(CoState& s) {
  DLM_msg_pcmsgd(22, 1, &s.rho);
  // Remembered so that co_rho can put back the value in the prompt when a new one is out of range.
  s.rho_shown = s.rho;
  const int32_t a = st::wait(15);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  double at[2], v = 0;
  C_fkut_attnpos(1, a, at, &v, &s.status);
  switch (s.status) {
    case FKUT_POS_POINT: {
      int32_t status = 1;
      // Checks the point without moving it: it must lie inside the triangle of the two ends and
      // the apex. Status 1 covers parallel tangents, 2 a point outside.
      fkcv_cnpoint(s.p[0], s.p[1], at, s.angle[0], s.angle[1], &status);
      if (status != 0) {
        DLM_msg_pcmsg(status == 1 ? 11 : 25);
        return CoStep::kThird;
      }
      s.s[0] = at[0], s.s[1] = at[1];
      s.s_set = true;
      return CoStep::kMake;
    }
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      return pk.type == 2 && co_touching(s, pk.sel) ? CoStep::kMake : CoStep::kThird;
    }
    case FKUT_POS_VALUE: case FKUT_POS_BACK:
      return co_rho(s, s.status == FKUT_POS_VALUE ? v : s.rho) ? CoStep::kMake : CoStep::kThird;
    case FKUT_POS_MENU: case FKUT_POS_END: return CoStep::kLeave;
    default:
      // The arc as it stands; before the first arc the shoulder point comes
      // from the fullness shown, as a key-in of it would give.
      if (!s.s_set && !co_rho(s, s.rho)) return CoStep::kThird;
      return CoStep::kMake;
  }
}

// Stores the first version of the arc. A failed build returns to the third input with both ends
// and tangents kept.
CoStep co_make(CoState& s) {
  if (st::valid(s.point_elem)) st::show(st::kModeShow, s.point_elem);
  double val[8], der[8];
  if (!co_build(s, val, der)) {
    DLM_msg_pcmsg(25);
    return CoStep::kThird;
  }
  st::clear_aids();
  C_mgqry_update(0);
  co_fill(s, val, der);
  int32_t header[kElemAttrWords] = {15, 4, 1}, status = st::kStoreRefused;
  int32_t words[kCoWords];
  std::memcpy(words, s.buffer, sizeof words);
  C_mgcrt_stoelm_l(header, kCoWords, words, &s.conic, &status);
  if (status != 0) return CoStep::kAbort;
  st::show(st::kModeShow, s.conic);
  s.point_elem = s.arrow = ElemPtr{0, 0};
  return CoStep::kAfter;
}

// Each accepted line or value changes the shoulder point and falls through to the rebuild below;
// the cases that return leave the stored geometry alone.
CoStep co_after(CoState& s) {
  DLM_msg_pcmsg(23);
  const int32_t a = st::wait(15);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  double at[2], v = 0;
  C_fkut_attnpos(1, a, at, &v, &s.status);
  switch (s.status) {
    case FKUT_POS_POINT:
      // The arc is finished; the position starts the next one.
      C_mgqry_update(s.toggle ? 0 : 1);
      s.count = s.directions = 0;
      s.toggle = false;
      s.conic = ElemPtr{0, 0};
      s.pending = true;
      s.pending_at[0] = at[0], s.pending_at[1] = at[1];
      s.pending_raw = a;
      return CoStep::kEnd;
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      if (pk.type != 2 || !co_touching(s, pk.sel)) return CoStep::kAfter;
      break;
    }
    case FKUT_POS_VALUE:
      // The current fullness becomes the one to fall back on if the keyed value is out of range.
      s.rho_shown = s.rho;
      if (!co_rho(s, v)) return CoStep::kAfter;
      break;
    case FKUT_POS_BACK:
      st::show(s.toggle ? st::kModeShow : st::kModeOff, s.conic);
      s.toggle = !s.toggle;
      return CoStep::kAfter;
    case FKUT_POS_MENU: case FKUT_POS_END:
      if (s.toggle) C_mgqry_update(0);
      // Zero tells the kLeave branch of the main loop that no half-entered arc needs clearing.
      s.count = 0;
      return CoStep::kLeave;
    default: break;
  }
  // Reshape the same element.
  double val[8], der[8];
  // A failed rebuild returns before the replacement, so the element keeps its last good shape.
  if (!co_build(s, val, der)) {
    DLM_msg_pcmsg(25);
    return CoStep::kAfter;
  }
  st::clear_aids();
  co_fill(s, val, der);
  int32_t words[kCoWords];
  std::memcpy(words, s.buffer, sizeof words);
  st::show(st::kModeOff, s.conic);
  C_mgrpl_replce_l(&s.conic, kCoWords, 0, words);
  st::show(st::kModeShow, s.conic);
  // The rewritten arc is shown again, so a take-back that was in force ends here.
  s.toggle = false;
  return CoStep::kAfter;
}

}  // namespace

extern "C" void C_fkcv_conic(int32_t* end) {
  CoState s;
  s.length = st::arrow_length();
  // The shown part in the curve's data: from span 1, parameter 0 to span 1, parameter 1, the whole
  // of the single span. co_fill writes behind these four values, so they hold for every arc of the
  // run.
  const double head[4] = {1.0, 0.0, 1.0, 1.0};
  C_tool1_dpsto(head, s.buffer, 4);
  C_mgqry_update(1);
  int32_t view_word = 0;
  C_meqry_getax(&view_word, s.axis);
  CoStep step = CoStep::kEnd;
  for (;;) {
    switch (step) {
      case CoStep::kEnd: step = co_end(s); break;
      case CoStep::kDirection: step = co_direction(s); break;
      case CoStep::kThird: step = co_third(s); break;
      case CoStep::kMake: step = co_make(s); break;
      case CoStep::kAfter: step = co_after(s); break;
      case CoStep::kAbort:
        st::abort_wait(end);
        st::clear_aids();
        C_mgqry_update(0);
        return;
      case CoStep::kLeave:
        *end = s.status;
        // Ends are still held when the user leaves before an arc is stored, so their aids have to
        // be cleared here.
        if (s.count > 0) {
          st::clear_aids();
          C_mgqry_update(0);
        }
        return;
    }
  }
}
