// Item 5 of element editing: a chain of up to 500 lines, arcs and curves
// joined corner to corner.  Each picked element gets a work copy shown
// highlighted over it; each copy is cut or lengthened to meet the previous
// one at their crossing nearest the picks.  The chain may start and end at
// picked points or be closed by picking its first copy again.  A finished
// chain is undone and redone with the step back and committed on the next
// pick, menu pick or end: sub-menu item 1 lets the copies take the place
// of the picked elements, item 2 blanks the picked elements.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

constexpr int32_t kChnSubMenu = 6;
constexpr int32_t kChnCapacity = 500;
// fked_endto's constants: the least length kept, the half turn a new arc
// end takes, and the same for an ellipse's (segment + parameter) values,
// whose whole turn runs over four segments.
constexpr double kChnCompare = 0.0;
constexpr double kChnArcSpan = 3.141592653589793;
constexpr double kChnCurveSpan = 2.0;
constexpr int32_t kChnEllipse = 1;

// Messages of block 8 this item shows.
constexpr int32_t kChnMsgFirst = 40;     // pick the first element (also: the two cannot be joined)
constexpr int32_t kChnMsgNext = 41;      // pick the next element
constexpr int32_t kChnMsgDone = 42;      // the chain is finished
constexpr int32_t kChnMsgFromPoint = 43; // the chain starts at the point
constexpr int32_t kChnMsgCount = 44;     // elements in the chain and still free
constexpr int32_t kChnMsgFull = 45;      // the chain is full
constexpr int32_t kChnMsgUndone = 46;    // the chain is taken back
constexpr int32_t kChnMsgFullNext = 48;  // only a position or the step back
constexpr int32_t kChnMsgNotStored = 30; // a copy could not be completed

// The current item of the sub-menu's first choice group, and the points a
// chain starts and ends at.
int32_t g_chn_item = 0;
double g_chn_start[2] = {0.0, 0.0};
double g_chn_end[2] = {0.0, 0.0};

using ChnPoint = std::array<double, 2>;

struct Chain {
  int32_t count = 0;
  int32_t state = 0;  // 0 open, 1 finished, -1 finished and taken back
  int32_t start_flag = 0;
  std::vector<ElemPtr> sources = std::vector<ElemPtr>(kChnCapacity, ElemPtr{0, 0});
  std::vector<ElemPtr> copies = std::vector<ElemPtr>(kChnCapacity, ElemPtr{0, 0});
  std::vector<ChnPoint> refs = std::vector<ChnPoint>(kChnCapacity, ChnPoint{0.0, 0.0});
  std::vector<int32_t> sides = std::vector<int32_t>(kChnCapacity, 0);

  void clear() {
    state = 0;
    count = 0;
    start_flag = 0;
    std::fill(sides.begin(), sides.end(), 0);
  }
};

bool chn_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }


void fked_brtall(int32_t mode, int32_t n, const ElemPtr* elements) {
  for (int32_t i = 0; i < n; ++i) C_disp_bright(mode, &elements[i]);
}

// Elements blanked earlier shown normal again.
void chn_shown(int32_t n, const ElemPtr* elements) {
  for (int32_t i = 0; i < n; ++i) {
    if (!fked::exists(elements[i])) continue;
    C_mgrpl_sho(11, &elements[i]);
    C_disp_bright(1, &elements[i]);
  }
}

void fked_chndup(int32_t n, const ElemPtr& source, const Chain& chain) {
  for (int32_t i = 0; i < n; ++i) {
    if (!chn_same(chain.sources[i], source)) continue;
    int32_t status = 0;
    SSR_ssr_ssr(5, 0, &chain.copies[i], &status);
  }
}

// The crossing of two elements nearest the positions; a curve is met over
// its whole definition, so that it can be lengthened to the crossing.
bool chn_cross(const ElemPtr& a, const ElemPtr& b, const double* near1, const double* near2, double* at) {
  if (C_mgqry_getgt(&a) == ELEM_CURVE_15) return fked::curve_crossing(&a, &b, near1, at);
  if (C_mgqry_getgt(&b) == ELEM_CURVE_15) return fked::curve_crossing(&b, &a, near1, at);
  int32_t status = 1;
  C_intsc_point(&a, &b, near1, near2, at, &status);
  return status == 0;
}

