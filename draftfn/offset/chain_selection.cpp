// The chain of the chain offset: picked element by element, or followed
// automatically from the free end of the last element, into FKOSMN's list
// of up to a hundred lines and arcs, each shown highlighted while it is in
// the chain.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "draftfn/offset/offset_routines.h"

namespace {

constexpr double kTolDivisor = 10.0;  // coincidence tolerance: UNITS's over this
constexpr double kTolGrowth = 10.0;   // its growth for large coordinates
constexpr double kTolBound = 10000.0;

// The selection of the latest pick into FKOSMN; true for a line or circle.
bool take_line_or_circle() {
  int32_t type[2] = {}, member_type[2] = {};
  ElemPtr member{};
  FKOSMN.picked = ElemPtr{0, 0};
  DLM_attn_select(&FKOSMN.picked, type, &member, member_type, FKOSMN.pick);
  FKOSMN.picked_type = type[0];
  return FKOSMN.picked.elem != 0 && (type[0] == 2 || type[0] == 3);
}

bool in_chain(const ElemPtr& e) {
  for (int32_t i = 0; i < FKOSMN.chain_count; ++i)
    if (FKOSMN.chain[i].model == e.model && FKOSMN.chain[i].elem == e.elem) return true;
  return false;
}

void append(const ElemPtr& e) {
  FKOSMN.chain[FKOSMN.chain_count++] = e;
  C_disp_bright(2, &e);
}

bool ends_of(const ElemPtr& e, double* p1, double* p2) {
  double t1[2], t2[2];
  int32_t st = 1;
  return C_mgqry_endpts(&e, p1, p2, t1, t2, &st) == 0 && st == 0;
}

// The picked element is the last entry: it leaves the chain.  False when
// it was the only one (the chain starts again).
bool drop_last() {
  C_disp_bright(1, &FKOSMN.chain[--FKOSMN.chain_count]);
  return FKOSMN.chain_count > 0;
}

bool is_last(const ElemPtr& e) {
  if (FKOSMN.chain_count < 1) return false;
  const ElemPtr& l = FKOSMN.chain[FKOSMN.chain_count - 1];
  return l.model == e.model && l.elem == e.elem;
}

}  // namespace

double fkos_tolerance_for(double value) {
  double t = UNITS.distance_tol / kTolDivisor, bound = kTolBound;
  for (int i = 0; i < 3 && std::fabs(value) > bound; ++i) t *= kTolGrowth, bound *= kTolGrowth;
  return t;
}

int32_t fkos_same_point(const double* p, const double* q, double element_tol) {
  const double big = std::fmax(std::fmax(std::fabs(p[0]), std::fabs(p[1])), std::fmax(std::fabs(q[0]), std::fabs(q[1])));
  const double tol = std::fmax(fkos_tolerance_for(big), element_tol);
  return std::fabs(p[0] - q[0]) < tol && std::fabs(p[1] - q[1]) < tol ? 1 : 0;
}

void fkos_bright_list(int32_t on, const ElemPtr* list, int32_t n) {
  for (int32_t i = 0; i < n; ++i)
    if (list[i].elem != 0) C_disp_bright(on ? 2 : 1, &list[i]);
}

void fkos_copy_list(ElemPtr* to, const ElemPtr* from, int32_t n) {
  for (int32_t i = 0; i < n; ++i) to[i] = from[i];
}

int32_t fkos_chain_next(int32_t pass, ElemPtr* candidate, double* free_end) {
  const ElemPtr remembered = *candidate;
  bool seen = false;
  double other[2] = {};
  ElemPtr at{0, 0}, e{};
  while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
    at = e;
    int32_t type = 0, sub = 0, third = 0, words = 0;
    C_mgqry_gethdr(&e, &type, &sub, &third, &words);
    if ((type != 2 && type != 3) || third == 0 || C_mgqry_elmchk(&e) == 0 || in_chain(e)) continue;
    double tol = fkos_tolerance_for(0.0), r = 0.0, p1[2], p2[2];
    if (type == 3 && C_mgqry_retrve(&e, 1, 2, &r) == 0) tol = std::fmax(tol, fkos_tolerance_for(r));
    if (!ends_of(e, p1, p2)) continue;
    const bool at1 = fkos_same_point(free_end, p1, tol) != 0;
    if (!at1 && fkos_same_point(free_end, p2, tol) == 0) continue;
    if (pass == 2 && e.model == remembered.model && e.elem == remembered.elem) {
      seen = true;
      const double* o = at1 ? p2 : p1;
      other[0] = o[0], other[1] = o[1];
      continue;
    }
    *candidate = e;
    return 1;
  }
  if (pass == 2 && seen) free_end[0] = other[0], free_end[1] = other[1];
  return 0;
}

