// Block 17, texts: the sample window (pop-up 58), opened from the parameter
// window's look-taking mode.  It shows a sample drawing of texts chosen by
// the drawing scale; the operator picks a sample text and takes its look
// into the settings.
#include <cmath>
#include <cstring>
#include <string>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

constexpr int32_t kSmpWindow = 58;
constexpr int32_t kSmpArea = 1;
constexpr int32_t kSmpTake = 2, kSmpFit = 4, kSmpClose = 5, kSmpFull = 6, kSmpFitAgain = 14;
constexpr int32_t kSmpMsgShown = 440;
constexpr int32_t kSmpNotOpened = 304;
// The drawing scales the samples are made for; a scale near the last is
// taken as it, one of no class gets the first sample rescaled.
constexpr double kSmpClass[5] = {1.0, 2.0, 5.0, 10.0, 20.0};
constexpr double kSmpClassTol = 1e-6;
// The sample drawing's name: base, class text, ending, at most 20
// characters.
constexpr const char* kSmpBase = "TXSAMPLE";
constexpr const char* kSmpClassText[5] = {"1", "2", "5", "10", "20"};
constexpr const char* kSmpEnding = ".DWG";
constexpr size_t kSmpNameMax = 20;
// The fitted view leaves this share of the drawing's size free round it.
constexpr double kSmpMargin = 1.1;
constexpr int32_t kSmpFullWidth = 1000, kSmpFullHeight = 860;

// Fits the area's view to the drawing's limits (record words 2 to 9).
void smp_fit(const int32_t* record) {
  double lo[2], hi[2];
  std::memcpy(lo, record + 2, sizeof lo);
  std::memcpy(hi, record + 6, sizeof hi);
  int32_t x = 0, y = 0, w = 0, h = 0;
  DLM_pop_GetObjectSize(kSmpWindow, kSmpArea, &x, &y, &w, &h);
  double parms[4] = {};
  DLM_pop_GetDrawParms(kSmpWindow, kSmpArea, parms);
  if (DLM_pop_GetWindowAllParm(w, h, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (hi[0] - lo[0]) * kSmpMargin,
                               (hi[1] - lo[1]) * kSmpMargin, parms[2], 1.0, parms) == 0)
    DLM_pop_SetDrawParms(kSmpWindow, kSmpArea, parms);
}

// The text a pick in the area chose: a plain text, or the text member of a
// compound text of sub-kind 1 to 4; 0/0 for anything else.  The owner is
// the compound text (the text itself for a plain one).
ElemPtr smp_picked(int32_t sample, ElemPtr* owner) {
  const int32_t current = MD.current_instance;
  C_mltmi_micrnt(sample);
  ElemPtr e{0, 0}, m{0, 0};
  int32_t t[2] = {0, 0}, mt[2] = {0, 0};
  double at[2];
  DLM_attn_select(&e, t, &m, mt, at);
  C_mltmi_micrnt(current);
  *owner = e;
  if (t[0] == ELEM_TEXT) return e;
  if (t[0] == ELEM_COMPOUND_TEXT && (t[1] & 0xFFFF) >= 1 && (t[1] & 0xFFFF) <= 4 && mt[0] == ELEM_TEXT) return m;
  return ElemPtr{0, 0};
}

void smp_bright(int32_t sample, int32_t mode, const ElemPtr& e) {
  if (e.elem == 0) return;
  const int32_t current = MD.current_instance;
  C_mltmi_micrnt(sample);
  C_disp_bright(mode, &e);
  C_mltmi_micrnt(current);
}

}  // namespace

