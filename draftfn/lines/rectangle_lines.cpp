// Item 9 of the line family: the sides of the rectangle of two opposite
// corners, along and across a reference angle; with choice 1 a side that
// continues an existing line of the same attributes lengthens that line.
#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>
#include <vector>

#include "draftfn/editing/editing_routines.h"
#include "draftfn/lines/line_routines.h"
#include "platform/fnlib2/fnlib2.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kRectMsgFirst = 83, kRectMsgClosing = 84, kRectMsgNone = 85;
constexpr int32_t kRectMsgC1x = 86, kRectMsgC1y = 87, kRectMsgC2x = 25, kRectMsgC2y = 26;
constexpr int32_t kRectMsgDegrees = 42, kRectMsgDms = 43;
constexpr int32_t kRectMask = 7, kRectMaskClosing = 15;
constexpr int32_t kRectMenu = 10, kRectSwitchGroup = 4;
constexpr int32_t kRectFailed = 8300;
constexpr int32_t kRectShowOff = 2, kRectShowOn = 1;
// A keyed angle is in degrees.
constexpr double kRectDegree = 0.017453292519943295;
constexpr double kRectMinutes = 60.0;
// The largest number of new sides, and the merge tolerance.
constexpr int32_t kRectSides = 4;
constexpr double kRectMergeTol = 1e-6;

const ElemPtr kRectStep{0, 0};

// The reference angle and the corners.
double rect_theta = 0.0;
double rect_corner[2][2] = {{0.0, 0.0}, {0.0, 0.0}};

// The three attributes a merged line must share: word 2, the style and
// the colour.
void rect_attrs(const ElemPtr& e, int32_t* out) {
  int32_t attr[kElemAttrWords] = {};
  C_mgqry_retrvh(&e, attr);
  out[0] = attr[2];
  out[1] = attr[3];
  out[2] = C_mgqry_gethcolr(&e);
}

bool rect_same_carrier(const double* s, const double* l) {
  const bool same = std::fabs(s[0] - l[0]) < kRectMergeTol && std::fabs(s[1] - l[1]) < kRectMergeTol &&
                    std::fabs(s[2] - l[2]) < kRectMergeTol;
  const bool reversed = std::fabs(s[0] + l[0]) < kRectMergeTol && std::fabs(s[1] + l[1]) < kRectMergeTol &&
                        std::fabs(s[2] + l[2]) < kRectMergeTol;
  return same || reversed;
}

}  // namespace

void fklc_echoang(double angle) {
  const double degrees = angle / kRectDegree;
  double whole = std::trunc(degrees);
  double minutes = (degrees - whole) * kRectMinutes;
  double m = std::trunc(minutes);
  const double dms[3] = {whole, m, (minutes - m) * kRectMinutes};
  DLM_msg_pcmsgd(kRectMsgDms, 3, dms);
  DLM_msg_pcmsgd(kRectMsgDegrees, 1, &degrees);
}

int32_t fklc_rectsides(int32_t temporary, ElemPtr* sides, double* lengths) {
  int32_t count = 0;
  double n[2];
  fklc_normal(rect_theta, n);
  const double normals[2][2] = {{n[0], n[1]}, {n[1], -n[0]}};
  for (int32_t k = 0; k < 2; ++k) {
    double l[5] = {normals[k][0], normals[k][1], 0.0, 0.0, 0.0};
    const double c1 = l[0] * rect_corner[0][0] + l[1] * rect_corner[0][1];
    const double c2 = l[0] * rect_corner[1][0] + l[1] * rect_corner[1][1];
    const double s1 = fklc_param(l, rect_corner[0]), s2 = fklc_param(l, rect_corner[1]);
    lengths[k] = std::fabs(s1 - s2);
    if (lengths[k] < UNITS.distance_tol) continue;
    l[3] = std::fmin(s1, s2);
    l[4] = std::fmax(s1, s2);
    const double offsets[2] = {c1, c2};
    const int32_t lines = std::fabs(c2 - c1) < UNITS.distance_tol ? 1 : 2;
    for (int32_t j = 0; j < lines; ++j) {
      l[2] = offsets[j];
      if (fklc_putline(temporary, 1, l, &sides[count]) != 0) {
        for (int32_t i = 0; i < count; ++i) {
          int32_t status = 0;
          C_mgers_erasee(&sides[i], &status);
        }
        return kRectFailed;
      }
      ++count;
    }
  }
  return count;
}

