// The texts of a text group (a compound of type 3018, sub-type 5) in the
// element data listing: each text shown in the window's preview in turn,
// with the vertex marker on its place and the next button stepping on,
// back to the first after the last.  A group of one text shows it and
// returns at once.
#include <cstring>

#include "draftfn/analysis/analysis_listing.h"

namespace draftfn_analysis {

namespace {

constexpr int32_t kTsMsgPick = 1, kTsMsgNoText = 159, kTsMsgNote = 165, kTsMsgDoubleByte = 166;
constexpr int32_t kTsMaskPickOrWindow = 65;
constexpr int32_t kTsDoubleByteSets = 10;
constexpr int32_t kTsNoteKind = 4;
constexpr int32_t kTsLabelNone = 141, kTsLabelNote = 142;

}  // namespace

int32_t fkan_txtstep(const ElemPtr& compound) {
  int32_t is_set = 0, members = 0, parents = 0;
  C_meqry_qryset(&compound, &is_set, &members, &parents);
  auto member = [&](int32_t i) {
    ElemPtr m{0, 0};
    if (C_meqry_getmem(&compound, 1, i, &m) != 1 || C_mgqry_getgt(&m) != 1000) m = ElemPtr{0, 0};
    return m;
  };
  int32_t texts = 0;
  for (int32_t i = 0; i < members && texts < 2; ++i) texts += member(i).elem != 0;
  if (texts == 0) {
    DLM_msg_pcmsg(kTsMsgNoText);
    return -1;
  }
  const bool stepping = texts >= 2;
  if (stepping) DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjNext, 1);
  ElemPtr marker{0, 0};
  int32_t result = 0;
  for (int32_t i = 0;; i = (i + 1) % members) {
    const ElemPtr text = member(i);
    if (text.elem == 0) continue;
    static char chars[4096];
    int32_t length = 0, params[kTextParamWords] = {};
    double anchor[2] = {};
    const bool readable = C_cptxt_gettxt(&text, chars, &length, anchor, params) == 0;
    if (stepping && fkan_vtxmark(&marker, anchor) != 0) {
      DLM_msg_clrmsg(kTsMsgPick);
      result = fkan_storefail();
      break;
    }
    const int32_t set = C_mgqry_getsgt(&text);
    int32_t label = KANJI.double_byte_input != 0 ? 72 : 12;
    const ElemPtr* shown = &text;
    if (!readable || length <= 0) {
      label = kTsLabelNone, shown = nullptr;
    } else if (set >= kTsDoubleByteSets && KANJI.double_byte_input == 0) {
      DLM_msg_pcmsg(kTsMsgDoubleByte);
      label = kTsLabelNone, shown = nullptr;
    } else if (set == kTsNoteKind) {
      DLM_msg_pcmsg(kTsMsgNote);
      label = kTsLabelNote, shown = nullptr;
    }
    fkan_txtdraw(label, shown, 0);
    if (!stepping) return 0;
    DLM_msg_pcmsg(kTsMsgPick);
    const int32_t r = fkan_waitpk(kTsMaskPickOrWindow, compound);
    DLM_msg_clrlin(3);
    if (r == DLM_ATTN_PICK) {
      ElemPtr picked{}, picked_member{};
      int32_t type[2] = {}, member_type[2] = {};
      double position[2];
      DLM_attn_select(&picked, type, &picked_member, member_type, position);
      if (picked.model == marker.model && picked.elem == marker.elem) continue;
      result = r;
      break;
    }
    if (r == DLM_ATTN_WINDOW) {
      int32_t window = 0, object = 0, record[3] = {};
      DLM_pop_QryEventType(&window, &object, record);
      if (window == kAnalysisWindow && object == kObjNext) {
        fkan_winclear(2);
        continue;
      }
    }
    result = r;
    break;
  }
  DLM_pop_SetEnabledFlag(kAnalysisWindow, kObjNext, 0);
  fkan_vtxdrop(&marker);
  return result;
}

}  // namespace draftfn_analysis