int32_t fked_endtoln(const ElemPtr* e, const double* r, double* q, int32_t* side) {
  double row[5];
  if (C_mgqry_retrve(e, 5, 0, row) != 0) return 2;
  const double tq = fked::line_param(row, q);
  double range[2];
  if (*side == 0) {
    *side = tq <= fked::line_param(row, r) ? 1 : 2;
    range[0] = *side == 1 ? tq : row[3];
    range[1] = *side == 1 ? row[4] : tq;
  } else {
    range[0] = *side == 1 ? row[3] : tq;
    range[1] = *side == 1 ? tq : row[4];
  }
  if (range[1] - range[0] > kChnCompare) {
    C_mgrpl_replce(e, 2, 3, range);
    return 0;
  }
  fked::line_point(row, *side == 1 ? row[4] : row[3], q);
  return 1;
}

int32_t fked_endtoarc(const ElemPtr* e, const double* r, double* q, int32_t* side) {
  double row[5];
  if (C_mgqry_retrve(e, 5, 0, row) != 0) return 2;
  double aq = C_func1_atanx(q[1] - row[1], q[0] - row[0]);
  double range[2];
  if (*side == 0) {
    const double ar = C_func1_atanx(r[1] - row[1], r[0] - row[0]);
    if (aq <= ar) *side = ar - aq >= kChnArcSpan ? 2 : 1;
    else *side = aq - ar >= kChnArcSpan ? 1 : 2;
    range[0] = *side == 1 ? aq : aq - kChnArcSpan;
    range[1] = *side == 1 ? aq + kChnArcSpan : aq;
  } else if (*side == 1) {
    // The end that moves stays within one turn of the start that holds.
    while (aq >= row[3] + fked::kFullTurn) aq -= fked::kFullTurn;
    while (aq < row[3]) aq += fked::kFullTurn;
    range[0] = row[3];
    range[1] = aq;
  } else {
    while (aq <= row[4] - fked::kFullTurn) aq += fked::kFullTurn;
    while (aq > row[4]) aq -= fked::kFullTurn;
    range[0] = aq;
    range[1] = row[4];
  }
  if (range[0] == range[1]) {
    // The point opposite the end that holds, through the centre.
    const double a = *side == 1 ? row[3] : row[4];
    q[0] = row[0] - row[2] * std::cos(a);
    q[1] = row[1] - row[2] * std::sin(a);
    return 1;
  }
  if (range[1] < range[0]) range[0] -= fked::kFullTurn;
  C_mgrpl_replce(e, 2, 3, range);
  return 0;
}

int32_t fked_endtocv(const ElemPtr* e, const double* r, const double* q, int32_t* side, int32_t sub) {
  fked::CurveRange now;
  int32_t qs = 0;
  double qp = 0.0;
  if (!fked::curve_range(e, &now) || !fked::curve_position(e, q, &qs, &qp)) return 2;
  const double vq = qs + qp;
  if (*side == 0) {
    int32_t rs = 0;
    double rp = 0.0;
    if (!fked::curve_position(e, r, &rs, &rp)) return 2;
    const double vr = rs + rp;
    if (sub == kChnEllipse) {
      if (vq <= vr) *side = vr - vq >= kChnCurveSpan ? 2 : 1;
      else *side = vq - vr >= kChnCurveSpan ? 1 : 2;
    } else {
      *side = vq <= vr ? 1 : 2;
    }
    if (*side == 1) now.start_segment = qs, now.start = qp;
    else now.end_segment = qs, now.end = qp;
  } else if (*side == 1) {
    now.end_segment = qs, now.end = qp;
  } else {
    now.start_segment = qs, now.start = qp;
  }
  const double length = (now.end_segment + now.end) - (now.start_segment + now.start);
  if (length == kChnCompare) return 2;
  if (sub != kChnEllipse && length < kChnCompare) return 2;
  int32_t status = 0;
  SSR_ssr_ssr(5, 1, e, &status);
  const bool ok = fked::set_curve_range(e, now);
  SSR_ssr_ssr(5, 0, e, &status);
  return ok ? 0 : 2;
}

// A chain ready to commit (item 1 replaces the sources) or to drop.  When
// a copy cannot be completed the copies are dropped and the sources stay
// as they were.
void chn_settle(Chain& chain, bool replace) {
  if (chain.state == 1) {
    if (replace && fked_chnsrc(1, chain.count, chain.sources.data(), chain.copies.data()) != 0) {
      DLM_msg_pcmsg(kChnMsgNotStored);
      C_mgqry_update(0);
      chn_shown(chain.count, chain.sources.data());
      return;
    }
    fked_brtall(1, chain.count, chain.copies.data());
    C_mgqry_update(1);
  } else if (chain.state == -1) {
    C_mgqry_update(0);
    chn_shown(chain.count, chain.sources.data());
  }
}