namespace {

// One merge of new sides into the lines they continue.
struct RectMerge {
  int32_t count = 0;
  ElemPtr* sides = nullptr;
  double recs[kRectSides][5] = {};
  int32_t want[3] = {0, 0, 0};
};

void rect_merge_start(int32_t count, ElemPtr* sides, RectMerge* m) {
  m->count = count;
  m->sides = sides;
  for (int32_t i = 0; i < count; ++i) C_mgqry_retrve(&sides[i], 5, 0, m->recs[i]);
  rect_attrs(sides[0], m->want);
}

// A line of the drawing met in walk order: when it has the sides'
// attributes, each side on its carrier that overlaps or touches it is
// erased and the line lengthened over it.
void rect_merge_line(const ElemPtr& next, RectMerge* m) {
  if (C_mgqry_getgt(&next) != ELEM_LINE || C_mgqry_gethlw(&next) != 0 || C_mgqry_getpsho2(&next) != 0) return;
  int32_t got[3];
  rect_attrs(next, got);
  if (got[0] != m->want[0] || got[1] != m->want[1] || got[2] != m->want[2]) return;
  for (int32_t i = 0; i < m->count; ++i)
    if (m->sides[i] == next) return;
  for (int32_t i = 0; i < m->count; ++i) {
    double l[5];
    C_mgqry_retrve(&next, 5, 0, l);
    if (!rect_same_carrier(m->recs[i], l)) continue;
    double a[2], b[2];
    fklc_pointat(m->recs[i], m->recs[i][3], a);
    fklc_pointat(m->recs[i], m->recs[i][4], b);
    const double ta = fklc_param(l, a), tb = fklc_param(l, b);
    const double lo = std::fmin(ta, tb), hi = std::fmax(ta, tb);
    if (lo - kRectMergeTol > l[4] || hi + kRectMergeTol < l[3]) continue;
    int32_t status = 0;
    C_mgers_erasee(&m->sides[i], &status);
    l[3] = std::fmin(l[3], lo);
    l[4] = std::fmax(l[4], hi);
    C_mgrpl_replce(&next, 2, 3, l + 3);
    fked::rmvhdinf(&next);
    m->sides[i] = next;
    for (int32_t k = 0; k < 5; ++k) m->recs[i][k] = l[k];
  }
}

// The carrier cells a line record is kept under or looked up in: its
// normal and offset in steps of the merge tolerance.
struct CarrierKey {
  int64_t nx, ny, c;
  bool operator==(const CarrierKey&) const = default;
};
struct CarrierHash {
  size_t operator()(const CarrierKey& k) const {
    return std::hash<int64_t>()(k.nx * 1000003 + k.ny * 10007 + k.c);
  }
};
CarrierKey carrier_key(double nx, double ny, double c) {
  return {static_cast<int64_t>(std::floor(nx / kRectMergeTol)), static_cast<int64_t>(std::floor(ny / kRectMergeTol)),
          static_cast<int64_t>(std::floor(c / kRectMergeTol))};
}

}  // namespace

void fklc_mergecol(int32_t count, ElemPtr* sides) {
  if (count <= 0) return;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  RectMerge m;
  rect_merge_start(count, sides, &m);
  C_mltmi_micrnt(MD.current_instance);
  ElemPtr at{0, 0}, next{};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    rect_merge_line(next, &m);
  }
  C_mgoper_rsttrv(2);
}

// The lines of the drawing by carrier: each line under its own cell and
// under the cell of its reversed record, so that a side finds the lines of
// its carrier whichever way they run.
struct FklcCarriers {
  std::unordered_map<CarrierKey, std::vector<ElemPtr>, CarrierHash> cells;
};

void fklc_carriers_add(FklcCarriers* index, const ElemPtr* lines, int32_t count) {
  for (int32_t i = 0; i < count; ++i) {
    double l[5];
    if (C_mgqry_getgt(&lines[i]) != ELEM_LINE || C_mgqry_retrve(&lines[i], 5, 0, l) != 0) continue;
    index->cells[carrier_key(l[0], l[1], l[2])].push_back(lines[i]);
    index->cells[carrier_key(-l[0], -l[1], -l[2])].push_back(lines[i]);
  }
}

