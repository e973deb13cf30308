// Item 2 of the construction family: the chamfer of two lines, placed by
// a length from the corner along the first line and an angle from the
// first line's direction.  Picked line by line with the values keyed
// after, or in chain mode, where every further line is chamfered at once
// with the one before it.
#include <cmath>
#include <cstring>
#include <initializer_list>

#include "draftfn/construction/construction_routines.h"

namespace {

constexpr double kChLengthLimit = 1.0e6;     // keyed lengths above it become kChLengthCap
constexpr double kChLengthCap = 1.0e6;
constexpr double kChValueBound = 1.0e-6;     // the smallest length and angle taken
constexpr double kChParallelLow = 1.0 - 1.0e-9;  // |n.m| strictly between: ch_parallel
constexpr double kChParallelHigh = 1.0 + 1.0e-9;
constexpr double kChAngleTol = 1.0e-6;       // the side test of the direction line
constexpr double kChGuide = 0.1;             // the guide line's offset
constexpr double kChTurn = 2.0 * M_PI;
constexpr int32_t kChChangeKind = 2;         // the change mark's kind: the geometry

bool ch_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

// Clearing the pointer after the erase lets the same element be passed again without harm: the
// second call sees element 0 and returns at once.
void ch_erase(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t st = 0;
  C_mgers_erasee(e, &st);
  *e = ElemPtr{0, 0};
}

// The angle brought into (0, 2 pi) without pi; false when it is refused.
bool ch_normalise(double* angle) {
  // Each pass shifts by one full turn and tests again, so -pi/2 becomes 3 pi/2, while 3 pi becomes
  // pi and is refused. A full turn of 2 pi comes down to 0 and is refused too. An angle still out
  // of range after 64 passes is given up.
  double a = *angle;
  for (int guard = 0; guard < 64; ++guard) {
    if (std::fabs(a) <= kChValueBound || std::fabs(std::fabs(a) - M_PI) <= kChValueBound) return false;
    if (a < kChValueBound) a += kChTurn;
    else if (a >= kChTurn) a -= kChTurn;
    else {
      *angle = a;
      return true;
    }
  }
  return false;
}

// Compares the unit normals in the first two words of each record. The absolute value also catches
// normals that point opposite ways, and 1 - 1e-9 corresponds to about 4.5e-5 radians between the
// lines. A line that cannot be read counts as parallel, so the caller refuses the pair.
bool ch_parallel(const ElemPtr& l1, const ElemPtr& l2) {
  double n[2], m[2];
  if (C_mgqry_retrve(&l1, 2, 0, n) != 0 || C_mgqry_retrve(&l2, 2, 0, m) != 0) return true;
  const double dot = std::fabs(n[0] * m[0] + n[1] * m[1]);
  return dot > kChParallelLow && dot < kChParallelHigh;
}

double ch_degrees(double radians) {
  double deg = 0.0;
  int32_t dms[3] = {};
  C_func1_angcnv(1, &radians, &deg, dms);
  return deg;
}

// Holds the helper elements of one construction, so that an early return from ch_chamfer_body
// still erases whatever was stored by then.
struct ChWork {
  ElemPtr guide, circle, direction;
  ~ChWork() {
    ch_erase(&guide);
    ch_erase(&circle);
    ch_erase(&direction);
  }
};

int32_t ch_store_work(int32_t type, int32_t n, const double* data, ElemPtr* out) {
  int32_t tmpl[kElemAttrWords] = {type};
  int32_t st = 0;
  C_mgcrt_stoelt(tmpl, n, data, nullptr, out, &st);
  return st;
}

// The crossing is asked for with both reference points of FKCNC2, so they must be set before the
// call.
bool ch_cross(const ElemPtr* a, const ElemPtr* b, double* out) {
  int32_t st = 1;
  C_intsc_point(a, b, FKCNC2.p1, FKCNC2.p2, out, &st);
  return st == 0;
}

// The geometry and cuts of one chamfer; the code of fkcn_chmbld.
int32_t ch_chamfer_body(const double* side, ElemPtr* first, ElemPtr* second, ElemPtr* chamfer, ElemPtr* corner,
                     ChWork* w) {
  // The length is scaled by the view: 5 keyed at a view scale of 2 is laid off as 10.
  const double length = std::fabs(FKCNCM.chamfer_length * fkcn_viewscale());
  double theta = FKCNCM.chamfer_angle;
  double l1[5];
  if (C_mgqry_retrve(first, 5, 0, l1) != 0) return 1;
  // fkcn_chmbld has left the side point in p2; copying it to p1 makes both reference points of the
  // crossings below the same.
  FKCNC2.p1[0] = FKCNC2.p2[0], FKCNC2.p1[1] = FKCNC2.p2[1];
  ElemPtr o1{}, o2{};
  double distance = kChGuide;
  int32_t st = 0;
  // The guide is the first line offset by 0.1 towards the side point. Where it meets the second
  // line, y, shows which way along that line the chamfer has to end.
  fkcn_offstep(&o1, &o2, 0, first, &distance, &w->guide, FKCNCM.pick1, &st);
  if (st == 1 || st == 2) return 1;
  if (st != 0) return 100;
  double x[2], y[2], a[2], b[2];
  if (!ch_cross(first, second, x) || !ch_cross(second, &w->guide, y)) return 1;
  // A circle of the chamfer length about the corner x meets the first line at a, the chamfer's
  // first end.
  const double circle[5] = {x[0], x[1], length, 0.0, kChTurn};
  if (ch_store_work(3, 5, circle, &w->circle) != 0) return 100;
  if (!ch_cross(&w->circle, first, a)) return 1;
  // The normal (n0, n1) gives the line the direction (n1, -n0), the sense in which its t values
  // grow; a normal of (0, 1) gives angle 0.
  const double phi1 = std::atan2(-l1[0], l1[1]);
  bool found = false;
  // The angle is tried as set, then mirrored. With the first line on the x axis, the second on the
  // y axis, the corner at the origin and a at (10, 0), 45 degrees meets the second line at (0,
  // -10). If the side point lies above, that is rejected, and -45 degrees gives (0, 10).
  for (int attempt = 0; attempt < 3 && !found; ++attempt) {
    if (attempt > 0) theta = -theta;
    double phi = phi1 + theta;
    if (phi < 0.0) phi += kChTurn;
    else if (phi >= kChTurn) phi -= kChTurn;
    const double n[2] = {-std::sin(phi), std::cos(phi)};
    // A long extent about A: the crossing may lie anywhere on its carrier.
    const double ta = n[1] * a[0] - n[0] * a[1], reach = 2.0 * length + kChLengthCap;
    const double line[5] = {n[0], n[1], n[0] * a[0] + n[1] * a[1], ta - reach, ta + reach};
    ch_erase(&w->direction);
    if (ch_store_work(2, 5, line, &w->direction) != 0) return 100;
    if (!ch_cross(&w->direction, second, b)) continue;
    // b is accepted when it lies on the same side of the corner as y. With x at (0, 0) and y at
    // (0, 0.1), b at (0, 10) gives a difference of 0 and b at (0, -10) gives pi. The second test
    // accepts equal directions whose angles fall on either side of the jump between -pi and pi.
    const double a1 = std::atan2(x[1] - y[1], x[0] - y[0]), a2 = std::atan2(x[1] - b[1], x[0] - b[0]);
    const double diff = std::fabs(a1 - a2);
    if (diff > kChAngleTol && std::fabs(kChTurn - diff) > kChAngleTol) continue;
    found = true;
  }
  if (!found) return 1;
  double record[5];
  int32_t lst = 1;
  C_geom_ptlpt(a, b, record, &lst);
  if (lst != 0) return 1;
  // Choice 4 cuts neither line, 3 leaves the first uncut and 2 the second; choice 1 cuts both.
  if (FKCNCM.trim_choice != 4) {
    FKCNC2.p1[0] = FKCNC2.p2[0] = side[0];
    FKCNC2.p1[1] = FKCNC2.p2[1] = side[1];
    int32_t k1 = 0, k2 = 0;
    // Both flags are taken before either cut, while the two lines still have their full extents.
    fkcn_keepside(0, first, second, x, &k1, &k2, &st);
    if (st == 1) return 1;
    if (st != 0) return 100;
    // The two kernels count in opposite senses: fkcn_keepside gives 1 for keeping the start part,
    // which fkcn_trimel expects as 0.
    k1 = 1 - k1, k2 = 1 - k2;
    if (FKCNCM.trim_choice != 3) {
      C_mgrpl_sho(2, first);
      if (fkcn_pdelm(first) != 1) {
        fkcn_trimel(4, first, 1, a, nullptr, nullptr, FKCNCM.segment1, &k1, FKCNCM.pick1, &st);
        if (st != 0) return 1;
      }
    }
    if (FKCNCM.trim_choice != 2) {
      C_mgrpl_sho(2, second);
      if (fkcn_pdelm(second) != 1) {
        fkcn_trimel(4, second, 1, b, nullptr, nullptr, FKCNCM.segment2, &k2, FKCNCM.pick2, &st);
        if (st != 0) return 1;
      }
    }
  }
  // The work elements go; the cuts stay.
  ch_erase(&w->guide);
  ch_erase(&w->circle);
  ch_erase(&w->direction);
  C_disp_bright(1, first);
  C_disp_bright(1, second);
  int32_t tmpl[kElemAttrWords] = {2, 0, 1};
  C_mgcrt_stoelm(tmpl, 5, record, nullptr, chamfer, &st);
  if (st != 0) return 100;
  if (fkcn_inhatr(first, second, chamfer) != 0) return 100;
  int32_t ptmpl[kElemAttrWords] = {1, 0, 1};
  C_mgcrt_stoelm(ptmpl, 2, x, nullptr, corner, &st);
  if (st != 0) return 100;
  C_mgrpl_chgmrk(1, first, kChChangeKind);
  C_mgrpl_chgmrk(1, second, kChChangeKind);
  for (const ElemPtr* e : std::initializer_list<const ElemPtr*>{first, second, corner, chamfer})
    C_mgrpl_sho(1, e);
  return 0;
}

}  // namespace