int32_t fked_chnask(const Chain& chain) {
  int32_t mask = 0;
  if (chain.state == 0 && chain.count == 0) {
    DLM_msg_pcmsg(chain.start_flag != 0 ? kChnMsgFromPoint : kChnMsgFirst);
    mask = chain.start_flag != 0 ? 11 : 3;
  } else if (chain.state == 0 && chain.count < kChnCapacity) {
    DLM_msg_pcmsg(kChnMsgNext);
    mask = 11;
  } else if (chain.state == 0) {
    DLM_msg_pcmsg(kChnMsgFull);
    DLM_msg_pcmsg(kChnMsgFullNext);
    mask = 10;
  } else {
    DLM_msg_pcmsg(chain.state == 1 ? kChnMsgDone : kChnMsgUndone);
    mask = 9;
  }
  int32_t attention = 0;
  DLM_attn_attn(mask, &attention);
  DLM_msg_clrlin(3);
  return attention;
}

void fked_chnrst(int32_t kind, Chain& chain) {
  const int32_t n = chain.count;
  if (kind == 1) {
    const ElemPtr removed = chain.sources[n - 1];
    C_mgrpl_sho(2, &chain.copies[n - 1]);
    C_mgrpl_sho(3, &chain.copies[n - 1]);
    fked::screen(removed, 0);
    if (n > 1) C_disp_bright(2, &chain.copies[n - 2]);
    chain.count = n - 1;
    fked_chndup(chain.count, removed, chain);
    return;
  }
  for (int32_t i = n - 2; i < n; ++i) {
    fked::screen(chain.copies[i], 1);
    fked::screen(chain.sources[i], 0);
  }
  double row[5];
  if (C_mgqry_retrve(&chain.sources[n - 1], 5, 0, row) == 0) C_mgrpl_replce(&chain.copies[n - 1], 5, 0, row);
  fked_chndup(n, chain.sources[n - 2], chain);
  fked_chndup(n, chain.sources[n - 1], chain);
}

void fked_chnclose(Chain& chain) {
  const int32_t last = chain.count - 1;
  for (int32_t i : {0, last}) {
    fked::screen(chain.copies[i], 1);
    fked::screen(chain.sources[i], 0);
  }
  fked_chndup(chain.count, chain.sources[0], chain);
  fked_chndup(chain.count, chain.sources[last], chain);
  if (chain.count > 2 && fked_sameln(&chain.copies[0], &chain.copies[last]) == 1) {
    // The last copy lies on the first: it leaves the chain and the one
    // before it meets the first.
    int32_t status = 0;
    C_mgers_erasee(&chain.copies[last], &status);
    chain.sides[last] = 0;
    chain.count = last;
    fked_corner(&chain.copies[last - 1], chain.refs[last - 1].data(), &chain.sides[last - 1], &chain.copies[0],
                chain.refs[last].data(), &chain.sides[0]);
    C_disp_bright(2, &chain.copies[0]);
    return;
  }
  fked_corner(&chain.copies[last], chain.refs[last].data(), &chain.sides[last], &chain.copies[0],
              chain.refs[0].data(), &chain.sides[0]);
  C_disp_bright(2, &chain.copies[0]);
  C_disp_bright(2, &chain.copies[last]);
}

// 0 added, -1 the first copy picked again, -2 a point picked, 1 no
// crossing with the previous element, 2 refused, 100 no work copy.
int32_t fked_chnadd(Chain& chain) {
  const int32_t n = chain.count;
  ElemPtr picked{0, 0}, member{0, 0};
  int32_t type[2] = {}, member_type[2] = {};
  double at[2] = {};
  DLM_attn_select(&picked, type, &member, member_type, at);
  for (int32_t i = n - 1; i >= 0; --i) {
    if (!chn_same(member, chain.copies[i])) continue;
    if (i != 0 || n < 2) return 2;
    chain.refs[0] = {at[0], at[1]};
    return -1;
  }
  if (n > 0) {
    double x[2];
    if (!chn_cross(chain.copies[n - 1], member, at, chain.refs[n - 1].data(), x)) return 1;
  }
  const bool joinable = type[0] == ELEM_LINE || type[0] == ELEM_CIRCLE ||
                        (type[0] == ELEM_CURVE_15 && type[1] != 2 && type[1] != 3);
  if (joinable) {
    int32_t status = 0;
    C_mgcrt_cpyelt(&member, &chain.copies[n], &status);
    if (status != 0) return 100;
    chain.refs[n] = {at[0], at[1]};
    chain.sources[n] = member;
    if (n > 0) {
      fked::screen(chain.copies[n - 1], 1);
      fked::screen(chain.sources[n - 1], 0);
      fked_chndup(n, chain.sources[n - 1], chain);
      if (n == 1) chain.sides[0] = 0;
      fked_corner(&chain.copies[n - 1], chain.refs[n - 1].data(), &chain.sides[n - 1], &chain.copies[n],
                  chain.refs[n].data(), &chain.sides[n]);
      if (n != 1) C_disp_bright(2, &chain.copies[n - 1]);
    }
    C_disp_bright(2, &chain.copies[n]);
    return 0;
  }
  if (member_type[0] == ELEM_POINT) {
    C_mgqry_retrve(&member, 2, 0, g_chn_end);
    if (n > 0) {
      fked::screen(chain.copies[n - 1], 1);
      fked::screen(chain.sources[n - 1], 0);
      fked_chndup(n, chain.sources[n - 1], chain);
      fked_endto(&chain.copies[n - 1], chain.refs[n - 1].data(), g_chn_end, &chain.sides[n - 1]);
    }
    return -2;
  }
  return 2;
}

