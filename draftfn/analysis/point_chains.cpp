// Point chains in the element data listing: a chain of type 25 (a code
// and its vertices) or 21 (a polyline) shown one vertex at a time, a
// temporary marker on the vertex and the window's next button stepping on,
// back to the first vertex after the last.  Picking the marker itself shows
// the same vertex again; any other pick ends the stepping.
#include <cmath>
#include <vector>

#include "draftfn/analysis/analysis_listing.h"
#include "draftfn/analysis/listing_rows.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kPcMsgPick = 1, kPcMsgNoStore = 8;
constexpr int32_t kPcMaskPickOrWindow = 65;
constexpr int32_t kPcStoreRefused = 100;
// The vertex marker: a temporary point.
constexpr int32_t kPcMarkerType = 1;
// The factor that turns a type 25 chain's first double into the code listed.
constexpr double kPcChainCodeFactor = 1.0;

// The vertices of a chain; for type 21 also its total length in the view.
struct Chain {
  std::vector<double> points;  // x, y pairs
  int32_t count() const { return static_cast<int32_t>(points.size() / 2); }
  const double* at(int32_t k) const { return &points[2 * static_cast<size_t>(k)]; }  // from 0
};

// One step of the stepping: the marker on vertex k (from 1) and the rows;
// the wait's result after it, or the acknowledged result of a marker that
// could not be stored (*ended 1).
template <typename WriteRows>
int32_t step_chain(const ElemPtr& chain, const Chain& c, int32_t* k, ElemPtr* marker, WriteRows rows) {
  for (;;) {
    const bool moved = marker->elem != 0;
    if (fkan_vtxmark(marker, c.at(*k - 1)) != 0) return fkan_storefail();
    if (moved) fkan_winclear(1);
    rows(*k);
    DLM_msg_pcmsg(kPcMsgPick);
    const int32_t r = fkan_waitpk(kPcMaskPickOrWindow, chain);
    DLM_msg_clrlin(3);
    if (r == DLM_ATTN_PICK) {
      ElemPtr picked{};
      int32_t type[2] = {}, member_type[2] = {};
      ElemPtr member{};
      double position[2];
      DLM_attn_select(&picked, type, &member, member_type, position);
      if (picked.model == marker->model && picked.elem == marker->elem) continue;
      return 1;
    }
    if (r == DLM_ATTN_WINDOW) {
      int32_t window = 0, object = 0, record[3] = {};
      DLM_pop_QryEventType(&window, &object, record);
      if (window == kAnalysisWindow && object == kObjNext) {
        *k = *k >= c.count() ? 1 : *k + 1;
        continue;
      }
    }
    return r;
  }
}

// The stepping around step_chain: the next button on while it runs, the
// marker taken away at its end.
template <typename WriteRows>
int32_t run_chain(const ElemPtr& chain, const Chain& c, WriteRows rows) {
  if (c.count() < 1) return 0;
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjNext, 1);
  ElemPtr marker{0, 0};
  int32_t k = 1;
  const int32_t r = step_chain(chain, c, &k, &marker, rows);
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjNext, 0);
  fkan_vtxdrop(&marker);
  return r;
}

}  // namespace

int32_t fkan_vtxmark(ElemPtr* marker, const double* point) {
  int32_t st = 0;
  if (marker->elem == 0) {
    int32_t tmpl[kElemAttrWords] = {kPcMarkerType, 0, 0};
    ElemPtr made{};
    C_mgcrt_stoelt(tmpl, 2, point, nullptr, &made, &st);
    if (st != 0) return kPcStoreRefused;
    *marker = made;
  } else {
    SSR_ssr_ssr(5, 1, marker, &st);
    C_mgrpl_replce(marker, 2, 0, point);
  }
  SSR_ssr_ssr(5, 0, marker, &st);
  C_disp_bright(2, marker);
  return 0;
}

void fkan_vtxdrop(ElemPtr* marker) {
  if (marker->elem == 0) return;
  int32_t st = 0;
  C_disp_bright(3, marker);
  SSR_ssr_ssr(5, 1, marker, &st);
  C_mgers_erasee(marker, &st);
  *marker = ElemPtr{0, 0};
}

int32_t fkan_storefail() {
  DLM_msg_pcmsg(kPcMsgNoStore);
  int32_t r = 0;
  DLM_attn_attn(DLM_MASK_ACK, &r);
  DLM_msg_clrlin(3);
  return r;
}

int32_t fkan_lstp25(const ElemPtr& chain, const ViewTransforms& t) {
  int32_t type = 0, sub = 0, third = 0, words = 0;
  C_mgqry_gethdr(&chain, &type, &sub, &third, &words);
  const int32_t n = (words - 2) / 4;
  if (n < 1) return 0;
  double code = 0.0;
  Chain c;
  c.points.resize(2 * static_cast<size_t>(n));
  C_mgqry_retrve(&chain, 1, 0, &code);
  C_mgqry_retrve(&chain, 2 * n, 1, c.points.data());
  return run_chain(chain, c, [&](int32_t k) {
    double v[2];
    to_view(t, c.at(k - 1), v);
    Rows r;
    r.integer(87, 88, static_cast<int32_t>(code * kPcChainCodeFactor));
    r.integer(25, 96, n);
    r.numbered(5, k, 80, v[0]);
    r.numbered(9, k, 80, v[1]);
  });
}

int32_t fkan_lstp21(const ElemPtr& chain, const ViewTransforms& t) {
  double count = 0.0;
  C_mgqry_retrve(&chain, 1, 0, &count);
  const int32_t words = C_mgqry_getdleng(&chain);
  // A count the data cannot hold is cut to the points stored.
  const int32_t stored = words >= 2 ? (words / 2 - 1) / 2 : 0;
  const int32_t points = std::isfinite(count) ? static_cast<int32_t>(std::fmin(std::fmax(count, 0.0), stored)) : 0;
  if (points < 1) return 0;
  const int32_t n = points - 1;
  Chain c, v;
  c.points.resize(2 * static_cast<size_t>(points));
  C_mgqry_retrve(&chain, 2 * points, 1, c.points.data());
  v.points.resize(c.points.size());
  double total = 0.0;
  for (int32_t i = 0; i < points; ++i) {
    to_view(t, c.at(i), &v.points[2 * static_cast<size_t>(i)]);
    if (i > 0) total += std::hypot(v.at(i)[0] - v.at(i - 1)[0], v.at(i)[1] - v.at(i - 1)[1]);
  }
  return run_chain(chain, c, [&](int32_t k) {
    const double* p = v.at(k - 1);
    Rows r;
    r.integer(23, 85, n);
    r.number(24, 86, total);
    r.numbered(5, k, 80, p[0]);
    r.numbered(9, k, 80, p[1]);
    if (k > 1) r.numbered(27, k - 1, 81, std::hypot(p[0] - v.at(k - 2)[0], p[1] - v.at(k - 2)[1]));
  });
}

}  // namespace draftfn_analysis
