// Item 3 of the curve family: a chain of up to 500 points joined by
// straight segments, one type-15 curve of sub-type 3 that grows a point at
// a time; a point may also lie along a guide line from the last point, at
// a distance or where the guide meets a picked element.
#include <cmath>
#include <cstring>

#include "draftfn/curves/curve_steps.h"

namespace {

namespace st = fkcv_steps;

constexpr int32_t kChMaxPoints = 500;
constexpr int32_t kChMenu = 3;
constexpr double kChZero = 0.0;  // duplicate points, step lengths and sides are tested against it
constexpr double kChDegree = 3.14159265358979323846 / 180.0;  // a keyed angle is in degrees

// The steps of the loop in C_fkcv_polyln. Each step function returns the one to run next, and
// kLeave and kAbort are the two that end the command.
enum class ChStep { kFirst, kNext, kDistance, kSide, kAfter, kMenu, kLeave, kAbort };

// What the steps share. count is the number of points accepted so far, and last is the newest of
// them, from which every guide and step starts. A count above 0 on leaving means an unfinished
// chain.
struct ChState {
  int32_t count = 0;
  double last[2] = {};
  ElemPtr chain{}, mark{};
  double guide[5] = {};
  // distance is the value as keyed and stays as the default for the next guide; step is the same
  // length after scaling by axis[4].
  double distance = 0.0, step = 0.0;
  bool blanked = false;
  double axis[5] = {};
  int32_t status = 0, attention = 0;
  bool finish_now = false;  // the 500th point finishes as the menu's group 1
};

// Switches the menu entry that ch_menu takes as finishing the chain.
void ch_enabled(int32_t flag) { DLM_menu_enabled(flag, kChMenu, 1, 1); }

// A position becomes the next point: the chain is made at the second and
// grows by four words at each later one.
ChStep ch_point(ChState& s, const double* p) {
  const double dx = p[0] - s.last[0], dy = p[1] - s.last[1];
  // Only a repeat of the newest point is passed over, with count unchanged; returning to an
  // earlier point, such as the first, is accepted.
  if (dx * dx + dy * dy == kChZero) return ChStep::kNext;
  ++s.count;
  int32_t status = st::kStoreRefused;
  if (s.count == 2) {
    // Four leading doubles, the third being the segment count, then two doubles per point. Point
    // k, counted from 1, so starts at double 2k + 2, which is word 4k + 4; the append and the step
    // back rely on this.
    const double d[8] = {1.0, 0.0, 1.0, 1.0, s.last[0], s.last[1], p[0], p[1]};
    int32_t header[kElemAttrWords] = {15, 3, 1};
    C_mgcrt_stoelm(header, 8, d, nullptr, &s.chain, &status);
    if (status == st::kStoreRefused) return ChStep::kAbort;
  } else {
    int32_t words[4];
    // The insertion takes 32-bit words, so the two doubles of the point go over as four. For the
    // third point they go in at word 16, just past the 8 doubles already stored.
    std::memcpy(words, p, sizeof words);
    C_mgcrt_inswrd(&s.chain, 4, 4 * s.count + 4, words, &status);
    if (status == st::kStoreRefused) return ChStep::kAbort;
    const double segments = s.count - 1;
    C_mgrpl_replce(&s.chain, 1, 2, &segments);
  }
  st::show(st::kModeShow, s.chain);
  s.last[0] = p[0], s.last[1] = p[1];
  st::move_mark(s.mark, s.last);
  return ChStep::kNext;
}

// A picked element's nearer end as a position; false when it has none or
// may not be used.
bool ch_pick_end(int32_t type, const ElemPtr& sel, const double* pick, double* end) {
  double t[2];
  return type <= 1000 && type != 21 && st::nearer_end(sel, pick, end, t, nullptr);
}

// Acts on the position status of a first point. It is also entered from ch_after, so the attention
// that closes one chain can start the next.
ChStep ch_first_status(ChState& s, const double* p) {
  switch (s.status) {
    case FKUT_POS_POINT:
      if (st::store_mark(p, &s.mark) != 0) return ChStep::kAbort;
      s.last[0] = p[0], s.last[1] = p[1];
      s.count = 1;
      return ChStep::kNext;
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      double end[2];
      if (!ch_pick_end(pk.type, pk.sel, pk.at, end)) return ChStep::kFirst;
      // The end found is handled as an indicated point; this second call takes the point case and
      // goes no deeper.
      s.status = FKUT_POS_POINT;
      return ch_first_status(s, end);
    }
    case FKUT_POS_MENU: return ChStep::kMenu;
    case FKUT_POS_END: return ChStep::kLeave;
    default: return ChStep::kFirst;
  }
}