void fked_chnpick(Chain& chain) {
  if (chain.state != 0) {
    chn_settle(chain, g_chn_item == 1);
    chain.clear();
  }
  switch (fked_chnadd(chain)) {
    case 0:
      if (++chain.count == 2) {
        if (chain.start_flag == 0) g_chn_start[0] = chain.refs[0][0], g_chn_start[1] = chain.refs[0][1];
        double start[2] = {g_chn_start[0], g_chn_start[1]};
        fked_endto(&chain.copies[0], chain.refs[0].data(), start, &chain.sides[0]);
        C_disp_bright(2, &chain.copies[0]);
      }
      break;
    case -1:
      fked_chnclose(chain);
      chain.state = 1;
      break;
    case -2: {
      ElemPtr picked{0, 0}, member{0, 0};
      int32_t type[2] = {}, member_type[2] = {};
      double at[2] = {};
      DLM_attn_select(&picked, type, &member, member_type, at);
      C_mgqry_retrve(&member, 2, 0, g_chn_start);
      if (chain.count == 0) chain.start_flag = 1;
      else chain.state = 1;
      break;
    }
    case 1:
      DLM_msg_pcmsg(fked::kMsgRefusedJoin);
      break;
    case 2:
      DLM_msg_pcmsg(fked::kMsgRefusedPick);
      break;
    default:
      break;
  }
}

void fked_chnpos(Chain& chain) {
  const int32_t n = chain.count;
  if (n <= 1 || chain.state == -1) return;
  if (chain.state == 1) {
    DLM_attn_ind(chain.refs[0].data());
    fked_chnclose(chain);
    return;
  }
  DLM_attn_ind(chain.refs[n - 1].data());
  fked_chnrst(2, chain);
  chain.sides[n - 1] = 0;
  if (n == 2) chain.sides[0] = 0;
  fked_corner(&chain.copies[n - 2], chain.refs[n - 2].data(), &chain.sides[n - 2], &chain.copies[n - 1],
              chain.refs[n - 1].data(), &chain.sides[n - 1]);
  C_disp_bright(2, &chain.copies[n - 2]);
  C_disp_bright(2, &chain.copies[n - 1]);
}

void fked_chnback(Chain& chain) {
  if (chain.state == 0 && chain.count > 0) {
    fked_chnrst(1, chain);
    chain.sides[chain.count] = 0;
  } else if (chain.state == 0) {
    chain.start_flag = 0;
  } else if (chain.state == 1) {
    chain.state = -1;
    const ElemPtr pending{0, 0};
    C_mgrpl_sho(2, &pending);
    chn_shown(chain.count, chain.sources.data());
  } else {
    chain.state = 1;
    for (int32_t i = 0; i < chain.count; ++i) C_mgrpl_sho(11, &chain.copies[i]);
    fked_brtall(2, chain.count, chain.copies.data());
  }
}

// 1 a pick outside the sub-menu, else 0.
int32_t fked_chnmenu(Chain& chain) {
  int32_t group = 0, item = 0;
  DLM_attn_mnuslt(&group, &item);
  if (group == 1) {
    chn_settle(chain, g_chn_item == 1);
    chain.clear();
    g_chn_item = item;
    return 0;
  }
  if (group == 2) {
    chain.state = 1;
    if (g_chn_item >= 0 && g_chn_item <= 2)
      fked_chnsrc(12, chain.count, chain.sources.data(), chain.copies.data());
    return 0;
  }
  return 1;
}

void fked_chnend(Chain& chain) {
  if (chain.state == 1) {
    if (g_chn_item != 1) fked_chnsrc(g_chn_item, chain.count, chain.sources.data(), chain.copies.data());
    chn_settle(chain, g_chn_item == 1);
    return;
  }
  if (chain.state == 0) {
    const ElemPtr pending{0, 0};
    C_mgrpl_sho(2, &pending);
    chn_shown(chain.count, chain.sources.data());
  }
  chn_settle(chain, false);
  if (chain.state == 0) C_mgqry_update(0);
}

}  // namespace