namespace {

// The elements that following may reach, by end point: one walk of the
// traversal files every candidate under the grid cells of its two ends
// (a sorted list of cell and place),
// with its place in the walk, so that a link is found among the few
// elements near the free end instead of by a walk of the whole view.  A
// cell is as wide as the largest tolerance any comparison can use, so the
// nine cells about the free end hold every element the walk would find,
// and the lowest place among them is the walk's first.
class EndGrid {
 public:
  EndGrid() {
    ElemPtr at{0, 0}, e{};
    double big = 0.0;
    while (C_mgqry_nexte(&at, &e) == 0 && e.elem != 0) {
      at = e;
      int32_t type = 0, sub = 0, third = 0, words = 0;
      C_mgqry_gethdr(&e, &type, &sub, &third, &words);
      if ((type != 2 && type != 3) || third == 0 || C_mgqry_elmchk(&e) == 0) continue;
      Entry n{e, static_cast<int32_t>(entries_.size()), {}, fkos_tolerance_for(0.0)};
      double r = 0.0;
      if (type == 3 && C_mgqry_retrve(&e, 1, 2, &r) == 0) n.tol = std::fmax(n.tol, fkos_tolerance_for(r));
      if (!ends_of(e, n.p[0], n.p[1])) continue;
      for (const auto& q : n.p) big = std::fmax(big, std::fmax(std::fabs(q[0]), std::fabs(q[1])));
      cell_ = std::fmax(cell_, n.tol);
      entries_.push_back(n);
    }
    cell_ = std::fmax(std::fmax(cell_, fkos_tolerance_for(big)), 1.0e-9);
    cells_.reserve(2 * entries_.size());
    for (const Entry& n : entries_)
      for (int k = 0; k < 2; ++k) cells_.push_back({key(n.p[k][0], n.p[k][1]), n.order});
    std::sort(cells_.begin(), cells_.end());
  }

  // As fkos_chain_next, from the grid.
  int32_t next(int32_t pass, ElemPtr* candidate, double* free_end) const {
    const ElemPtr remembered = *candidate;
    const int64_t cx = index(free_end[0]), cy = index(free_end[1]);
    int32_t best = -1, seen = -1;
    double other[2] = {};
    for (int64_t i = cx - 1; i <= cx + 1; ++i)
      for (int64_t j = cy - 1; j <= cy + 1; ++j) {
        const Filed lo{pack(i, j), INT32_MIN};
        for (auto it = std::lower_bound(cells_.begin(), cells_.end(), lo); it != cells_.end() && it->first == lo.first;
             ++it) {
          const int32_t o = it->second;
          const Entry& n = entries_[static_cast<size_t>(o)];
          if ((best >= 0 && o >= best) || in_chain(n.e)) continue;
          const bool at1 = fkos_same_point(free_end, n.p[0], n.tol) != 0;
          if (!at1 && fkos_same_point(free_end, n.p[1], n.tol) == 0) continue;
          if (pass == 2 && n.e.model == remembered.model && n.e.elem == remembered.elem) {
            seen = o;
            const double* q = at1 ? n.p[1] : n.p[0];
            other[0] = q[0], other[1] = q[1];
            continue;
          }
          best = o;
        }
      }
    if (best >= 0) {
      *candidate = entries_[static_cast<size_t>(best)].e;
      return 1;
    }
    if (pass == 2 && seen >= 0) free_end[0] = other[0], free_end[1] = other[1];
    return 0;
  }

 private:
  struct Entry {
    ElemPtr e;
    int32_t order;
    double p[2][2];
    double tol;
  };
  static int64_t pack(int64_t i, int64_t j) { return (i << 32) ^ (j & 0xFFFFFFFF); }
  // The cell of a coordinate, held within a range that cannot overflow
  // (beyond it all points share the border cells, which stays correct).
  int64_t index(double v) const { return static_cast<int64_t>(std::fmax(-1.0e15, std::fmin(1.0e15, std::floor(v / cell_)))); }
  int64_t key(double x, double y) const { return pack(index(x), index(y)); }
  std::vector<Entry> entries_;
  using Filed = std::pair<int64_t, int32_t>;  // cell key, place in the walk
  std::vector<Filed> cells_;                   // sorted by cell, then place
  double cell_ = 0.0;
};

}  // namespace

int32_t fkos_chain_follow(double* free_end, int32_t by_walk) {
  std::unique_ptr<EndGrid> grid;
  if (!by_walk) grid = std::make_unique<EndGrid>();
  const auto next = [&](int32_t pass, ElemPtr* c) {
    return grid ? grid->next(pass, c, free_end) : fkos_chain_next(pass, c, free_end);
  };
  bool appended = false;
  for (;;) {
    ElemPtr found{0, 0};
    if (next(1, &found) == 0) return appended ? 0 : 1;
    ElemPtr other = found;
    if (next(2, &other) != 0) return -1;
    if (FKOSMN.chain_count >= kFkosChainMax) return 2;
    append(found);
    appended = true;
  }
}

