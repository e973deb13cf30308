// Editing operation 2 of the curve editing command: new points inserted
// after a picked point mark, given by positions or picked point elements,
// and the curve rebuilt through the old and the new points.
#include <vector>

#include "draftfn/curves/curve_edit.h"
#include "draftfn/curves/curve_routines.h"
#include "draftfn/curves/curve_steps.h"

namespace {

namespace st = fkcv_steps;
namespace ed = fkcv_edit;

constexpr size_t kInMostNew = ed::kMaxPoints - 2;  // new points in one pass

// The new points back to their look: those made from positions off the
// display and erased, picked ones back to normal brightness.
void in_give_back(std::vector<ElemPtr>* list) {
  for (const ElemPtr& p : *list) {
    if (!st::valid(p)) break;
    if (C_mgqry_dspaid(&p) == 1) {
      st::show(st::kModeOff, p);
      int32_t status = 0;
      C_mgers_erasee(&p, &status);
    } else {
      C_disp_bright(1, &p);
    }
  }
  list->clear();
}

// The curve through the old points and, after point `after`, the new ones
// in the order given: 0 shown with its marks, 1 refused, 100 a store
// refused.
int32_t in_build(const ElemPtr& curve, const std::vector<double>& added, int32_t after, ElemPtr* made) {
  const int32_t n = ed::point_count(curve);
  const int32_t i = static_cast<int32_t>(added.size() / 2);
  if (n + i > ed::kMaxPoints) {
    DLM_msg_pcmsg(70);
    return 1;
  }
  std::vector<double> points;
  for (int32_t k = 1; k <= n; ++k) {
    double p[2] = {};
    if (C_mgqry_retrve(&curve, 2, 10 * k - 6, p) != 0) return 1;
    points.insert(points.end(), {p[0], p[1]});
    if (k == after) points.insert(points.end(), added.begin(), added.end());
  }
  double header[4] = {1, 0, 1, 1};
  C_mgqry_retrve(&curve, 4, 0, header);
  const int32_t r = fkcv_rebuild(&curve, points.data(), n + i, made);
  if (r != 0) {
    int32_t status = 0;
    if (st::valid(*made)) C_mgers_erasee(made, &status);
    *made = ElemPtr{0, 0};
    return r;
  }
  if (header[0] > after) header[0] += i;
  if (header[2] >= after) header[2] += i;
  C_mgrpl_replce(made, 4, 0, header);
  st::show(st::kModeOff, curve);
  const int32_t marked = fkcv_markers(2, made);
  if (marked == st::kStoreRefused) {
    int32_t status = 0;
    C_mgers_erasee(&curve, &status);
  }
  return marked;
}

}  // namespace

extern "C" int32_t fkcv_insert(ElemPtr* curve, int32_t* after, int32_t* attention) {
  DLM_msg_clrlin(ed::kMessageLine);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(8, 6, 4, 1, 0, 0, 0, 0, 0);
  DLM_msg_clrlin(3);
  int32_t result = 0;
  bool pending = false;
  std::vector<ElemPtr> list;
  DLM_msg_clrlin(2);
  for (;;) {
    const int32_t n = ed::point_count(*curve);
    const int32_t i = static_cast<int32_t>(list.size());
    if (!pending) {
      if (*after == 0) {
        DLM_msg_pcmsg(64);
      } else {
        const int32_t left = ed::kMaxPoints - n - i;
        DLM_msg_pcmsgi(i == 0 ? 82 : 65, 1, &left);
      }
      *attention = st::wait(11);
      DLM_msg_clrlin(ed::kMessageLine);
    }
    pending = false;
    const int32_t a = *attention;
    ElemPtr point{0, 0};
    if (a == DLM_ATTN_PICK) {
      const st::Pick pk = st::read_pick();
      if (ed::is_type(pk.sel, 15, 0)) {
        if (!st::valid(pk.sel)) continue;
        const int32_t message = ed::check_message(2, ed::check(2, pk.sel));
        if (message != 0) {
          DLM_msg_pcmsg(message);
          continue;
        }
        in_give_back(&list);
        *after = 0;
        fkcv_markers(1, curve);
        *curve = pk.sel;
        fkcv_markers(2, curve);
        continue;
      }
      if (ed::is_type(pk.sel, ed::kMarkType, ed::kMarkSub)) {
        const int32_t k = ed::mark_number(pk.sel);
        if (k == n) DLM_msg_pcmsg(81);
        if (k < 1 || k >= n) continue;
        if (*after != 0) {
          const ElemPtr before = ed::mark_element(*after);
          if (st::valid(before)) C_disp_bright(1, &before);
        }
        C_disp_bright(2, curve);
        *after = k;
        C_disp_bright(2, &pk.sel);
        continue;
      }
      if (*after == 0 || !ed::is_type(pk.sel, 1, 0) || !st::valid(pk.sel)) continue;
      point = pk.sel;
    } else if (a == DLM_ATTN_POSITION) {
      if (*after == 0) continue;  // no place for a point yet
    } else if (a == DLM_ATTN_REPLY && i >= 1 && static_cast<size_t>(i) <= kInMostNew) {
      fkcv_markers(1, curve);
      std::vector<double> added;
      for (const ElemPtr& p : list) {
        double xy[2] = {};
        C_mgqry_retrve(&p, 2, 0, xy);
        added.insert(added.end(), {xy[0], xy[1]});
      }
      in_give_back(&list);
      ElemPtr made{0, 0};
      const int32_t r = in_build(*curve, added, *after, &made);
      if (r == st::kStoreRefused) {
        result = r;
        break;
      }
      if (r != 0) {
        DLM_msg_pcmsg(11);
        *after = 0;
        st::show(st::kModeAgain, *curve);
        fkcv_markers(2, curve);
        DLM_msg_clrlin(2);
        continue;
      }
      fkcv_confirm(&made, curve, attention);
      if (*attention != DLM_ATTN_PICK) break;
      *after = 0;
      pending = true;
      continue;
    } else {
      in_give_back(&list);
      break;
    }
    // A new point after the chosen one, within the limits.
    if (n + i > ed::kMaxPoints - 1) {
      DLM_msg_pcmsg(70);
      continue;
    }
    if (n < 2) continue;
    if (point.elem == 0) {
      double at[2] = {};
      DLM_attn_ind(at);
      const int32_t header[kElemAttrWords] = {1};
      int32_t status = st::kStoreRefused;
      C_mgcrt_stoelt(header, 2, at, nullptr, &point, &status);
      if (status != 0) {
        in_give_back(&list);
        result = st::kStoreRefused;
        break;
      }
      st::show(st::kModeShow, point);
    }
    C_disp_bright(2, &point);
    list.push_back(point);
  }
  C_mgoper_rsttrv(2);
  return result;
}