int32_t fkcn_chmbld(const double* side, ElemPtr* first, ElemPtr* second, ElemPtr* chamfer, ElemPtr* corner) {
  // The side point goes into p2 first, because the offset of the guide line and the crossings are
  // steered by it.
  FKCNC2.p2[0] = side[0], FKCNC2.p2[1] = side[1];
  double l1[5], l2[5];
  // The records are read before anything changes; their words 3 and 4 are the extents written back
  // after a failure.
  if (C_mgqry_retrve(first, 5, 0, l1) != 0 || C_mgqry_retrve(second, 5, 0, l2) != 0) return 1;
  fkcn_rmvhdinf(first);
  fkcn_rmvhdinf(second);
  int32_t code = 0;
  {
    // The inner block ends before the failure handling, so the helper elements are already erased
    // when the lines are restored.
    ChWork w{};
    code = ch_chamfer_body(side, first, second, chamfer, corner, &w);
  }
  if (code == 0) return 0;
  // Every failure gives both lines their extents back.
  if (code == 100) DLM_msg_clrlin(2);
  C_mgqry_update(0);
  const double* saved[2] = {l1, l2};
  ElemPtr* lines[2] = {first, second};
  for (int i = 0; i < 2; ++i) {
    C_mgrpl_sho(2, lines[i]);
    C_mgrpl_replce(lines[i], 2, 3, saved[i] + 3);
    C_disp_bright(1, lines[i]);
  }
  *chamfer = ElemPtr{0, 0};
  *corner = ElemPtr{0, 0};
  return code;
}

