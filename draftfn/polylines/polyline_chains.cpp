// Chains of lines or polylines continuing one another end to end.
#include "draftfn/polylines/polyline_chains.h"

#include <algorithm>
#include <cmath>

namespace {

// An index cell is this many distance tolerances wide.
constexpr double kChainCellTolerances = 4.0;
// The chain's word list: one more than a chain can hold.
constexpr int32_t kChainList = fklc_pl::kChainMax + 1;
// Collecting stops at four candidates, since two already make a branch. Four also answer 1 before
// the test for having come round to start, so a crowded end is a branch even when it lies on
// start.
constexpr int32_t kChainMostCandidates = 4;

int32_t chain_type(int32_t kind) { return kind == fklc_pl::kChainLines ? ELEM_LINE : ELEM_CURVE_21; }

// Elements held by a compound or set owner are not chained: their owner
// is neither a view, a detail nor a part header.
bool chain_owned(const ElemPtr& e) {
  ElemPtr up{};
  if (C_mgqry_getvwptr(&e, &up) != 0 || up.elem == 0) return false;
  const int32_t t = C_mgqry_getgt(&up);
  return t != ELEM_VIEW && t != ELEM_DETAIL && t != ELEM_PART_HEADER;
}

// The elements of a kind in the current model, in element order.
template <typename Visit>
void chain_walk(int32_t kind, Visit visit) {
  const int32_t type = chain_type(kind);
  ElemPtr e{0, 0}, next{0, 0};
  while (C_mgqry_nexte(&e, &next) == 0 && next.elem != 0) {
    e = next;
    if (C_mgqry_getgt(&e) == type) visit(e);
  }
}

void chain_classes(int32_t kind) {
  C_mgoper_sttrvs(kind == fklc_pl::kChainLines ? 2 : 4, 0, 0, 0, 0, 0, 0, 0, 0);
}

}  // namespace

namespace fklc_pl {

// A line is kept as a unit normal (l[0], l[1]), its distance l[2] from the origin, and the
// positions l[3] and l[4] of its ends along (l[1], -l[0]). With l = {0, 1, 5, 2, 7} the ends come
// out as (2, 5) and (7, 5). A polyline of one point gives the same point twice; other types and
// empty polylines give false, with a and b not to be used.
bool chain_ends(const ElemPtr& e, double* a, double* b) {
  const int32_t type = C_mgqry_getgt(&e);
  if (type == ELEM_LINE) {
    double l[5];
    if (C_mgqry_retrve(&e, 5, 0, l) != 0) return false;
    a[0] = l[3] * l[1] + l[2] * l[0], a[1] = -l[3] * l[0] + l[2] * l[1];
    b[0] = l[4] * l[1] + l[2] * l[0], b[1] = -l[4] * l[0] + l[2] * l[1];
    return true;
  }
  const int32_t n = type == ELEM_CURVE_21 ? count(e) : 0;
  if (n < 1) return false;
  point(e, 1, a);
  point(e, n, b);
  return true;
}

ChainIndex::ChainIndex(int32_t kind) {
  // The lower bound keeps the division in cell() away from zero when the distance tolerance is
  // zero or tiny.
  size_ = std::max(UNITS.distance_tol * kChainCellTolerances, 1e-9);
  chain_classes(kind);
  chain_walk(kind, [&](const ElemPtr& e) {
    double a[2], b[2];
    if (!chain_ends(e, a, b)) return;
    const int64_t ka = key(cell(a[0]), cell(a[1])), kb = key(cell(b[0]), cell(b[1]));
    cells_[ka].push_back(e.elem);
    // An element with both ends in one cell is filed there once.
    if (kb != ka) cells_[kb].push_back(e.elem);
  });
}

int64_t ChainIndex::cell(double v) const { return static_cast<int64_t>(std::floor(v / size_)); }

void ChainIndex::near(const double* p, std::vector<int32_t>* words) const {
  words->clear();
  const int64_t cx = cell(p[0]), cy = cell(p[1]);
  for (int64_t dx = -1; dx <= 1; ++dx)
    for (int64_t dy = -1; dy <= 1; ++dy) {
      // Far apart cells can share a key, as (1, -3) and (0, 1048573) do. That only adds words to
      // the answer, and fklc_chainstep drops them again by testing the real ends.
      auto it = cells_.find(key(cx + dx, cy + dy));
      if (it != cells_.end()) words->insert(words->end(), it->second.begin(), it->second.end());
    }
  // An element with its two ends in neighbouring cells is gathered twice. Left in twice, it would
  // count as two candidates in fklc_chainstep and turn a plain continuation into a branch.
  std::sort(words->begin(), words->end());
  words->erase(std::unique(words->begin(), words->end()), words->end());
}

}  // namespace fklc_pl

int32_t fklc_endmeet(const double* a1, const double* a2, const double* b1, const double* b2) {
  const bool same = fklc_ptdiff(a1, b1) == 0 && fklc_ptdiff(a2, b2) == 0;
  const bool crossed = fklc_ptdiff(a1, b2) == 0 && fklc_ptdiff(a2, b1) == 0;
  return same || crossed ? 1 : 0;
}

