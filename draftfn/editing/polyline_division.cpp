// Item 2 of element editing on a polyline: two new polylines stored from
// its vertices with one display pixel's model length on each side of the
// point, shown in its place until the operator accepts them (the polyline
// then deleted), moves the division or toggles back to the undivided
// polyline (the pieces then deleted).
#include "draftfn/editing/editing_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/extended_attributes.h"
#include "platform/ssrlib/ssrlib.h"

#include <vector>

namespace {

constexpr int32_t kDplMaskAll = 11;
constexpr int32_t kDplMsgNext = 9;

struct DplPieces {
  ElemPtr polyline{0, 0};
  ElemPtr piece[2] = {{0, 0}, {0, 0}};

  // The pieces made so far deleted, their marks cleared first, and the
  // polyline shown again.
  int32_t drop(int32_t result) {
    for (ElemPtr& p : piece) {
      if (p.elem == 0) continue;
      C_disp_bright(1, &p);
      int32_t status = 0;
      C_mgers_erasee(&p, &status);
      p = ElemPtr{0, 0};
    }
    C_mgrpl_sho(1, &polyline);
    return result;
  }
};

void dpl_screen(const ElemPtr& e, int32_t flag) {
  int32_t status = 0;
  SSR_ssr_ssr(5, flag, &e, &status);
}

// A piece of vertices first to last (1-based) with the polyline's record
// and application data; false when it could not be made whole.  The
// caller writes the extended attribute.
bool dpl_piece(const ElemPtr& polyline, int32_t first, int32_t last, ElemPtr* piece) {
  const int32_t count = last - first + 1;
  std::vector<double> row(static_cast<size_t>(2 * count + 1));
  row[0] = count;
  if (C_mgqry_retrve(&polyline, 2 * count, 2 * first - 1, row.data() + 1) != 0) return false;
  int32_t record[kElemAttrWords] = {};
  C_mgqry_retrvh(&polyline, record);
  record[4] = 0;
  int32_t status = 1;
  C_mgcrt_stoelm(record, static_cast<int32_t>(row.size()), row.data(), nullptr, piece, &status);
  if (status != 0) {
    *piece = ElemPtr{0, 0};
    return false;
  }
  if (C_mgrpl_cpyadta(&polyline, piece) != 0 || fked_derive(&polyline, piece) != 0) return false;
  C_mgrpl_replch(piece, record);
  return true;
}

// The pieces' ends at the parameters low and high of the divided segment:
// the last vertex of the first piece, the first vertex of the second.
void dpl_ends(const DplPieces& d, double low, double high) {
  int32_t k = 0, status = 0;
  double line[5], p[2] = {0.0, 0.0};
  C_mgqry_plseg(2, &d.piece[0], p, &k, line, &status);
  if (C_mgqry_plseg(3, &d.piece[0], p, &k, line, &status) == 0) {
    fked::line_point(line, low, p);
    C_mgrpl_replce(&d.piece[0], 2, 2 * k + 1, p);
  }
  k = 1;
  if (C_mgqry_plseg(3, &d.piece[1], p, &k, line, &status) == 0) {
    fked::line_point(line, high, p);
    C_mgrpl_replce(&d.piece[1], 2, 1, p);
  }
}

}  // namespace

int32_t fked_divpl(const ElemPtr* polyline, double* point, int32_t* attention, ElemPtr* first, ElemPtr* second) {
  const double g = SSR_qval_MMPixel();
  *first = *second = ElemPtr{0, 0};
  DplPieces d;
  d.polyline = *polyline;
  int32_t k = 0, status = 0;
  double segment[5], foot[2];
  C_mgqry_plseg(1, polyline, point, &k, segment, &status);
  if (status == 2 || k < 1) return 1;
  C_intsc_ptxln(point, segment, foot);
  C_mgrpl_sho(2, polyline);
  double n = 0.0;
  if (C_mgqry_retrve(polyline, 1, 0, &n) != 0) return d.drop(70);
  if (!dpl_piece(*polyline, 1, k + 1, &d.piece[0])) return d.drop(70);
  // Both pieces carry the polyline's extended attribute; one that cannot
  // be read ends the division as any other failure does.
  int32_t extended[kExtendedAttributeWords] = {};
  if (C_mgqry_rdexat(polyline, extended, &status) != 0 || C_mgrpl_wrexat(&d.piece[0], extended, &status) != 0)
    return d.drop(70);
  if (!dpl_piece(*polyline, k, static_cast<int32_t>(n), &d.piece[1]) ||
      C_mgrpl_wrexat(&d.piece[1], extended, &status) != 0)
    return d.drop(70);
  double u = fked::line_param(segment, foot);
  if (segment[3] > u - g || segment[4] < u + g) return d.drop(1);
  dpl_ends(d, u - g, u + g);
  if (FKMODE.no_display == 1) {
    *first = d.piece[0];
    *second = d.piece[1];
    C_disp_bright(1, polyline);
    C_mgers_erasee(polyline, &status);
    for (const ElemPtr& p : d.piece) C_mgrpl_sho(1, &p);
    return 0;
  }
  for (const ElemPtr& p : d.piece) C_disp_bright(2, &p);
  bool shown = true;
  int32_t result = 0;
  for (bool waiting = true; waiting;) {
    DLM_msg_pcmsg(kDplMsgNext);
    DLM_msg_pcmsg(fked::kMsgStepBack);
    DLM_attn_attn(kDplMaskAll, attention);
    DLM_msg_clrlin(3);
    switch (*attention) {
      case DLM_ATTN_PICK:
        result = 0;
        waiting = false;
        break;
      case DLM_ATTN_POSITION: {
        if (shown) {
          for (const ElemPtr& p : d.piece) dpl_screen(p, 1);
        } else {
          C_mgrpl_sho(2, polyline);
        }
        DLM_attn_ind(point);
        C_intsc_ptxln(point, segment, foot);
        u = fked::line_param(segment, foot);
        if (!(u - g > segment[3] && u + g < segment[4])) {
          if (shown) {
            for (const ElemPtr& p : d.piece) dpl_screen(p, 0);
          } else {
            C_mgrpl_sho(1, polyline);
          }
          DLM_msg_pcmsg(fked::kMsgRefusedJoin);
          break;
        }
        dpl_ends(d, u - g, u + g);
        for (const ElemPtr& p : d.piece) {
          C_mgrpl_sho(1, &p);
          dpl_screen(p, 0);
          C_disp_bright(2, &p);
        }
        shown = true;
        break;
      }
      case DLM_ATTN_REPLY:
        if (shown) {
          for (const ElemPtr& p : d.piece) C_mgrpl_sho(2, &p);
          C_mgrpl_sho(1, polyline);
          C_disp_bright(2, polyline);
        } else {
          C_mgrpl_sho(2, polyline);
          for (const ElemPtr& p : d.piece) C_mgrpl_sho(1, &p);
        }
        shown = !shown;
        break;
      case DLM_ATTN_MENU:
        result = 80;
        waiting = false;
        break;
      case DLM_ATTN_END:
        result = 90;
        waiting = false;
        break;
      default:
        break;
    }
  }
  if (shown) {
    for (const ElemPtr& p : d.piece) C_disp_bright(1, &p);
    C_disp_bright(1, polyline);
    C_mgers_erasee(polyline, &status);
    C_mgqry_update(1);
  } else {
    C_disp_bright(1, polyline);
    d.drop(0);
  }
  return result;
}