void fkcn_chamfer(int32_t* result) {
  ElemPtr l1{}, l2{}, ch{}, pt{};
  FKCNCM.trim_choice = 1;
  // K is 1 in chain mode. A is 0 with no chamfer pending, 1 with one shown, 2 with one taken back.
  // B counts the picked lines, and C is 0 while the length is awaited, 1 while the angle is, 2
  // once both are set.
  int32_t K = 0, A = 0, B = 0, C = 0;
  double pick1[2] = {}, pick2[2] = {};
  // picked holds the line records as read at the pick, for undo; after holds them as cut, for redo
  // and for the next link of a chain.
  double picked[2][5] = {}, after[2][5] = {};
  const double scale = fkcn_viewscale();
  // The command narrows the traversal to lines; leaving puts it back.
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(2, 0, 0, 0, 0, 0, 0, 0, 0);
  DLM_msg_clrlin(3);
  DLM_menu_setid(3);
  auto both_off = [&] {
    if (l1.elem) C_disp_bright(1, &l1);
    if (l2.elem) C_disp_bright(1, &l2);
  };
  auto unmark_changed = [&] {
    for (const ElemPtr* e : std::initializer_list<const ElemPtr*>{&l1, &l2, &ch}) C_mgrpl_chgmrk(0, e, kChChangeKind);
  };
  auto read_menu = [&] {
    DLM_menu_setid(3);
    const int32_t item = DLM_menu_query(1);
    if (item > 0) FKCNCM.trim_choice = item;
  };
  auto write_picked = [&](const ElemPtr& e, const double* d) { C_mgrpl_replce(&e, 5, 0, d); };
  for (;;) {
    // The prompt and the answers it admits.
    double shown[2] = {FKCNCM.chamfer_length, ch_degrees(FKCNCM.chamfer_angle)};
    // The mask adds up what the prompt admits: 1 a pick, 2 a position, 4 keyed values, 8 a reply.
    // So 9 takes a pick or a reply, and 13 all but a position.
    int32_t mask = 0;
    if (K) DLM_msg_pcmsg(50);
    if (K && A == 0 && B == 0) {
      DLM_msg_pcmsg(14), mask = 1;
    } else if (K && A == 0 && C == 0) {
      DLM_msg_pcmsgd(34, 1, &shown[0]), read_menu(), mask = 12;
    } else if (K && A == 0 && C == 1) {
      DLM_msg_pcmsgd(35, 1, &shown[1]), DLM_msg_pcmsgd(32, 1, &shown[0]), mask = 12;
    } else if (K && A == 0) {
      DLM_msg_pcmsgd(49, 2, shown), mask = 5;
    } else if (K) {
      DLM_msg_pcmsgd(52, 2, shown), mask = 13;
    } else if (A == 0 && B == 0) {
      DLM_msg_pcmsg(48), mask = 9;
    } else if (A == 0 && B == 1) {
      DLM_msg_pcmsg(15), mask = 1;
    } else if (A == 0 && C == 0) {
      DLM_msg_pcmsgd(34, 1, &shown[0]), mask = 12;
    } else if (A == 0 && C == 1) {
      DLM_msg_pcmsgd(35, 1, &shown[1]), DLM_msg_pcmsgd(32, 1, &shown[0]), mask = 12;
    } else if (A == 0) {
      DLM_msg_pcmsg(41), DLM_msg_pcmsgd(33, 1, &shown[1]), read_menu(), mask = 2;
    } else if (A == 1) {
      DLM_msg_pcmsg(42), mask = 9;
    } else {
      DLM_msg_pcmsg(43), mask = 3;
    }
    // Taken before the wait, since a reply may undo the cuts next and a redo needs these extents.
    if (A == 1) {
      C_mgqry_retrve(&l1, 5, 0, after[0]);
      C_mgqry_retrve(&l2, 5, 0, after[1]);
    }
    int32_t code = 0;
    DLM_attn_attn(mask + 0x1000000, &code);
    DLM_msg_clrlin(3);
    // A pick, a position or the end settles the pending chamfer: 0 when it was taken back, 1 when
    // it is shown. A reply must leave it open because it switches between the two, and the menu
    // branch settles it itself when the command is left.
    if (code != DLM_ATTN_KEYIN && code != DLM_ATTN_REPLY && code != DLM_ATTN_MENU) {
      if (A == 2) C_mgqry_update(0);
      else if (A == 1) C_mgqry_update(1);
    }
    if (code == DLM_ATTN_PICK) {
      ElemPtr e{};
      int32_t tt[2] = {0, 0};
      double pos[2] = {0, 0};
      if (DLM_attn_select(&e, tt, nullptr, nullptr, pos) != 2) continue;
      // Outside chain mode a finished chamfer has already set B to 0, so this pick becomes the
      // first line of a new one.
      if (!K) A = 0;
      if (B == 0) {
        l1 = e, pick1[0] = pos[0], pick1[1] = pos[1];
        C_disp_bright(2, &l1);
        C_mgqry_retrve(&l1, 5, 0, picked[0]);
        B = 1;
      } else if (K) {
        // After a chamfer the chain goes on from its second line; after an undo, or before the
        // first chamfer, it still stands on l1.
        const ElemPtr prev = A == 1 ? l2 : l1;
        if (ch_same(e, prev) || ch_parallel(prev, e)) {
          // The refused pick still moves the chain on: the cut second line becomes the first, and
          // its cut record becomes the one a later undo returns to.
          if (A == 1) {
            l1 = l2, pick1[0] = pick2[0], pick1[1] = pick2[1];
            std::memcpy(picked[0], after[1], sizeof picked[0]);
            write_picked(l1, picked[0]);
          }
          A = 0, B = 1, C = 2;
          DLM_msg_pcmsg(7);
          continue;
        }
        if (A == 1) {
          C_disp_bright(1, &l2);
          l1 = l2, pick1[0] = pick2[0], pick1[1] = pick2[1];
          std::memcpy(picked[0], after[1], sizeof picked[0]);
        }
        l2 = e, pick2[0] = pos[0], pick2[1] = pos[1];
        C_disp_bright(2, &l2);
        C_mgqry_retrve(&l2, 5, 0, picked[1]);
        int32_t d1 = 0, d2 = 0, st = 0;
        // No position is asked for in chain mode; a point just inside the corner, worked out from
        // the two picks, serves as the side point.
        fkcn_inpoint(1, &l1, &l2, pick1, pick2, FKCNC2.p2, &d1, &d2, &st);
        if (st == 3) {
          both_off();
          A = B = C = 0;
          continue;
        }
        if (st != 0) {
          C_disp_bright(1, &l2);
          l1 = prev;
          C_disp_bright(2, &l1);
          DLM_msg_pcmsg(19);
          A = 0, B = 1, C = 2;
          continue;
        }
        const double side[2] = {FKCNC2.p2[0], FKCNC2.p2[1]};
        const int32_t r = fkcn_chmbld(side, &l1, &l2, &ch, &pt);
        // A failed store drops both lines and starts the chain afresh. Any other failure keeps the
        // previous line and both values, so just another second line is needed.
        if (r == 100) {
          both_off();
          A = B = C = 0;
        } else if (r != 0) {
          l1 = prev;
          DLM_msg_pcmsg(19);
          C_disp_bright(2, &l1);
          A = 0, B = 1, C = 2;
        } else {
          C_disp_bright(2, &l2);
          A = 1, B = 1, C = 2;
        }
      } else if (ch_same(e, l1)) {
        DLM_msg_pcmsg(7);
      } else if (ch_parallel(l1, e)) {
        DLM_msg_pcmsg(7);
      } else {
        l2 = e, pick2[0] = pos[0], pick2[1] = pos[1];
        C_mgqry_retrve(&l2, 5, 0, picked[1]);
        C_disp_bright(2, &l2);
        B = 2;
      }
    } else if (code == DLM_ATTN_POSITION) {
      DLM_attn_ind(FKCNC2.p2);
      const double side[2] = {FKCNC2.p2[0], FKCNC2.p2[1]};
      const int32_t r = fkcn_chmbld(side, &l1, &l2, &ch, &pt);
      if (r == 0) {
        C_mgqry_retrve(&l1, 5, 0, after[0]);
        C_mgqry_retrve(&l2, 5, 0, after[1]);
        // B and C go back to 0 so that the next pick starts a new chamfer, while A = 1 lets a
        // reply undo this one.
        A = 1, B = 0, C = 0;
      } else {
        if (r != 100) DLM_msg_pcmsg(19);
        A = B = C = 0;
      }
    } else if (code == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      if (C == 0) {
        double v = 0.0;
        DLM_attn_keydbl(1, &keyed, &v);
        // The sign is dropped and the length capped at 1e6. Below 1e-6 nothing is stored and C
        // stays 0, so the same prompt returns.
        v = std::fabs(v);
        if (v > kChLengthLimit) v = kChLengthCap;
        if (v >= kChValueBound) FKCNCM.chamfer_length = v, C = 1;
      } else if (C == 1) {
        double rad = 0.0, deg = 0.0;
        int32_t dms[3] = {};
        if (DLM_attn_keyang(&rad, &deg, dms) == 0 && ch_normalise(&rad)) FKCNCM.chamfer_angle = rad, C = 2;
      } else {
        double v[2] = {shown[0], shown[1]};
        DLM_attn_keydbl(2, &keyed, v);
        v[0] = std::fabs(v[0]);
        if (v[0] > kChLengthLimit) v[0] = kChLengthCap;
        if (v[0] > kChValueBound) FKCNCM.chamfer_length = v[0];
        // The angle is keyed in degrees here and its sign is dropped: -45 becomes 45, or about
        // 0.785 radians. A refused angle, such as 180, leaves the old one standing.
        double rad = std::fabs(v[1]) * M_PI / 180.0;
        if (ch_normalise(&rad)) FKCNCM.chamfer_angle = rad;
        B = 1;
      }
    } else if (code == DLM_ATTN_REPLY) {
      if (A == 1) {
        // Undo: the chamfer off the screen, the lines as picked.
        for (const ElemPtr* e : std::initializer_list<const ElemPtr*>{&ch, &pt, &l1, &l2}) C_mgrpl_sho(2, e);
        unmark_changed();
        write_picked(l1, picked[0]);
        write_picked(l2, picked[1]);
        C_mgrpl_sho(1, &l1);
        C_mgrpl_sho(1, &l2);
        // In single mode the undo is settled at once; in chain mode it stays open, because a
        // further reply brings the chamfer back.
        if (!K) {
          C_mgqry_update(0);
        } else {
          C_disp_bright(2, &l1);
          C_disp_bright(1, &l2);
        }
        A = 2;
      } else if (K && A == 2) {
        // Redo: the lines cut again, the chamfer shown.
        C_mgrpl_sho(2, &l1);
        C_mgrpl_sho(2, &l2);
        C_mgrpl_sho(1, &ch);
        C_mgrpl_sho(1, &pt);
        unmark_changed();
        C_mgrpl_replce(&l1, 2, 3, after[0] + 3);
        C_mgrpl_replce(&l2, 2, 3, after[1] + 3);
        C_mgrpl_sho(1, &l1);
        C_mgrpl_sho(1, &l2);
        C_disp_bright(2, &l2);
        C_disp_bright(1, &l1);
        A = 1;
      } else {
        // A reply before any line is picked turns chain mode on, and the same reply goes on to
        // accept the offered length. With 5 on offer, C becomes 1 and the angle is asked for right
        // after the first line.
        if (B == 0 && C == 0) K = 1;
        if (C == 0) {
          // The length must reach 1e-6 both as stored and at the view's scale. In the first run
          // the saved values are zero, so a reply cannot accept them and a length has to be keyed.
          if (FKCNCM.chamfer_length >= kChValueBound &&
              std::fabs(FKCNCM.chamfer_length * scale) >= kChValueBound)
            C = 1;
        } else if (C == 1) {
          double a = FKCNCM.chamfer_angle;
          if (ch_normalise(&a)) FKCNCM.chamfer_angle = a, C = 2;
        }
      }
    } else if (code == DLM_ATTN_MENU) {
      int32_t g = -1, it = -1;
      DLM_attn_mnuslt(&g, &it);
      // A group still at -1 leaves the command; group 1 changes which lines are cut and the loop
      // goes on in the same state.
      if (g == -1) {
        *result = DLM_ATTN_MENU;
        both_off();
        if (A == 2) C_mgqry_update(0);
        else if (A == 1) C_mgqry_update(1);
        C_mgoper_rsttrv(2);
        return;
      }
      if (g == 1) FKCNCM.trim_choice = it;
    } else if (code == DLM_ATTN_END) {
      *result = DLM_ATTN_END;
      // The pending chamfer needs no settling here, as the end already passed through the step
      // after the wait.
      both_off();
      C_mgoper_rsttrv(2);
      return;
    }
  }
}