int32_t fkos_chain_select() {
  enum Step { kStart, kPrompt, kFirst, kManual, kFollow, kFollowOn, kContinue, kOffset };
  Step step = kStart;
  double free_end[2] = {};
  for (;;) {
    switch (step) {
      case kStart:
        FKOSMN.chain_count = 0;
        C_mgoper_sttrvs(2, 3, 0, 0, 0, 0, 0, 0, 0);
        step = kPrompt;
        break;
      case kPrompt: {
        const bool repeat = FKOSMN.repeat_choice == 2;
        DLM_msg_pcmsg(!repeat ? fkos::kMsgPick : FKOSCM.base_toggle == 1 ? fkos::kMsgPickBase : fkos::kMsgPickSource);
        const int32_t a = fkos::wait_for(repeat ? 9 : 1);
        if (a == DLM_ATTN_PICK) step = kFirst;
        else if (a == DLM_ATTN_MENU) return fkos::kMenuPick;
        else if (a == DLM_ATTN_END) return fkos::kLeave;
        else if (a != DLM_ATTN_POSITION && a != DLM_ATTN_KEYIN) FKOSCM.base_toggle = 1 - FKOSCM.base_toggle;
        break;
      }
      case kFirst:
        FKOSMN.chain_count = 0;
        DLM_msg_clrlin(3);
        if (!take_line_or_circle()) {
          step = kPrompt;
          break;
        }
        append(FKOSMN.picked);
        step = kManual;
        break;
      case kManual: {
        DLM_msg_pcmsg(fkos::kMsgManual);
        const int32_t a = fkos::wait_for(11);
        if (a == DLM_ATTN_POSITION) {
          step = kFollow;
        } else if (a == DLM_ATTN_REPLY) {
          step = kOffset;
        } else if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
          fkos_bright_list(0, FKOSMN.chain, FKOSMN.chain_count);
          return a == DLM_ATTN_MENU ? fkos::kMenuPick : fkos::kLeave;
        } else if (a != DLM_ATTN_KEYIN) {
          DLM_msg_clrlin(3);
          if (!take_line_or_circle()) break;
          if (is_last(FKOSMN.picked)) {
            if (!drop_last()) step = kStart;
          } else if (in_chain(FKOSMN.picked)) {
            DLM_msg_pcmsg(fkos::kMsgInChain);
          } else if (FKOSMN.chain_count >= kFkosChainMax) {
            DLM_msg_pcmsg(fkos::kMsgChainFull);
            step = kOffset;
          } else {
            append(FKOSMN.picked);
          }
        }
        break;
      }
      case kFollow: {
        double at[2] = {}, p1[2], p2[2];
        DLM_attn_ind(at);
        if (ends_of(FKOSMN.chain[FKOSMN.chain_count - 1], p1, p2)) {
          const bool first_farther = std::hypot(p1[0] - at[0], p1[1] - at[1]) > std::hypot(p2[0] - at[0], p2[1] - at[1]);
          const double* f = first_farther ? p1 : p2;
          free_end[0] = f[0], free_end[1] = f[1];
        }
        [[fallthrough]];
      }
      case kFollowOn: {
        const int32_t r = fkos_chain_follow(free_end);
        if (r == 2) {
          DLM_msg_pcmsg(fkos::kMsgChainFull);
          step = kOffset;
          break;
        }
        if (r == -1) DLM_msg_pcmsg(fkos::kMsgBranch);
        step = kContinue;
        break;
      }
      case kContinue: {
        DLM_msg_pcmsg(fkos::kMsgFollowed);
        const int32_t a = fkos::wait_for(9);
        DLM_msg_clrlin(3);
        if (a == DLM_ATTN_REPLY) {
          step = kOffset;
        } else if (a == DLM_ATTN_MENU || a == DLM_ATTN_END) {
          fkos_bright_list(0, FKOSMN.chain, FKOSMN.chain_count);
          return a == DLM_ATTN_MENU ? fkos::kMenuPick : fkos::kLeave;
        } else if (a != DLM_ATTN_POSITION && a != DLM_ATTN_KEYIN) {
          if (!take_line_or_circle()) break;
          if (is_last(FKOSMN.picked)) {
            if (!drop_last()) step = kStart;
            break;
          }
          if (in_chain(FKOSMN.picked)) {
            DLM_msg_pcmsg(fkos::kMsgInChain);
            break;
          }
          if (FKOSMN.chain_count >= kFkosChainMax) {
            DLM_msg_pcmsg(fkos::kMsgChainFull);
            step = kOffset;
            break;
          }
          // The continue step compares with the plain distance tolerance.
          double p1[2], p2[2];
          const double tol = UNITS.distance_tol;
          const auto at = [&](const double* p) {
            return std::fabs(p[0] - free_end[0]) < tol && std::fabs(p[1] - free_end[1]) < tol;
          };
          append(FKOSMN.picked);
          if (ends_of(FKOSMN.picked, p1, p2) && (at(p1) || at(p2))) {
            const double* o = at(p1) ? p2 : p1;
            free_end[0] = o[0], free_end[1] = o[1];
            step = kFollowOn;
          } else {
            step = kManual;
          }
        }
        break;
      }
      case kOffset: {
        const int32_t r = fkos_offset_cmd();
        if (r == fkos::kLeave) {
          step = kFirst;
        } else if (FKOSMN.attention == DLM_ATTN_MENU) {
          return fkos::kReread;
        } else if (FKOSMN.attention == DLM_ATTN_END) {
          return fkos::kLeave;
        } else {
          step = kStart;
        }
        break;
      }
    }
  }
}
