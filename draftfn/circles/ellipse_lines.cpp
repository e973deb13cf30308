// The ellipses of item 2 built from lines: the one inscribed in four
// picked lines, and the one from a centre and the ends of two conjugate
// semi-diameters (the second end indicated, or on a picked line).  Both
// store the ellipse and wait for it to be kept or taken back.
#include <cmath>
#include <utility>

#include "draftfn/circles/circle_steps.h"
#include "draftfn/circles/ellipse_kernels.h"
#include "platform/fnlib2/fnlib2.h"

namespace fkci_steps {
namespace lines __attribute__((visibility("hidden"))) {

constexpr int32_t kModelFull = 0x200000;

// The record of semi-axes a and b, a along the angle.
EllipseRecord record(const double* centre, double a, double b, double angle) {
  const double unit[2] = {std::cos(angle), std::sin(angle)};
  return ellipse_record(centre, a, b, unit);
}

// Stores and draws the ellipse, then waits for it to be kept: the
// attention that ended the wait, 0 after a display refresh.
int32_t store_and_wait(const EllipseRecord& e, int32_t full_line) {
  int32_t header[kElemAttrWords] = {15, 1, 1};
  int32_t st = kStoreFull;
  ElemPtr made{};
  C_mgcrt_stoell(header, &e, &made, &st);
  if (st == kStoreFull) {
    DLM_msg_clrlin(full_line);
    int32_t a = 0;
    DLM_attn_attn(kModelFull, &a);
    return a;
  }
  if (drawn(made) == 0) {
    C_ovut2_redraw();
    return 0;
  }
  return fkci_ellnext(made, 27);
}

// One more line of the four: 0 with it and its direction, or the
// attention that stopped the picking (the lit lines back to normal).
int32_t next_line(int32_t message, ElemPtr* lines, int32_t lit, int32_t at, double* direction) {
  for (;;) {
    DLM_msg_pcmsg(message);
    const int32_t a = wait(1);
    DLM_msg_clrlin(3);
    if (a != DLM_ATTN_PICK) {
      fkci_unhilit(lit, lines[0], lines[1], lines[2]);
      return a;
    }
    const fkcv_steps::Pick p = fkcv_steps::read_pick();
    double line[5];
    if (p.type != 2 || C_mgqry_retrve(&p.sel, 5, 0, line) != 0) continue;
    lines[at] = p.sel;
    fkci_linedir(line, direction);
    return 0;
  }
}

}  // namespace lines
}  // namespace fkci_steps

void fkci_unhilit(int32_t count, const ElemPtr& e1, const ElemPtr& e2, const ElemPtr& e3) {
  const ElemPtr* e[3] = {&e1, &e2, &e3};
  for (int32_t i = 0; i < count && i < 3; ++i) C_disp_bright(1, e[i]);
}

int32_t fkci_ellnext(const ElemPtr& ellipse, int32_t message) {
  using namespace fkci_steps;
  int32_t state = 1;
  DLM_msg_pcmsg(message);
  int32_t a = wait(15);
  while (a == DLM_ATTN_REPLY) {
    state = state == 1 ? 2 : 1;
    C_disp_bright(state, &ellipse);
    a = wait(15);
  }
  C_mgqry_update(state == 1 ? 1 : 0);
  return a;
}

int32_t fkci_ell4lin(const ElemPtr& first) {
  using namespace fkci_steps;
  using namespace fkci_steps::lines;
  ElemPtr l[4] = {first, {}, {}, {}};
  double d[4][2], rec[5];
  C_disp_bright(2, &first);
  C_mgqry_retrve(&first, 5, 0, rec);
  fkci_linedir(rec, d[0]);
  int32_t r = next_line(62, l, 1, 1, d[1]);
  if (r != 0) return r;
  C_disp_bright(2, &l[1]);
  const int32_t par12 = fkci_parchk(d[0], d[1]);
  int32_t par23 = 0;
  for (;;) {
    r = next_line(63, l, 2, 2, d[2]);
    if (r != 0) return r;
    const int32_t par13 = fkci_parchk(d[0], d[2]);
    par23 = fkci_parchk(d[1], d[2]);
    if (par12 && par13) {
      DLM_msg_pcmsg(65);
    } else if (!par12 && !par13 && !par23) {
      DLM_msg_pcmsg(66);
    } else {
      break;
    }
  }
  C_disp_bright(2, &l[2]);
  for (;;) {
    r = next_line(64, l, 3, 3, d[3]);
    if (r != 0) return r;
    const bool par34 = fkci_parchk(d[2], d[3]) != 0;
    if (par12 && par34) {
      std::swap(l[1], l[2]);
      break;
    }
    if (!par12 && (fkci_parchk(d[0], d[3]) || fkci_parchk(d[1], d[3])) && !par34) {
      if (par23) {
        C_disp_bright(1, &l[2]);
        std::swap(l[2], l[3]);
      }
      break;
    }
    DLM_msg_pcmsg(67);
  }
  fkci_unhilit(3, l[0], l[1], l[2]);
  double rec4[4][5], centre[2], a = 0.0, b = 0.0, angle = 0.0;
  for (int i = 0; i < 4; ++i) C_mgqry_retrve(&l[i], 5, 0, rec4[i]);
  if (fkci_parell(rec4[0], rec4[1], rec4[2], rec4[3], centre, &a, &b, &angle) != 0) {
    DLM_msg_pcmsg(16);
    return -1;
  }
  return store_and_wait(record(centre, a, b, angle), 2);
}

int32_t fkci_ellconj(int32_t mode, const double* centre, const double* end, const double* line) {
  using namespace fkci_steps;
  using namespace fkci_steps::lines;
  double a = 0.0, b = 0.0, angle = 0.0;
  for (;;) {
    DLM_msg_pcmsg(mode == 1 ? 80 : 79);
    const int32_t attention = wait(mode == 1 ? 1 : 7);
    DLM_msg_clrlin(3);
    double at[2] = {}, value = 0.0;
    int32_t status = FKUT_POS_NOTHING;
    C_fkut_attnpos(0, attention, at, &value, &status);
    if (status == FKUT_POS_POINT && mode == 0) {
      if (fkci_conjax(centre, end, at, &a, &b, &angle) != 0) {
        DLM_msg_pcmsg(16);
        return -1;
      }
      break;
    }
    if (status == FKUT_POS_PICK) {
      const fkcv_steps::Pick p = fkcv_steps::read_pick();
      double picked[5];
      if (mode != 1 || p.type != 2 || C_mgqry_retrve(&p.sel, 5, 0, picked) != 0) continue;
      if (fkci_ctr2lin(centre, picked, line, &a, &b, &angle) != 0) {
        DLM_msg_pcmsg(16);
        return -1;
      }
      break;
    }
    if (status != FKUT_POS_POINT) return status;
  }
  return store_and_wait(record(centre, a, b, angle), 10);
}
