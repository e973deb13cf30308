// The curve measuring tool of the element data listing: a curve's length,
// and at a point of it (nearest a position, at a picked point, where a
// line shifted by a keyed distance crosses it, where its tangent has a
// keyed direction, or at its knots) the point, the tangent's direction,
// the radius of curvature and the curvature, with a temporary mark along
// the tangent.  Another element picked meanwhile becomes the listing's
// previous pick, so that the relation button relates it with the curve.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "draftfn/analysis/analysis_listing.h"
#include "draftfn/analysis/listing_rows.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

constexpr double kCmPi = 3.14159265358979323846;
constexpr double kCmDegrees = 180.0 / kCmPi;
constexpr int32_t kCmMsgPick = 1, kCmMsgPickOrPosition = 3, kCmMsgDistance = 33, kCmMsgNotFound = 47,
                  kCmMsgKnots = 143, kCmMsgMeasure = 149;
constexpr int32_t kCmOffsetSub = 2, kCmChainSub = 3, kCmConicSub = 4;
constexpr int32_t kCmStoreRefused = 100;
// The mark along the tangent: the unit length times this factor over the
// divisor, times the display factor (1 when that is not above the floor).
constexpr double kCmMarkFactor = 500.0, kCmMarkDivisor = 100.0, kCmDisplayFactorFloor = 1e-6;
// The offset row shows when the offset exceeds the distance tolerance
// times this.
constexpr double kCmOffsetRowFactor = 1.0;
// The side of a shifted line: the view's x direction against its normal
// (or its y direction when the line runs nearly along x).
constexpr double kCmDiagonal = 0.7071067, kCmSideThreshold = 0.0;
// The finite-difference step of an offset curve's derivative: forwards
// below this fraction of a span, backwards from it on (the step stays in
// the span).
constexpr double kCmParameterThreshold = 0.999, kCmStep = 0.001;
// A curve whose normal acceleration is below this counts as straight.
constexpr double kCmStraight = 1e-9;
constexpr double kCmCurvatureConstant = 1.0;
const char kCmKeyinDefault[] = "";
// The mark: a temporary line; the knot points: temporary circle marks.
constexpr int32_t kCmMarkTemplate[kElemAttrWords] = {2, 0, 0};
constexpr int32_t kCmKnotTemplate[kElemAttrWords] = {2002, 5, 0};
constexpr int32_t kCmBaseWord = 10;

// The measurement record, rewritten at every start of the tool.
struct CurveRecord {
  int32_t sub = 0;
  double length = 0.0, offset = 0.0;  // in the view's units
  int32_t knot_mode = 0, knot_count = 0, knot_index = 0;
  double reference[2] = {}, pick[2] = {}, point[2] = {}, tangent[2] = {};
  double parameter = 0.0;
  int32_t span = 0;
  ViewTransforms t{};
};
CurveRecord& crv_record() {
  static CurveRecord r;
  return r;
}

bool crv_same(const ElemPtr& a, const ElemPtr& b) { return a.elem != 0 && a.model == b.model && a.elem == b.elem; }

void crv_drop(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t st = 0;
  SSR_ssr_ssr(5, 1, e, &st);
  C_mgers_erasee(e, &st);
  *e = ElemPtr{0, 0};
}

ElemPtr crv_picked(double* position) {
  ElemPtr picked{}, member{};
  int32_t type[2] = {}, member_type[2] = {};
  DLM_attn_select(&picked, type, &member, member_type, position);
  return picked;
}

int32_t crv_window_object() {
  int32_t window = 0, object = 0, record[3] = {};
  DLM_pop_QryEventType(&window, &object, record);
  return window == kAnalysisWindow ? object : 0;
}

// The point, span, parameter and unit tangent of a curve parameter into
// the record; false when the curve has no tangent there.
bool take_parameter(const ElemPtr& curve, double u, CurveRecord* rec) {
  int32_t spans = 0;
  double p[2], d1[2], d2[2];
  if (C_splin_range(&curve, &spans, nullptr, nullptr) != 0 || C_splin_evlpar(&curve, u, p, d1, d2) != 0) return false;
  const double n = std::hypot(d1[0], d1[1]);
  if (!(n > 0.0)) return false;
  rec->span = std::min(static_cast<int32_t>(u), spans);
  rec->parameter = u - rec->span;
  rec->point[0] = p[0], rec->point[1] = p[1];
  rec->tangent[0] = d1[0] / n, rec->tangent[1] = d1[1] / n;
  return true;
}