FklcCarriers* fklc_carriers_build(void) {
  auto* index = new FklcCarriers;
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  C_mltmi_micrnt(MD.current_instance);
  ElemPtr at{0, 0}, next{};
  while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
    at = next;
    fklc_carriers_add(index, &next, 1);
  }
  C_mgoper_rsttrv(2);
  return index;
}

void fklc_carriers_free(FklcCarriers* index) { delete index; }

void fklc_mergecol_by(FklcCarriers* index, int32_t count, ElemPtr* sides) {
  if (count <= 0) return;
  RectMerge m;
  rect_merge_start(count, sides, &m);
  // Every line within the tolerance of a side's carrier lies in one of the
  // cells next to the side's own; taken in the walk's order (by position
  // in the drawing), they meet the same tests as in the walk.
  std::vector<ElemPtr> found;
  for (int32_t i = 0; i < count; ++i) {
    const CarrierKey k = carrier_key(m.recs[i][0], m.recs[i][1], m.recs[i][2]);
    for (int64_t a = -1; a <= 1; ++a)
      for (int64_t b = -1; b <= 1; ++b)
        for (int64_t c = -1; c <= 1; ++c) {
          auto it = index->cells.find(CarrierKey{k.nx + a, k.ny + b, k.c + c});
          if (it != index->cells.end()) found.insert(found.end(), it->second.begin(), it->second.end());
        }
  }
  std::sort(found.begin(), found.end(), [](const ElemPtr& x, const ElemPtr& y) {
    return x.model != y.model ? x.model < y.model : x.elem < y.elem;
  });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  for (const ElemPtr& e : found) {
    int32_t status = 1;
    if (C_mgqry_ptrchk(&e, &status) == 0 && status == 0) rect_merge_line(e, &m);
  }
  // The sides that stayed new lines are lines of the drawing from now on.
  for (int32_t i = 0; i < count; ++i) {
    bool merged = false;
    for (const ElemPtr& e : found) merged = merged || e == m.sides[i];
    if (!merged) fklc_carriers_add(index, &m.sides[i], 1);
  }
}

int32_t fklc_evcb3(int32_t event, int32_t, ElemPtr* sides) {
  double c2[2];
  if (event == 2) {
    if (DLM_attn_ind(c2) != 0) return 0;
  } else {
    ElemPtr e{}, m{};
    int32_t type[2] = {0, 0}, member_type[2];
    double pos[2];
    if (DLM_attn_select(&e, type, &m, member_type, pos) != 2 || fklc_keypoint(&e, type[0], pos, c2) != 0) return 0;
  }
  C_geom_v2sto(c2, rect_corner[1]);
  double lengths[2];
  const int32_t count = fklc_rectsides(1, sides, lengths);
  if (count == kRectFailed) return DLM_DRAG_STOP;
  if (count < 1 || count > kRectSides) return 0;
  // The sides under the cursor are drawn; the dialog manager erases them.
  for (int32_t i = 0; i < count; ++i) {
    int32_t drawn = 0;
    SSR_ssr_ssr(5, 0, &sides[i], &drawn);
  }
  DLM_drag_data(8, lengths);
  return count;
}

namespace {

// One call of item 9.
class RectangleLines {
 public:
  explicit RectangleLines(int32_t choice) : choice_(choice) {}