ChStep ch_first(ChState& s) {
  DLM_msg_pcmsg(1);
  ch_enabled(0);
  s.attention = st::wait(7);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  if (s.blanked) {
    C_mgqry_update(0);
    s.blanked = false;
  }
  double p[2], v = 0;
  C_fkut_attnpos(0, s.attention, p, &v, &s.status);
  return ch_first_status(s, p);
}

// Sets the guide line through the last point along dir. If no line can be formed the next point is
// asked for again, with the chain as it was.
ChStep ch_guide(ChState& s, const double* dir) {
  const double to[2] = {s.last[0] + dir[0], s.last[1] + dir[1]};
  int32_t status = 1;
  C_geom_ptlpt(s.last, to, s.guide, &status);
  return status == 0 ? ChStep::kDistance : ChStep::kNext;
}

ChStep ch_next(ChState& s) {
  double p[2], v = 0;
  // A full chain takes no further attention: finish_now sends it through ch_menu as if finishing
  // had been picked.
  if (s.count == kChMaxPoints) {
    DLM_msg_clrlin(draftfn_calls::kCycleLine);
    C_fkut_attnpos(1, DLM_ATTN_MENU, p, &v, &s.status);
    DLM_msg_pcmsg(83);
    s.finish_now = true;
    return ChStep::kMenu;
  }
  const int32_t next = s.count + 1;
  // From the third point's prompt on there are two points, the least that can be finished.
  // Stepping back does not switch the entry off, so ch_menu tests count itself.
  if (next > 2) ch_enabled(1);
  DLM_msg_pcmsgi(50, 1, &next);
  s.attention = st::wait(15);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  C_fkut_attnpos(1, s.attention, p, &v, &s.status);
  switch (s.status) {
    case FKUT_POS_POINT: return ch_point(s, p);
    case FKUT_POS_PICK: {
      const st::Pick pk = st::read_pick();
      double end[2];
      if (pk.type > 1000 || pk.type == 21) return ChStep::kNext;
      if (pk.type == 2) {
        double l[2];
        if (C_mgqry_retrve(&pk.sel, 2, 0, l) != 0) return ChStep::kNext;
        // The line's first two doubles turned by a quarter turn give the guide direction, so a
        // picked line lends its direction and not an end point. (0, 1) gives (-1, 0).
        const double dir[2] = {-l[1], l[0]};
        return ch_guide(s, dir);
      }
      return ch_pick_end(pk.type, pk.sel, pk.at, end) ? ch_point(s, end) : ChStep::kNext;
    }
    case FKUT_POS_VALUE: {
      // The keyed angle counts from the direction held in axis[2] and axis[3]: with that at 90
      // degrees, a keyed 30 gives a guide at 120.
      const double angle = C_func1_atanx(s.axis[3], s.axis[2]) + v * kChDegree;
      const double dir[2] = {std::cos(angle), std::sin(angle)};
      DLM_msg_pcmsgd(15, 1, &v);
      return ch_guide(s, dir);
    }
    case FKUT_POS_BACK: {
      if (s.count == 1) {
        st::show(st::kModeAway, s.mark);
        s.count = 0;
        return ChStep::kFirst;
      }
      --s.count;
      // Reads the point that becomes the last one again, and must come before the chain is cut or
      // erased. Going from 3 points to 2 it reads doubles 6 and 7, the second point.
      C_mgqry_retrve(&s.chain, 2, 2 * s.count + 2, s.last);
      if (s.count > 1) {
        st::show(st::kModeOff, s.chain);
        // count is already lowered, so the dropped point starts at word 4(count + 1) + 4. Going
        // from 3 points to 2 that is word 16.
        C_mgers_deldat(&s.chain, 4, 4 * s.count + 8);
        const double segments = s.count - 1;
        C_mgrpl_replce(&s.chain, 1, 2, &segments);
        st::show(st::kModeShow, s.chain);
      } else {
        // One point makes no segment, so the whole element goes; the next accepted point makes a
        // new one.
        int32_t status = 0;
        C_mgers_erasee(&s.chain, &status);
        s.chain = ElemPtr{0, 0};
      }
      st::move_mark(s.mark, s.last);
      return ChStep::kNext;
    }
    case FKUT_POS_MENU: return ChStep::kMenu;
    case FKUT_POS_END: return ChStep::kLeave;
    default: return ChStep::kNext;
  }
}