int32_t fked_endto(const ElemPtr* element, const double* reference, double* target, int32_t* side) {
  switch (C_mgqry_getgt(element)) {
    case ELEM_POINT:
      return 0;
    case ELEM_LINE:
      return fked_endtoln(element, reference, target, side);
    case ELEM_CIRCLE:
      return fked_endtoarc(element, reference, target, side);
    case ELEM_CURVE_15:
      return fked_endtocv(element, reference, target, side, C_mgqry_getsgt(element) & 0xFFFF);
    default:
      return 2;
  }
}

int32_t fked_corner(const ElemPtr* first, const double* first_reference, int32_t* first_side,
                    const ElemPtr* second, const double* second_reference, int32_t* second_side) {
  double x[2];
  if (!chn_cross(*first, *second, second_reference, second_reference, x)) {
    DLM_msg_pcmsg(kChnMsgFirst);
    return 2;
  }
  bool again = fked_endto(first, first_reference, x, first_side) == 1;
  if (!again) again = fked_endto(second, second_reference, x, second_side) != 0;
  if (again && chn_cross(*first, *second, first_reference, first_reference, x)) {
    fked_endto(first, first_reference, x, first_side);
    fked_endto(second, second_reference, x, second_side);
  }
  return 0;
}

int32_t fked_sameln(const ElemPtr* first, const ElemPtr* second) {
  int32_t a[kElemAttrWords] = {}, b[kElemAttrWords] = {};
  if (C_mgqry_retrvh(first, a) != 0 || C_mgqry_retrvh(second, b) != 0) return 0;
  if (a[0] != b[0] || C_mgqry_getdleng(first) != 10 || C_mgqry_getdleng(second) != 10) return 0;
  double p[3], q[3];
  if (C_mgqry_retrve(first, 3, 0, p) != 0 || C_mgqry_retrve(second, 3, 0, q) != 0) return 0;
  return p[0] == q[0] && p[1] == q[1] && p[2] == q[2] ? 1 : 0;
}

int32_t fked_chnsrc(int32_t kind, int32_t count, const ElemPtr* sources, const ElemPtr* copies) {
  if (kind == 1) {
    for (int32_t i = 0; i < count; ++i) {
      if (!fked::exists(sources[i]) || fked::pdelm(&sources[i]) != 0) continue;
      if (fked_derive(&sources[i], &copies[i]) != 0) return 1;
    }
    for (int32_t i = 0; i < count; ++i) {
      if (!fked::exists(sources[i]) || fked::pdelm(&sources[i]) != 0) continue;
      C_mgrpl_sho(3, &sources[i]);
    }
  } else if (kind == 2 || kind == 12) {
    for (int32_t i = 0; i < count; ++i) {
      if (!fked::exists(sources[i]) || (kind == 12 && fked::pdelm(&sources[i]) != 0)) continue;
      C_mgrpl_sho(2, &sources[i]);
    }
  }
  return 0;
}

int32_t fked_chain() {
  DLM_menu_setid(kChnSubMenu);
  g_chn_item = DLM_menu_query(1);
  C_mltmi_mitrvs(2, 0, 1);
  C_mgoper_sttrvs(1, 2, 3, 4, 0, 0, 0, 0, 0);
  Chain chain;
  for (;;) {
    const int32_t left[2] = {chain.count, kChnCapacity - chain.count};
    DLM_msg_pcmsgi(kChnMsgCount, 2, left);
    DLM_menu_enabled(chain.count >= 2 ? 1 : 0, kChnSubMenu, 2, 1);
    switch (fked_chnask(chain)) {
      case DLM_ATTN_PICK:
        fked_chnpick(chain);
        break;
      case DLM_ATTN_POSITION:
        fked_chnpos(chain);
        break;
      case DLM_ATTN_REPLY:
        fked_chnback(chain);
        break;
      case DLM_ATTN_MENU:
        if (fked_chnmenu(chain) != 0) {
          fked_chnend(chain);
          return 2;
        }
        break;
      case DLM_ATTN_END:
        fked_chnend(chain);
        return 1;
      default:
        break;
    }
    if (chain.state == 1) {
      if (g_chn_item >= 0 && g_chn_item <= 2)
        fked_chnsrc(12, chain.count, chain.sources.data(), chain.copies.data());
      fked_brtall(2, chain.count, chain.copies.data());
    }
  }
}