// The curve point nearest the record's reference point.
bool take_nearest(const ElemPtr& curve, CurveRecord* rec) {
  double u = 0.0, q[2];
  return C_splin_nearpt(&curve, rec->reference, &u, q) == 0 && take_parameter(curve, u, rec);
}

void crv_offset_row(Rows& r, const CurveRecord& rec) {
  if (rec.sub != kCmChainSub && std::fabs(rec.offset) > UNITS.distance_tol * kCmOffsetRowFactor)
    r.number(36, 92, rec.offset);
}

// A direction in the plane carried into space (the space matrix's
// rotation rows).
void crv_space_vector(const ViewTransforms& t, const double* v, double* out) {
  for (int i = 0; i < 3; ++i) out[i] = t.space[3 * i] * v[0] + t.space[3 * i + 1] * v[1];
}

void fkan_crvlen(int32_t mode, const ElemPtr& curve, const CurveRecord& rec) {
  (void)curve;
  fkan_winclear(1);
  {
    Rows r;
    r.number(15, 81, rec.length);
    crv_offset_row(r, rec);
    if (rec.knot_mode) r.integer(25, 96, rec.knot_count);
  }
  if (mode == 0) DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjKeyin, rec.sub != kCmChainSub);
  else if (mode == 1) DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjKeyin, 1);
  else if (mode == -1) DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjKeyin, 0);
}

int32_t fkan_crvrad(const ElemPtr& curve, int32_t span, double parameter, double* radius, int32_t* status) {
  *status = 1;
  const double u = span + parameter;
  ElemPtr shape = curve;
  double d = 0.0, p[2], v[2], a[2];
  if (C_mgqry_getsgt(&curve) == kCmOffsetSub) {
    int32_t base = 0;
    double own[5] = {};
    if (C_mgqry_retrve_l(&curve, 1, kCmBaseWord, &base) != 0 || base == 0 || C_mgqry_retrve(&curve, 5, 0, own) != 0)
      return 1;
    shape = ElemPtr{curve.model, base};
    d = std::fabs(own[4]);
    // The offset curve runs slower than its base on the base's inner side,
    // where its radius is the base's less the distance.
    const double h = parameter < kCmParameterThreshold ? kCmStep : -kCmStep;
    double o0[2], o1[2];
    if (C_splin_evlpar(&curve, u, o0, nullptr, nullptr) != 0 || C_splin_evlpar(&curve, u + h, o1, nullptr, nullptr) != 0 ||
        C_splin_evlpar(&shape, u, p, v, a) != 0)
      return 1;
    const double fx = (o1[0] - o0[0]) / h, fy = (o1[1] - o0[1]) / h;
    if (v[0] * v[0] + v[1] * v[1] > fx * fx + fy * fy) d = -d;
  } else if (C_splin_evlpar(&shape, u, p, v, a) != 0) {
    return 1;
  }
  const double vv = v[0] * v[0] + v[1] * v[1];
  if (!(vv > 0.0)) return 0;
  const double along = (a[0] * v[0] + a[1] * v[1]) / vv;
  const double normal = std::hypot(a[0] - v[0] * along, a[1] - v[1] * along);
  if (!(normal >= kCmStraight)) return 0;
  *radius = vv / normal + d;
  *status = 0;
  return 0;
}

