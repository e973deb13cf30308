// The small routines every method of the polyline command shares: the
// normal look of elements, marks erased, elements unlinked before an
// erase, attributes and parameter sets carried to a new element, point
// distances, the vertex at a mark and a polyline reversed in place.
#include "draftfn/polylines/polyline_routines.h"

#include <cmath>
#include <vector>

#include "platform/ssrlib/ssrlib.h"

namespace fklc_pl {

int32_t count(const ElemPtr& p) {
  double n = 0.0;
  // The count sits at data index 0 as a double. Another element type or a failed read gives 0, so
  // loops over the points simply do not run.
  if (C_mgqry_getgt(&p) != ELEM_CURVE_21 || C_mgqry_retrve(&p, 1, 0, &n) != 0) return 0;
  return static_cast<int32_t>(n);
}

void point(const ElemPtr& p, int32_t i, double* xy) {
  xy[0] = xy[1] = 0.0;
  C_mgqry_retrve(&p, 2, 2 * i - 1, xy);
}

void normal(const ElemPtr* e) {
  int32_t status = 0;
  SSR_ssr_ssr(5, 0, e, &status);
  C_disp_bright(1, e);
}

}  // namespace fklc_pl

namespace {

// The parameter sets an element lies in are looked for among this many.
constexpr int32_t kPlSetSlots = 255;

bool pl_bright_variant() { return FKDISP.highlight == 2 && FKLCCM.display == fklc_pl::kShowBright; }

// With off 1 the element is taken off the display, with 0 it is drawn.
void pl_draw(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

}  // namespace

void fklc_plnorm(const ElemPtr* e) {
  if (pl_bright_variant())
    C_disp_bright(2, e);
  else
    fklc_pl::normal(e);
}

void fklc_plredraw(const ElemPtr* e) {
  if (pl_bright_variant())
    C_disp_bright(2, e);
  else
    pl_draw(*e, 0);
}

void fklc_unhilit(int32_t* words, int32_t* n) {
  for (int32_t k = 0; k < *n; ++k) {
    // The table keeps only element words, so they must belong to the current model.
    const ElemPtr e = fklc_pl::of_word(words[k]);
    fklc_plnorm(&e);
    words[k] = 0;
  }
  *n = 0;
}

void fklc_unmark(int32_t* pairs, int32_t* n) {
  for (int32_t k = 0; k < *n; ++k) {
    const ElemPtr e = fklc_pl::of_word(pairs[2 * k]);
    fklc_plnorm(&e);
    pairs[2 * k + 1] = 0;
  }
  *n = 0;
}

void fklc_unhilit2(const int32_t* pairs, int32_t* n) {
  for (int32_t k = 0; k < *n; ++k) {
    const ElemPtr e = fklc_pl::of_word(pairs[2 * k]);
    fklc_plnorm(&e);
  }
  *n = 0;
}

void fklc_mkdel(const ElemPtr* marks, int32_t n) {
  for (int32_t k = 0; k < n; ++k) {
    int32_t status = 0;
    // Taken off the display first, while the element still exists to be drawn from.
    pl_draw(marks[k], 1);
    C_mgers_erasee(&marks[k], &status);
  }
}

void fklc_mkdel2(ElemPtr* a, ElemPtr* b) {
  const ElemPtr both[2] = {*a, *b};
  fklc_mkdel(both, 2);
  *a = *b = fklc_pl::none();
}

void fklc_detach(const ElemPtr* e) {
  C_mgers_unlnk(e);
  C_mgers_releas(0, e);
}

void fklc_cpyattr(const ElemPtr* from, const ElemPtr* to) {
  int32_t attr[kElemAttrWords];
  if (C_mgqry_retrvh(from, attr) == 0) C_mgrpl_replch(to, attr);
  for (int32_t k = 0; k < kPlSetSlots; ++k) {
    ElemPtr set{};
    // The sets are asked for by index from 0; the first index that yields none ends the search.
    if (C_mgqry_getpar(from, 1, k, &set) < 1 || set.elem == 0) break;
    if (C_mgqry_getgt(&set) == ELEM_PARAM_SET && C_merpl_addmem(&set, 1, to) != 0) break;
  }
}

double fklc_sqdist(const double* p, const double* q) {
  const double dx = p[0] - q[0], dy = p[1] - q[1];
  return dy * dy + dx * dx;
}

double fklc_sqdist2(const double* p, const double* q) { return fklc_sqdist(p, q); }

int32_t fklc_ptdiff(const double* p, const double* q) {
  const double tol = UNITS.distance_tol;
  // Each axis is tested alone: with a tolerance of 0.01, offsets of 0.008 in both x and y still
  // count as the same point, though the distance is about 0.0113.
  return std::fabs(p[0] - q[0]) > tol || std::fabs(p[1] - q[1]) > tol ? 1 : 0;
}

int32_t fklc_vtxfind(const ElemPtr* mark, const ElemPtr* polyline, int32_t* index) {
  double at[2] = {0.0, 0.0};
  *index = 0;
  if (C_mgqry_retrve(mark, 2, 0, at) != 0) return 1;
  const int32_t n = fklc_pl::count(*polyline);
  for (int32_t i = 1; i <= n; ++i) {
    double v[2];
    fklc_pl::point(*polyline, i, v);
    // The lowest matching index wins, so on a polyline whose last point repeats its first, a mark
    // there gives 1. Without a match the index stays 0.
    if (fklc_ptdiff(v, at) == 0) {
      *index = i;
      return 0;
    }
  }
  return 1;
}

void fklc_plrev(const ElemPtr* p) {
  const int32_t n = fklc_pl::count(*p);
  if (n < 2) return;
  fklc_pl::rmvhdinf(p);
  std::vector<double> pts(2 * static_cast<size_t>(n));
  // Reading starts at data index 1, past the count.
  C_mgqry_retrve(p, 2 * n, 1, pts.data());
  std::vector<double> rev(pts.size());
  // Pairs swap ends but x stays before y: with n = 3, the first new point takes pts[4] and pts[5],
  // and the middle one stays.
  for (int32_t i = 0; i < n; ++i) rev[2 * i] = pts[2 * (n - 1 - i)], rev[2 * i + 1] = pts[2 * (n - 1 - i) + 1];
  // The length is the same, so the count at index 0 still holds and is not rewritten.
  C_mgrpl_replce(p, 2 * n, 1, rev.data());
}