int32_t fklc_endboth(const double* p, const double* b1, const double* b2) {
  return fklc_ptdiff(p, b1) != 0 && fklc_ptdiff(p, b2) != 0 ? 1 : 0;
}

int32_t fklc_chainstep(int32_t kind, int32_t side, double* ends, const double* start, int32_t* list, int32_t j,
                       const fklc_pl::ChainIndex* index) {
  double* current = side == 1 ? ends : ends + 2;
  double* other = side == 1 ? ends + 2 : ends;
  int32_t found[kChainMostCandidates] = {};
  int32_t candidates = 0;
  const auto consider = [&](const ElemPtr& e) {
    if (candidates >= kChainMostCandidates) return;
    // The whole list of kChainList words is searched, not just the first j, so the caller must
    // supply that many with the unused ones zero.
    if (std::find(list, list + kChainList, e.elem) != list + kChainList) return;
    if (C_mgqry_getdleng(&e) <= 5 && C_mgqry_getsgt(&e) != 0) return;
    if (chain_owned(e)) return;
    double a[2], b[2];
    if (!fklc_pl::chain_ends(e, a, b)) return;
    // Drops an element lying on the working segment itself, which is the starting segment at first
    // and the last element taken later on, and one that does not touch the current end.
    if (fklc_endmeet(ends, ends + 2, a, b) == 1 || fklc_endboth(current, a, b) == 1) return;
    found[candidates++] = e.elem;
  };
  chain_classes(kind);
  if (index == nullptr) {
    chain_walk(kind, consider);
  } else {
    std::vector<int32_t> words;
    index->near(current, &words);
    for (int32_t w : words) {
      const ElemPtr e = fklc_pl::of_word(w);
      if (C_mgqry_getgt(&e) == chain_type(kind)) consider(e);
    }
  }
  if (candidates >= kChainMostCandidates) return 1;
  // This comes before the free end and branch answers. Back at start, the starting segment is
  // itself a candidate, being in neither the list nor the working ends, and without this test the
  // chain would take it and run on.
  if (side == 1 && fklc_ptdiff(current, start) == 0) return 3;
  if (candidates == 0) return 2;
  if (candidates > 1) return 1;
  const ElemPtr e = fklc_pl::of_word(found[0]);
  double a[2], b[2];
  fklc_pl::chain_ends(e, a, b);
  const double* far = C_geom_nearpt(a, b, current) == 1 ? b : a;
  // The working segment becomes the element just taken. On side 1 with ends (0, 0) and (10, 0), a
  // line from (0, 0) to (0, 5) leaves (0, 5) as the current end and (0, 0) as the other.
  other[0] = current[0], other[1] = current[1];
  current[0] = far[0], current[1] = far[1];
  list[j] = e.elem;
  C_disp_bright(2, &e);
  return 0;
}

void fklc_chain(int32_t kind, const double* e1, const double* e2, int32_t* table, int32_t* c1, int32_t* c2,
                int32_t* flags, const fklc_pl::ChainIndex* index) {
  *c1 = *c2 = 0;
  flags[0] = flags[1] = 0;
  std::fill(table, table + 2 * fklc_pl::kChainMax, 0);
  std::vector<int32_t> list(kChainList, 0);
  const double start[2] = {e2[0], e2[1]};
  double ends[4] = {e1[0], e1[1], e2[0], e2[1]};
  int32_t side = 1, j = 0, total = 0, r = 0;
  for (;;) {
    r = fklc_chainstep(kind, side, ends, start, list.data(), j, index);
    if (r == 0) {
      ++total, ++j;
      // The total runs over both sides. The 401st element still fits, as the list has one slot
      // more than kChainMax, and then ends the search.
      if (total > fklc_pl::kChainMax) break;
      continue;
    }
    if (side == 1 && (r == 1 || r == 2)) {
      for (int32_t k = 0; k < j; ++k) table[2 * k] = list[k], table[2 * k + 1] = -1;
      *c1 = j;
      flags[0] = r == 1 ? 1 : 0;
      side = 2;
      // Side 2 starts again from the original segment, because the steps on side 1 have moved the
      // working ends away from it.
      ends[0] = e1[0], ends[1] = e1[1], ends[2] = e2[0], ends[3] = e2[1];
      j = 0;
      continue;
    }
    break;
  }
  // Still on side 1, the chain either closed on e2 or passed the limit. In both cases there is
  // nothing to look for at the other end, so c2 stays 0.
  if (side == 1) {
    const int32_t n = std::min(j, fklc_pl::kChainMax);
    for (int32_t k = 0; k < n; ++k) table[2 * k] = list[k], table[2 * k + 1] = -1;
    *c1 = n;
    flags[0] = r == 1 ? 1 : 0;
    return;
  }
  int32_t n = 0;
  for (int32_t k = 0; k < j && *c1 + n < fklc_pl::kChainMax; ++k) {
    bool seen = false;
    for (int32_t m = 0; m < *c1; ++m) seen = seen || table[2 * m] == list[k];
    // In a loop side 2 can run into elements side 1 already holds; it is cut there so that no word
    // enters the table twice.
    if (seen) break;
    table[2 * (*c1 + n)] = list[k];
    table[2 * (*c1 + n) + 1] = 1;
    ++n;
  }
  *c2 = n;
  flags[1] = r == 1 ? 1 : 0;
}