int32_t fkan_crvmark(const ElemPtr& curve, const CurveRecord& rec, ElemPtr* mark) {
  const ViewTransforms& t = rec.t;
  const double factor = FKDIRV.factor > kCmDisplayFactorFloor ? FKDIRV.factor : 1.0;
  const double size = UNITS.unit_length * kCmMarkFactor / kCmMarkDivisor * factor;
  const double tip[2] = {rec.point[0] + size * rec.tangent[0], rec.point[1] + size * rec.tangent[1]};
  double line[5];
  int32_t st = 1;
  C_geom_ptlpt(rec.point, tip, line, &st);
  if (st != 0) return 1;
  C_mgcrt_stoelt(kCmMarkTemplate, 5, line, nullptr, mark, &st);
  if (st != 0) {
    *mark = ElemPtr{0, 0};
    return kCmStoreRefused;
  }
  SSR_ssr_ssr(5, 0, mark, &st);
  double vp[2], sp[3], tv[2], tp[2], ts[3];
  to_view(t, rec.point, vp);
  to_space(t, rec.point, sp);
  C_geom_t2dvc(2, t.view, rec.tangent, tv);
  C_geom_t2dvc(2, t.plane, rec.tangent, tp);
  crv_space_vector(t, tp, ts);
  const double degrees = C_func1_atanx(tv[1], tv[0]) * kCmDegrees;
  double radius = 0.0;
  int32_t straight = 0;
  if (rec.sub != kCmChainSub) {
    fkan_crvrad(curve, rec.span, rec.parameter, &radius, &straight);
    if (straight) return 1;
  }
  fkan_winclear(1);
  Rows r;
  r.number(15, 81, rec.length);
  if (rec.sub == kCmChainSub) {
    r.number(5, 80, vp[0]);
    r.number(9, 80, vp[1]);
    return 0;
  }
  crv_offset_row(r, rec);
  if (rec.knot_mode) {
    r.integer(25, 96, rec.knot_count);
    r.integer(26, 96, rec.knot_index);
  }
  r.number(5, 80, vp[0]);
  r.number(9, 80, vp[1]);
  r.number(16, 82, degrees);
  r.dms(16, degrees);
  const double shown = radius / t.view[4];
  r.number(31, 93, shown);
  r.number(32, 94, kCmCurvatureConstant / shown);
  r.number(5, 80, sp[0]);
  r.number(9, 80, sp[1]);
  r.number(13, 80, sp[2]);
  r.number(33, 95, ts[0]);
  r.number(34, 95, ts[1]);
  r.number(35, 95, ts[2]);
  return 0;
}

int32_t fkan_knotmk(int32_t mode, const ElemPtr& curve, std::vector<ElemPtr>* knots) {
  if (mode == 2) {
    for (ElemPtr& k : *knots) {
      C_mgrpl_sho(3, &k);
      crv_drop(&k);
    }
    knots->clear();
    return 0;
  }
  if (mode != 1) return 0;
  const int32_t sub = C_mgqry_getsgt(&curve);
  int32_t spans = 0;
  if ((sub != 0 && sub != kCmOffsetSub) || C_splin_range(&curve, &spans, nullptr, nullptr) != 0) return 0;
  knots->reserve(static_cast<size_t>(spans) + 1);
  for (int32_t k = 0; k <= spans; ++k) {
    double p[2] = {};
    if (sub == 0) C_mgqry_retrve(&curve, 2, 4 + 10 * k, p);
    else C_splin_evlpar(&curve, k + 1.0, p, nullptr, nullptr);
    const double data[5] = {p[0], p[1], 0.0, 0.0, 6.283185307179586};
    ElemPtr made{};
    int32_t st = 0;
    C_mgcrt_stoelt(kCmKnotTemplate, 5, data, nullptr, &made, &st);
    if (st != 0) {
      fkan_knotmk(2, curve, knots);
      return st;
    }
    C_disp_bright(2, &made);
    knots->push_back(made);
  }
  return 0;
}

// Measures at knot i (from 1): its rows and mark, or the length rows and
// message 47.
void measure_knot(const ElemPtr& curve, CurveRecord* rec, const std::vector<ElemPtr>& knots, int32_t i,
                  ElemPtr* mark) {
  rec->knot_index = i;
  C_mgqry_retrve(&knots[static_cast<size_t>(i - 1)], 2, 0, rec->reference);
  if (!take_nearest(curve, rec) || fkan_crvmark(curve, *rec, mark) != 0) {
    fkan_crvlen(-1, curve, *rec);
    DLM_msg_pcmsg(kCmMsgNotFound);
  }
}

int32_t fkan_crvknot(const ElemPtr& curve, CurveRecord* rec, ElemPtr* mark, double* pick_position) {
  C_mgoper_sttrvs(8, 1, 2, 3, 4, 5, 6, 0, 1);
  std::vector<ElemPtr> knots;
  if (fkan_knotmk(1, curve, &knots) != 0) return kCmStoreRefused;
  const int32_t count = static_cast<int32_t>(knots.size());
  rec->knot_count = count;
  rec->knot_mode = 1;
  rec->knot_index = 0;
  fkan_crvlen(-1, curve, *rec);
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjNext, 1);
  int32_t result = 0;
  for (;;) {
    DLM_msg_pcmsg(kCmMsgKnots);
    const int32_t r = fkan_waitpk(65, curve);
    DLM_msg_clrlin(3);
    crv_drop(mark);
    if (r == DLM_ATTN_PICK) {
      double position[2];
      const ElemPtr picked = crv_picked(position);
      if (crv_same(picked, curve)) {
        pick_position[0] = position[0], pick_position[1] = position[1];
        result = 0;
        break;
      }
      int32_t i = 0;
      for (int32_t k = 0; k < count && i == 0; ++k)
        if (crv_same(picked, knots[static_cast<size_t>(k)])) i = k + 1;
      if (i == 0) {
        result = r;
        break;
      }
      measure_knot(curve, rec, knots, i, mark);
      continue;
    }
    if (r == DLM_ATTN_WINDOW && crv_window_object() == kObjNext) {
      if (count > 0) measure_knot(curve, rec, knots, rec->knot_index % count + 1, mark);
      continue;
    }
    result = r;
    break;
  }
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjNext, 0);
  fkan_knotmk(2, curve, &knots);
  return result;
}