int32_t fktx_samplewin(int32_t module, int32_t* zoomed, int32_t* place) {
  // The sample window's drawing area becomes the drawing target: the
  // dialog manager's state is saved first and put back on every way out.
  DLM_ulib_SaveState();
  DLM_pop_StackWindow(kSmpWindow, 1);
  if (DLM_pop_MakeWindow(kSmpWindow) != 0) {
    DLM_ulib_RestoreState();
    return 1;
  }
  // The class of the drawing scale names the sample.
  double scale = 1.0;
  if (C_meqry_dwgscl(&scale) != 0) scale = kSmpClass[0];
  int32_t cls = 0;
  bool rescale = true;
  for (int32_t i = 0; i < 4; ++i)
    if (scale == kSmpClass[i]) cls = i, rescale = false;
  if (rescale && std::fabs(scale - kSmpClass[4]) <= kSmpClassTol) cls = 4, rescale = false;
  std::string name = std::string(kSmpBase) + kSmpClassText[cls] + kSmpEnding;
  if (name.size() > kSmpNameMax) name.resize(kSmpNameMax);
  int32_t record[kSampleRecordBytes / 4] = {};
  if (C_dwgut_smpdraw(32, 0x3025F, 2, kSmpWindow, kSmpArea, 0, 1, FKPATH.drive, name.c_str(), record) != 0) {
    DLM_pop_CloseWindow(kSmpWindow);
    DLM_ulib_RestoreState();
    return kSmpNotOpened;
  }
  const int32_t sample = record[0];
  if (place[2] > 0 && place[3] > 0) DLM_pop_SetObjectSize(kSmpWindow, 0, place[0], place[1], place[2], place[3]);
  if (!*zoomed) smp_fit(record);
  DLM_pop_SetButtonFlag(kSmpWindow, *zoomed ? kSmpFull : kSmpFit, 1);
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 1);
  DLM_pop_DisplayWindow(kSmpWindow);
  DLM_msg_pcmsg(kSmpMsgShown);
  ElemPtr chosen{0, 0}, owner{0, 0};
  int32_t result = 0;
  for (bool running = true; running;) {
    int32_t att = 0;
    DLM_attn_attn(1 | DLM_MASK_WINDOW, &att);
    if (att == DLM_ATTN_PICK) continue;
    if (att != DLM_ATTN_WINDOW) {
      result = att;
      break;
    }
    int32_t window = 0, object = 0, ev[4] = {};
    DLM_pop_QryEventType(&window, &object, ev);
    if (window != kSmpWindow) continue;
    if (ev[0] == DLM_KIND_CLOSED) break;
    if (ev[0] == DLM_KIND_DRAW && object == kSmpArea && ev[1] == DLM_EVENT_PRESSED) {
      ElemPtr o{0, 0};
      const ElemPtr text = smp_picked(sample, &o);
      if (text.elem == 0) continue;
      smp_bright(sample, 1, chosen);
      chosen = text, owner = o;
      smp_bright(sample, 2, chosen);
      continue;
    }
    if (ev[0] != DLM_KIND_BUTTON) continue;
    switch (object) {
      case kSmpFitAgain:
        if (!*zoomed) smp_fit(record);
        break;
      case kSmpFit:
        if (*zoomed) smp_fit(record), *zoomed = 0;
        break;
      case kSmpFull: {
        int32_t x = 0, y = 0, w = 0, h = 0;
        DLM_pop_GetObjectSize(kSmpWindow, 0, &x, &y, &w, &h);
        DLM_pop_SetObjectSize(kSmpWindow, 0, x, y, kSmpFullWidth, kSmpFullHeight);
        double parms[4] = {};
        DLM_pop_GetDrawParms(kSmpWindow, kSmpArea, parms);
        parms[3] = 1.0;
        DLM_pop_SetDrawParms(kSmpWindow, kSmpArea, parms);
        *zoomed = 1;
        break;
      }
      case kSmpTake:
        if (chosen.elem != 0 && module == 17 && fktx_ptake(&chosen) == 0 && rescale) {
          // A drawing of no class: the first sample, brought to the scale.
          const double f = scale / kSmpClass[0];
          int32_t p[kTextParamWords] = {};
          C_cptxt_txtprm(2, p);
          fktx::scale_sizes(p, fktx::param_float(p, fktx::kParamHeight) * f);
          C_cptxt_txtprm(0, p);  // the model's parameters carry the sizes into FKTXC2
          rescale = false;
        } else if (chosen.elem != 0 && module == 13) {
          int32_t p[kTextParamWords] = {}, status = 0;
          if (C_cptxt_brktxt(2, &chosen, nullptr, nullptr, p, nullptr, nullptr, &status) == 0)
            C_fkct1_txtake(2, &owner);
        }
        running = false;
        break;
      case kSmpClose:
        running = false;
        break;
      default:
        break;
    }
  }
  smp_bright(sample, 1, chosen);
  DLM_pop_GetObjectSize(kSmpWindow, 0, &place[0], &place[1], &place[2], &place[3]);
  C_mgoper_rsttrv(2);
  C_dwgut_areaview_close(kSmpWindow, kSmpArea);
  DLM_pop_FreeDrawArea(kSmpWindow, kSmpArea);
  DLM_pop_CloseWindow(kSmpWindow);
  DLM_ulib_RestoreState();
  return result;
}