ChStep ch_distance(ChState& s) {
  DLM_msg_pcmsgd(51, 1, &s.distance);
  s.attention = st::wait(13);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  switch (s.attention) {
    case DLM_ATTN_PICK: {
      const st::Pick pk = st::read_pick();
      double x[2];
      if (pk.type >= 1000 || pk.type == 21) return ChStep::kDistance;
      int32_t header[kElemAttrWords] = {2, 0, 1}, status = st::kStoreRefused;
      ElemPtr guide{};
      // The intersection works on elements, so the guide is stored for the call and erased
      // straight after, before the result is looked at, so that it goes on failure too.
      C_mgcrt_stoelm(header, 5, s.guide, nullptr, &guide, &status);
      if (status == st::kStoreRefused) return ChStep::kAbort;
      C_intsc_point(&guide, &pk.sel, pk.at, pk.at, x, &status);
      int32_t erased = 0;
      C_mgers_erasee(&guide, &erased);
      if (status == 0) return ch_point(s, x);
      DLM_msg_pcmsg(status == 1 ? 11 : 53);
      return ChStep::kDistance;
    }
    case DLM_ATTN_KEYIN: case DLM_ATTN_REPLY: {
      if (s.attention == DLM_ATTN_KEYIN) {
        int32_t keyed = 0;
        DLM_attn_keydbl(1, &keyed, &s.distance);
      }
      // The reply key arrives here with the earlier distance unchanged. With axis[4] at 0.5, a
      // distance of 10 steps 5; the messages show the unscaled 10.
      s.step = s.distance * s.axis[4];
      // Written as a negated test so that zero, negative and NaN steps are all asked for again.
      if (!(s.step > kChZero)) return ChStep::kDistance;
      DLM_msg_pcmsgd(54, 1, &s.distance);
      return ChStep::kSide;
    }
    case DLM_ATTN_MENU: return ChStep::kMenu;
    case DLM_ATTN_END: return ChStep::kLeave;
    default: return ChStep::kSide;
  }
}

ChStep ch_side(ChState& s) {
  DLM_msg_pcmsg(52);
  s.attention = st::wait(10);
  DLM_msg_clrlin(draftfn_calls::kCycleLine);
  switch (s.attention) {
    case DLM_ATTN_POSITION: {
      double at[2] = {s.last[0], s.last[1]};
      DLM_attn_ind(at);
      // The direction along the guide, from its first two doubles. Its sign is arbitrary, since
      // the indicated position decides which way to step.
      const double dir[2] = {s.guide[1], -s.guide[0]};
      double step = s.step;
      // The sign of the projection onto the guide picks the side. From (0, 0) with dir (1, 0) and
      // step 5, indicating (-3, 2) projects to -3 and gives (-5, 0). A position square to the
      // guide takes the negative side.
      if (!(dir[0] * (at[0] - s.last[0]) + dir[1] * (at[1] - s.last[1]) > kChZero)) step = -step;
      const double p[2] = {s.last[0] + step * dir[0], s.last[1] + step * dir[1]};
      return ch_point(s, p);
    }
    case DLM_ATTN_REPLY: return ChStep::kDistance;
    case DLM_ATTN_MENU: return ChStep::kMenu;
    case DLM_ATTN_END: return ChStep::kLeave;
    default: return ChStep::kSide;  // the side is asked again: the mark stays an aid of an open chain
  }
}