// One run of the tool.
class CurveTool {
 public:
  CurveTool(const ElemPtr& curve, ElemPtr* previous, double* previous_position)
      : curve_(curve), previous_(previous), previous_position_(previous_position) {}
  int32_t run(const double* pick_position, const ViewTransforms& t);

 private:
  // Measures at the record's reference point: false when it ends the tool
  // (result_ set).
  bool measure();
  bool measured();  // lists the measured point: false when it ends the tool
  void not_found() {
    fkan_crvlen(0, curve_, rec());
    DLM_msg_pcmsg(kCmMsgNotFound);
  }
  bool on_pick(int32_t r);
  bool on_line(const ElemPtr& line);
  bool on_direction();
  CurveRecord& rec() { return crv_record(); }

  ElemPtr curve_;
  ElemPtr* previous_;
  double* previous_position_;
  ElemPtr mark_{0, 0};
  double keyed_ = 0.0;
  bool other_ = false, after_measure_ = false;
  int32_t result_ = 0;
};

bool CurveTool::measured() {
  const int32_t rc = fkan_crvmark(curve_, rec(), &mark_);
  if (rc == kCmStoreRefused) {
    result_ = fkan_storefail();
    return false;
  }
  if (rc != 0) not_found();
  else after_measure_ = true;
  return true;
}

bool CurveTool::measure() {
  rec().knot_mode = 0;
  if (!take_nearest(curve_, &rec())) {
    not_found();
    return true;
  }
  return measured();
}

bool CurveTool::on_line(const ElemPtr& line) {
  char value[64];
  std::snprintf(value, sizeof value, "%g", keyed_);
  DLM_msg_pcmsgc(kCmMsgDistance, 1, value);
  fkan_crvlen(1, curve_, rec());
  DLM_pop_ChangeFocus(kAnalysisWindow, kObjKeyin);
  const int32_t r = fkan_waitpk(72, ElemPtr{0, 0});
  DLM_msg_clrlin(3);
  if (r == DLM_ATTN_WINDOW && crv_window_object() == kObjKeyin) {
    double v = 0.0;
    if (DLM_pop_GetKeyinValue(kAnalysisWindow, kObjKeyin, &v) == 0 && std::isfinite(v)) keyed_ = v;
    DLM_pop_SetKeyinText(kAnalysisWindow, kObjKeyin, kCmKeyinDefault);
  } else if (r != DLM_ATTN_REPLY) {
    result_ = r;
    return false;
  }
  const ViewTransforms& t = rec().t;
  double l[5] = {};
  C_mgqry_retrve(&line, 5, 0, l);
  const double shift = keyed_ * std::fabs(t.view[4]);
  double side = C_geom_v2dot(l, t.view + 2);
  if (std::fabs(side) < kCmDiagonal) side = t.view[2] * l[1] - t.view[3] * l[0];
  l[2] += side >= kCmSideThreshold ? shift : -shift;
  int32_t st = 0;
  C_mgcrt_stoelt(kCmMarkTemplate, 5, l, nullptr, &mark_, &st);
  if (st != 0) {
    mark_ = ElemPtr{0, 0};
    result_ = fkan_storefail();
    return false;
  }
  double cross[2];
  int32_t found = 1;
  C_intsc_point(&mark_, &curve_, rec().pick, rec().pick, cross, &found);
  if (found != 0) {
    not_found();  // the shifted line stays in the mark's place until the next wait
    return true;
  }
  crv_drop(&mark_);
  rec().reference[0] = cross[0], rec().reference[1] = cross[1];
  return measure();
}

