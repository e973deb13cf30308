// Method 5 of the polyline command, its join of two polylines at their
// nearest ends and the end marks of a polyline.
#include <algorithm>
#include <numbers>

#include "draftfn/polylines/polyline_routines.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// The size rule of a join, in data words of the two polylines (4n + 2 for
// n points): more than 400 points in all for ends apart, 401 for touching
// ends, whose common point stands twice.
constexpr int32_t kJoinWordsApart = 1604;
constexpr int32_t kJoinWordsTouching = 1608;

void join_draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

void join_reverse(const ElemPtr& e) {
  join_draw(e, 1);
  fklc_plrev(&e);
}

}  // namespace

int32_t fklc_plmerge(int32_t mode, ElemPtr* a, ElemPtr* b) {
  if (a->model == b->model && a->elem == b->elem) return 0;
  if (C_mgqry_getgt(a) != ELEM_CURVE_21 || C_mgqry_getgt(b) != ELEM_CURVE_21) return 3;
  const int32_t wa = C_mgqry_getdleng(a), wb = C_mgqry_getdleng(b);
  double a1[2], a2[2], b1[2], b2[2], t1[2], t2[2];
  int32_t sa = 0, sb = 0;
  C_mgqry_endpts(a, a1, a2, t1, t2, &sa);
  C_mgqry_endpts(b, b1, b2, t1, t2, &sb);
  if (sa != 0 || sb != 0) return 3;
  const double d[4] = {fklc_sqdist2(a1, b1), fklc_sqdist2(a1, b2), fklc_sqdist2(a2, b1), fklc_sqdist2(a2, b2)};
  const double m = *std::min_element(d, d + 4);
  const bool apart = m > UNITS.distance_tol;
  if (mode == 1 && apart) return 2;
  if (mode == 10) return wa + wb > (apart ? kJoinWordsApart : kJoinWordsTouching) ? 10 : 0;
  // A's joined end last, B's first.
  if (d[0] == m) {
    join_reverse(*a);
  } else if (d[1] == m) {
    join_reverse(*a);
    join_reverse(*b);
  } else if (d[3] == m && d[2] != m) {
    join_reverse(*b);
  }
  join_draw(*b, 1);
  int32_t status = 0;
  fklc_ptsjoin(a, b, &status);
  if (status != 0) {
    join_draw(*a, 0);
    join_draw(*b, 0);
    return status == fklc_pl::kFull ? 1 : 10;
  }
  fklc_detach(b);
  C_mgers_erasee(b, &status);
  *b = fklc_pl::none();
  C_mgrpl_elmupd(a, &status);
  join_draw(*a, 0);
  return 0;
}

int32_t fklc_endmarks(const ElemPtr* p, ElemPtr* m1, ElemPtr* m2) {
  const int32_t header[kElemAttrWords] = {fklc_pl::kMarkType, fklc_pl::kMarkSubtype, 1};
  const int32_t words = C_mgqry_getdleng(p);
  const int32_t at[2] = {1, words / 2 - 2};
  ElemPtr* marks[2] = {m1, m2};
  for (int k = 0; k < 2; ++k) {
    double data[5] = {0.0, 0.0, 0.0, 0.0, 2.0 * std::numbers::pi};
    C_mgqry_retrve(p, 2, at[k], data);
    int32_t status = 0;
    C_mgcrt_stoelm(header, 5, data, nullptr, marks[k], &status);
    if (status != 0) return 1;
    join_draw(*marks[k], 0);
    C_disp_bright(2, marks[k]);
  }
  return 0;
}