// The reply key toggles the finished chain between shown and blanked until another attention
// comes; what shows at that moment decides whether it is kept.
ChStep ch_after(ChState& s) {
  for (;;) {
    DLM_msg_pcmsg(2);
    ch_enabled(0);
    s.attention = st::wait(15);
    DLM_msg_clrmsg(83);
    if (s.attention != DLM_ATTN_REPLY) break;
    s.blanked = !s.blanked;
    st::show(s.blanked ? st::kModeOff : st::kModeAgain, s.chain);
  }
  // With count at 0, leaving from here on no longer treats the finished chain as an open one to be
  // erased.
  s.count = 0;
  // The step mark keeps a chain that is shown and erases a blanked one. It comes before the state
  // is reset and before the attention can store a new mark.
  C_mgqry_update(s.blanked ? 0 : 1);
  s.blanked = false;
  s.chain = s.mark = ElemPtr{0, 0};
  double p[2], v = 0;
  C_fkut_attnpos(0, s.attention, p, &v, &s.status);
  return ch_first_status(s, p);
}

ChStep ch_menu(ChState& s) {
  int32_t group = 1, item = 1;
  if (!s.finish_now) DLM_attn_mnuslt(&group, &item);
  s.finish_now = false;
  // Group -1 leaves the command with the menu attention handed to the caller.
  if (group == -1) {
    s.attention = DLM_ATTN_MENU;
    return ChStep::kLeave;
  }
  if (group == 1) {
    if (s.count >= 2) {
      // The mark is removed before ch_after, whose step mark would otherwise keep it along with
      // the chain.
      st::show(st::kModeOff, s.mark);
      int32_t status = 0;
      C_mgers_erasee(&s.mark, &status);
      return ChStep::kAfter;
    }
    if (s.count == 1) {
      DLM_msg_pcmsg(11);
      return ChStep::kNext;
    }
    return ChStep::kFirst;
  }
  st::abort_wait(&s.attention);
  return ChStep::kLeave;
}

}  // namespace

extern "C" void C_fkcv_polyln(int32_t* end) {
  ChState s;
  DLM_menu_setid(kChMenu);
  // Keeps what was stored before the command, so that a later erasing step mark reaches back only
  // to here.
  C_mgqry_update(1);
  int32_t view_word = 0;
  C_meqry_getax(&view_word, s.axis);
  // axis[4] multiplies keyed distances, so a scale that is not positive is replaced by 1.
  if (!(s.axis[4] > 0)) s.axis[4] = 1.0;
  ChStep step = ChStep::kFirst;
  for (;;) {
    switch (step) {
      case ChStep::kFirst: step = ch_first(s); break;
      case ChStep::kNext: step = ch_next(s); break;
      case ChStep::kDistance: step = ch_distance(s); break;
      case ChStep::kSide: step = ch_side(s); break;
      case ChStep::kAfter: step = ch_after(s); break;
      case ChStep::kMenu: step = ch_menu(s); break;
      case ChStep::kAbort: st::abort_wait(&s.attention); [[fallthrough]];
      case ChStep::kLeave:
        // An open chain is dropped on leaving: its aids go off the display and the step mark
        // erases what was stored for it.
        if (s.count > 0) {
          st::clear_aids();
          C_mgqry_update(0);
        }
        *end = s.attention;
        return;
    }
  }
}