bool CurveTool::on_pick(int32_t r) {
  double position[2];
  const ElemPtr picked = crv_picked(position);
  if (crv_same(picked, curve_) || crv_same(picked, mark_)) {
    if (crv_same(picked, curve_)) rec().pick[0] = position[0], rec().pick[1] = position[1];
    fkan_crvlen(0, curve_, rec());
    return true;
  }
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjRelation, 1);
  other_ = true;
  *previous_ = picked;
  previous_position_[0] = position[0], previous_position_[1] = position[1];
  const int32_t type = C_mgqry_getgt(&picked);
  if (type == 1) {
    C_mgqry_retrve(&picked, 2, 0, rec().reference);
    return measure();
  }
  if (type == 2) return on_line(picked);
  result_ = r;
  return false;
}

bool CurveTool::on_direction() {
  double radians = 0.0, degrees = 0.0;
  int32_t dms[3] = {};
  const int32_t bad = DLM_pop_GetKeyinAngle(kAnalysisWindow, kObjKeyin, &radians, &degrees, dms);
  DLM_pop_SetKeyinText(kAnalysisWindow, kObjKeyin, kCmKeyinDefault);
  const double in[2] = {std::cos(radians), std::sin(radians)};
  double direction[2], point[2], u = 0.0;
  int32_t st = 1;
  C_geom_t2dvc(1, rec().t.view, in, direction);
  if (bad != 0 || !std::isfinite(radians) || C_splin_tandir(&curve_, direction, rec().pick, point, &u, &st) != 0 ||
      st != 0 || !take_parameter(curve_, u, &rec())) {
    not_found();
    return true;
  }
  rec().knot_mode = 0;
  rec().reference[0] = point[0], rec().reference[1] = point[1];
  return measured();
}

int32_t CurveTool::run(const double* pick_position, const ViewTransforms& t) {
  C_mgoper_rsttrv(1);
  CurveRecord& r = rec();
  r = CurveRecord{};
  r.sub = C_mgqry_getsgt(&curve_);
  r.t = t;
  double length = 0.0, own[5] = {};
  C_splin_crvlen(&curve_, &length);
  if (r.sub == kCmOffsetSub) C_mgqry_retrve(&curve_, 5, 0, own);
  r.length = length / t.view[4];
  r.offset = own[4] / t.view[4];
  r.pick[0] = pick_position[0], r.pick[1] = pick_position[1];
  fkan_crvlen(0, curve_, r);
  for (;;) {
    int32_t mask = 11, message = kCmMsgMeasure;
    if (r.sub == kCmChainSub) mask = 3, message = kCmMsgPick;
    else if (r.sub == kCmConicSub || after_measure_) mask = 3, message = kCmMsgPickOrPosition;
    DLM_msg_pcmsg(message);
    if (r.sub != kCmChainSub) DLM_pop_ChangeFocus(kAnalysisWindow, kObjKeyin);
    const int32_t a = fkan_waitpk(mask + 64, curve_);
    DLM_msg_clrlin(3);
    crv_drop(&mark_);
    after_measure_ = false;
    bool go_on = true;
    if (a == DLM_ATTN_PICK) {
      go_on = on_pick(a);
    } else if (a == DLM_ATTN_POSITION) {
      go_on = DLM_attn_ind(r.reference) == 0 ? measure() : (not_found(), true);
    } else if (a == DLM_ATTN_REPLY) {
      const int32_t k = fkan_crvknot(curve_, &r, &mark_, r.pick);
      r.knot_mode = 0;
      if (k == kCmStoreRefused) {
        result_ = fkan_storefail();
        go_on = false;
      } else if (k != 0) {
        result_ = k;
        go_on = false;
      } else {
        fkan_crvlen(0, curve_, r);
      }
    } else if (a == DLM_ATTN_WINDOW && crv_window_object() == kObjKeyin) {
      go_on = on_direction();
    } else {
      result_ = a;
      go_on = false;
    }
    if (!go_on) break;
  }
  crv_drop(&mark_);
  C_mgoper_rsttrv(2);
  if (other_ && result_ == DLM_ATTN_WINDOW && crv_window_object() == kObjRelation) return 20;
  return result_;
}

}  // namespace

int32_t fkan_lstcrv(const ElemPtr& curve, const double* pick_position, ElemPtr* previous,
                    double* previous_position, const ViewTransforms& t) {
  CurveTool tool(curve, previous, previous_position);
  return tool.run(pick_position, t);
}

}  // namespace draftfn_analysis
