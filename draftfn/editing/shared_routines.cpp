// The routines the items of the element editing family share: the
// attribute record copy, the outermost crossings of a line with a
// polyline, the highlighting of the temporary group's candidates, the
// completion of a derived element and a curve's range as positions.
#include <algorithm>
#include <cmath>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The polyline is read in blocks of this many doubles, two neighbouring
// blocks sharing one vertex: 100 segments a block.
constexpr int32_t kFkedBlockStep = 200;
constexpr int32_t kFkedBlockRead = 202;
// A linked curve: its sub-kind, the word naming its base.
constexpr int32_t kFkedLinkedCurve = 2;
constexpr int32_t kFkedBaseWord = 10;

// The crossing of the line's carrier with the segment between two
// vertices, the segment's ends included within the distance tolerance.
bool fked_segcross(const double* line, const double* p, const double* q, double* at) {
  double seg[5];
  int32_t st = 0;
  if (C_geom_ptlpt(p, q, seg, &st) != 0) return false;
  int32_t err = 0;
  if (C_intsc_lnxln(line, seg, at, &err) != 0) return false;
  const double t = fked::line_param(seg, at), tol = UNITS.distance_tol;
  return t >= seg[3] - tol && t <= seg[4] + tol;
}

bool fked_candidate(int32_t mode, const ElemPtr* e) {
  const int32_t type = C_mgqry_getgt(e);
  const bool fits = mode < 10 ? (type == ELEM_LINE || type == ELEM_CIRCLE || type == ELEM_CURVE_15) : type == ELEM_LINE;
  return fits && C_mgrpl_elmsho(e) != 0 && fked::pdelm(e) == 0;
}

}  // namespace

void fked_cpyhdr(const ElemPtr* source, const ElemPtr* target) {
  int32_t record[kElemAttrWords] = {};
  if (C_mgqry_retrvh(source, record) != 0) return;
  C_mgrpl_replch(target, record);
}

void fked_lnx21(const double* line, const ElemPtr* polyline, double* first, double* second, int32_t* count,
                int32_t* status) {
  *status = 1;
  int32_t exists = 1;
  C_mgqry_ptrchk(polyline, &exists);
  if (exists != 0) return;
  *count = 0;
  int32_t length = 0;
  int32_t type = 0, sub = 0, third = 0;
  C_mgqry_gethdr(polyline, &type, &sub, &third, &length);
  const int32_t n = length / 2;
  fked::OuterPair pair(line);
  double block[kFkedBlockRead] = {};
  for (int32_t i = 2; i <= n - 2; i += 2) {
    const int32_t at = (i - 2) % kFkedBlockStep;
    if (at == 0 && C_mgqry_retrve(polyline, std::min(n - i + 1, kFkedBlockRead), i - 1, block) != 0) return;
    double p[2];
    if (!fked_segcross(line, block + at, block + at + 2, p)) continue;
    pair.add(p);
    *status = 0;
    ++*count;
  }
  if (*status != 0) return;
  std::copy(pair.high, pair.high + 2, first);
  std::copy(pair.low, pair.low + 2, second);
  *count = std::min(*count, 2);
}

int32_t fked_grphil(int32_t mode) {
  int32_t found = 0;
  ElemPtr at{0, 0}, next{0, 0};
  while (C_group_nxttmp(&at, &next) == 0 && next.elem != 0) {
    at = next;
    if (!fked_candidate(mode, &next)) continue;
    found = 1;
    if (mode == 0 || mode == 10) C_disp_bright(1, &next);
    if (mode == 1 || mode == 11) C_disp_bright(2, &next);
  }
  return found;
}

// The derived element takes the original's line style, colour, display
// words and attached attributes and its application data, the hidden-line
// information aside (that belongs to the original's extent).
int32_t fked_derive(const ElemPtr* original, const ElemPtr* derived) {
  if (C_mgrpl_carryov(1, original, derived) != 0) return 1;
  if (C_mgrpl_cpyadta(original, derived) != 0) return 1;
  fked::rmvhdinf(derived);
  return 0;
}

namespace fked {

bool exists(const ElemPtr& e) {
  if (e.elem == 0) return false;
  int32_t status = 1;
  C_mgqry_ptrchk(&e, &status);
  return status == 0;
}

void screen(const ElemPtr& e, int32_t flag) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
}

bool curve_range(const ElemPtr* curve, CurveRange* r) {
  return C_splin_spinfo(curve, &r->segments, &r->start_segment, &r->start, &r->end_segment, &r->end, r->closure) ==
         0;
}

bool set_curve_range(const ElemPtr* curve, const CurveRange& r) {
  return C_splin_setrng(curve, r.start_segment, r.start, r.end_segment, r.end, r.closure) == 0;
}

ElemPtr curve_geometry(const ElemPtr& curve) {
  int32_t word = 0;
  double distance = 1.0;
  if ((C_mgqry_getsgt(&curve) & 0xFFFF) != kFkedLinkedCurve) return curve;
  if (C_mgqry_getdleng(&curve) <= kFkedBaseWord || C_mgqry_retrve_l(&curve, 1, kFkedBaseWord, &word) != 0 ||
      C_mgqry_retrve(&curve, 1, 4, &distance) != 0 || word == 0)
    return ElemPtr{0, 0};
  return distance == 0.0 ? ElemPtr{curve.model, word} : curve;
}

void picked_owner(const ElemPtr& picked, const int32_t* type, int32_t* owner) {
  owner[0] = type[0];
  owner[1] = type[1] & 0xFFFF;
  if (type[0] != ELEM_LINE) return;
  // A pick admitted only for lines gives a compound's member line as the
  // element picked; its owner stands for it.
  ElemPtr parents[4] = {};
  const int32_t n = std::min(C_mgqry_getpar(&picked, 4, 0, parents), 4);
  for (int32_t i = 0; i < n; ++i) {
    const int32_t t = C_mgqry_getgt(&parents[i]);
    if (t == ELEM_COMPOUND_TEXT || t == 2002 || (t >= 3015 && t <= 3021 && t != 3017)) {
      owner[0] = t;
      owner[1] = C_mgqry_getsgt(&parents[i]) & 0xFFFF;
    }
  }
}

}  // namespace fked