  int32_t run() {
    fklc_view(axis_);
    phi_ = C_func1_atanx(axis_[3], axis_[2]);
    C_mgqry_update(1);
    rect_theta = phi_;
    for (;;) {
      DLM_msg_pcmsg(state_ == 0 ? kRectMsgFirst : kRectMsgClosing);
      fklc_echoang(rect_theta - phi_);
      if (index_ == 1) {
        DLM_drag_register(3, fklc_evcb3, nullptr, 0);
        DLM_menu_enabled(1, kRectMenu, kRectSwitchGroup, -2);
        FKLCMN.two_state = DLM_menu_query(kRectSwitchGroup);
      }
      int32_t code = 0, type[2] = {0, 0}, member_type[2] = {0, 0};
      ElemPtr elem{}, member{};
      double pos[2] = {0.0, 0.0};
      DLM_attn_attn(state_ == 0 ? kRectMask : kRectMaskClosing, &code);
      DLM_msg_clrlin(draftfn_calls::kCycleLine);
      DLM_menu_enabled(0, kRectMenu, kRectSwitchGroup, -2);
      if (code == DLM_ATTN_REPLY) {
        if (state_ == 1) C_mgrpl_sho(kRectShowOff, &kRectStep), state_ = 2;
        else if (state_ == 2) C_mgrpl_sho(kRectShowOn, &kRectStep), state_ = 1;
        continue;
      }
      bool input = true;
      if (code == DLM_ATTN_PICK) {
        DLM_attn_select(&elem, type, &member, member_type, pos);
        input = fklc_keypoint(&elem, type[0], pos, pos) == 0;
      } else if (code == DLM_ATTN_POSITION) {
        DLM_attn_ind(pos);
      }
      settle();
      if (!input) continue;
      if (code == DLM_ATTN_MENU) {
        int32_t group = 0, item = 0;
        DLM_attn_mnuslt(&group, &item);
        if (group == kRectSwitchGroup) {
          FKLCMN.two_state = item == 1 ? 1 : 2;
          continue;
        }
        return 0;
      }
      if (code == DLM_ATTN_END) return 1;
      if (code == DLM_ATTN_KEYIN && !keyed(pos)) continue;
      if (code != DLM_ATTN_PICK && code != DLM_ATTN_POSITION && code != DLM_ATTN_KEYIN) continue;
      C_geom_v2sto(pos, rect_corner[index_]);
      if (index_ == 0) {
        index_ = 1;
        continue;
      }
      index_ = 0;
      const int32_t built = fklc_rectsides(0, sides_, lengths_);
      if (built == kRectFailed) {
        fklc_waitend();
        return 1;
      }
      if (built == 0) {
        DLM_msg_clrlin(draftfn_calls::kCycleLine);
        DLM_msg_pcmsg(kRectMsgNone);
        continue;
      }
      count_ = built;
      int32_t drawn = 0;
      SSR_ssr_ssr(3, 0, &kRectStep, &drawn);
      if (drawn == 1) {
        merge_ = choice_ == 1;
        state_ = 1;
      } else {
        C_ovut2_redraw();
      }
    }
  }

 private:
  // A pending rectangle is kept (and merged) or erased.
  void settle() {
    if (state_ == 1) {
      C_mgqry_update(1);
      if (merge_) fklc_mergecol(count_, sides_);
      C_mgqry_update(1);
    } else if (state_ == 2) {
      C_mgqry_update(0);
    }
    state_ = 0;
  }

  // A key-in: true with the corner in pos, false after an angle.
  bool keyed(double* pos) {
    int32_t count = 0;
    double v[2] = {0.0, 0.0};
    DLM_attn_keydbl(2, &count, v);
    if (count == 1) {
      rect_theta = v[0] * kRectDegree + phi_;
      return false;
    }
    if (count != 2) return false;
    DLM_msg_pcmsgd(index_ == 0 ? kRectMsgC1x : kRectMsgC2x, 1, &v[0]);
    DLM_msg_pcmsgd(index_ == 0 ? kRectMsgC1y : kRectMsgC2y, 1, &v[1]);
    if (index_ == 1 && FKLCMN.two_state == 2) {
      double n[2];
      fklc_normal(rect_theta, n);
      const double c = n[1], s = -n[0];
      pos[0] = rect_corner[0][0] + axis_[4] * (v[0] * c - v[1] * s);
      pos[1] = rect_corner[0][1] + axis_[4] * (v[0] * s + v[1] * c);
    } else {
      C_geom_t2dpt(1, axis_, v, pos);
    }
    return true;
  }

  int32_t choice_;
  int32_t state_ = 0, index_ = 0, count_ = 0;
  bool merge_ = false;
  double axis_[5] = {};
  double phi_ = 0.0;
  ElemPtr sides_[kRectSides] = {};
  double lengths_[2] = {};
};

}  // namespace

extern "C" int32_t C_fklc_rectang(int32_t choice) { return RectangleLines(choice).run(); }
