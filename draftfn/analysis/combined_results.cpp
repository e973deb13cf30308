// Sub-items 3 and 4 of the mass properties command: value lines of earlier
// results picked and combined into one result by the parallel-axis rule,
// and one result's values written into the placeholder texts of a form.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/analysis/mass_command.h"
#include "draftfn/analysis/mass_properties.h"
#include "draftfn/analysis/result_texts.h"
#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

// At this many lines the attention mask in fkan_combine drops the pick and leaves only the reply,
// so the last line can be taken back but no 61st is read.
constexpr int32_t kMaxLines = 60;
// The combining menu: item 1 of group 1 combines the picked lines.  Only
// this menu's group is greyed, never the sub-items of the same numbers.
constexpr int32_t kCombineMenu = 9;
// These five characters take the place of the first kNumberField characters of the value line; the
// columns behind them keep their places only while the two widths agree.
constexpr char kCombinedLead[] = "  ALL";
constexpr double kCombinedStep = 2.0;  // one line down: h + h / 2

// A picked text that is a value line: its values and its anchor.
bool picked_value_line(ElemPtr* e, double* values, double* anchor) {
  int32_t type[2] = {0, 0};
  DLM_attn_select(e, type, nullptr, nullptr, nullptr);
  // Only type 1000 with subtype 0 is read as text; any other pick is refused before its characters
  // are fetched.
  if (type[0] != 1000 || type[1] != 0) return false;
  std::vector<char> chars(4096);
  int32_t len = 0;
  double at[2] = {0, 0};
  C_cptxt_gettxt(e, chars.data(), &len, at, nullptr);
  if (anchor) {
    anchor[0] = at[0];
    anchor[1] = at[1];
  }
  return fkan_isvalline(chars.data(), len, values);
}

// Stores one text at p with the current text sizes and enters it with SSR. Returns 100 when the
// store fails, the code that callers pass up to the command.
int32_t put_line(const double* p, const std::string& text) {
  int32_t params[kTextParamWords] = {}, status = 0;
  for (int k = 0; k < 5; ++k) {
    const float f = static_cast<float>(FKTXSZ.size[k]);
    // The parameter array is of integers, so the float goes in bit for bit; a plain assignment
    // would convert it and lose the fraction.
    std::memcpy(&params[k], &f, sizeof f);
    params[5 + k] = FKTXSZ.word[k];
  }
  params[10] = 1;
  params[11] = 3;
  ElemPtr out{};
  C_merpl_puttxt(1, p, params, static_cast<int32_t>(text.size()), text.data(), &out, &status);
  if (status != 0) return 100;
  SSR_ssr_ssr(5, 0, &out, &status);
  return 0;
}

}  // namespace

// Returns 1 before anything is written when the values make no line, and 100 when a text is not
// stored. With below set, position is the anchor of an existing value line and no label line is
// written.
int32_t fkan_cmbtext(bool below, const double* values, const double* limits, const double* position) {
  std::string line;
  double v[kResultValues];
  std::memcpy(v, values, sizeof v);
  v[0] = kFirstResult;
  // Value lines carry no box: the combined body's reach is read from its
  // own values, and what the read values' rounding leaves in a sum is no
  // value.
  if (fkan_valline(v, fkan_valreach(v), &line, limits) != 0) return 1;
  line.replace(0, kNumberField, kCombinedLead);
  // The setting is zeroed for both texts and must be put back on each way out from here on.
  const int32_t before = KANJI.next_text_set;
  KANJI.next_text_set = 0;
  double p[2] = {position[0], position[1]};
  const double h = FKTXSZ.size[0];
  if (!below && put_line(p, fkan_cmblabels()) != 0) {
    KANJI.next_text_set = before;
    return 100;
  }
  // With h = 3 and position y = 100 the labels stand at 100 and the values at 100 - (3 + 1.5) =
  // 95.5.
  p[1] -= h + h / kCombinedStep;
  const int32_t r = put_line(p, line);
  KANJI.next_text_set = before;
  return r;
}

// Waits until a position, a point or a value line fixes the place; other picks just ask again.
// Returns the menu or end attention when the user leaves, 100 for a failed store, otherwise 0.
int32_t fkan_cmbput(double* sums, const std::vector<double>& reads) {
  DLM_msg_pcmsg(218);
  C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
  for (;;) {
    int32_t r = 0;
    DLM_attn_attn(3, &r);
    double position[2] = {0, 0}, values[kResultValues];
    bool below = false, placed = false;
    if (r == DLM_ATTN_POSITION) {
      DLM_attn_ind(position);
      placed = true;
    } else if (r == DLM_ATTN_PICK) {
      ElemPtr e{};
      int32_t type[2] = {0, 0};
      DLM_attn_select(&e, type, nullptr, nullptr, nullptr);
      if (type[0] == 1) {
        C_mgqry_retrve(&e, 2, 0, position);
        placed = true;
      } else if (picked_value_line(&e, values, position)) {
        below = placed = true;
      }
    } else if (r == DLM_ATTN_MENU) {
      if (draftfn_frame::menu_ends_step()) return DLM_ATTN_MENU;
    } else if (r == DLM_ATTN_END) {
      return r;
    }
    if (!placed) continue;
    // The sums of the lines are about the model origin.
    MpResult& work = mp_session().totals;
    // The session's totals serve as the work area that fkan_mpcentr starts from, so they are
    // cleared first and hold nothing but the picked sums.
    work = MpResult{};
    for (int k = 0; k < kResultValues; ++k) work.v[k] = sums[k];
    if (fkan_mpcentr(values) != 0) {
      DLM_msg_pcmsg(219);
      return 0;
    }
    double limits[kResultValues];
    fkan_cmblimits(reads.data(), static_cast<int32_t>(reads.size() / kResultValues), values, limits);
    const int32_t t = fkan_cmbtext(below, values, limits, position);
    DLM_menu_enabled(0, kCombineMenu, 1, -2);
    work = MpResult{};
    // An aborted store is reported (the command waits for the
    // acknowledgement), not taken as written.
    return t == 100 ? 100 : 0;
  }
}

// The variable capped counts the lines up to two and stays there: 0 allows no take-back, 2 opens
// the combine item. Only one step can be taken back, since saved holds just the sums before the
// last pick.
int32_t fkan_combine() {
  double sums[17] = {}, saved[17] = {}, values[kResultValues];
  std::vector<double> reads;  // the values of the lines read, in turn
  int32_t lines = 0, capped = 0, r = 0;
  bool taken_back = false;
  ElemPtr last{};
  DLM_menu_enabled(0, kCombineMenu, 1, -2);
  DLM_msg_clrlin(10);
  for (;;) {
    if (!taken_back) {
      if (lines >= kMaxLines) {
        DLM_msg_pcmsg(228);
        DLM_msg_pcmsg(227);
      } else {
        DLM_msg_pcmsg(215 + capped);
      }
    } else {
      DLM_msg_pcmsg(capped == 2 ? 212 : 215);
    }
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
    // Bit 1 admits a pick, bit 8 the reply that takes the last line back. Directly after a
    // take-back the reply is shut out, as saved has already been used.
    const int32_t mask = (capped == 0 || taken_back) ? 1 : lines >= kMaxLines ? 8 : 9;
    DLM_attn_attn(mask, &r);
    DLM_msg_clrlin(10);
    if (r == DLM_ATTN_PICK) {
      ElemPtr e{};
      if (!picked_value_line(&e, values, nullptr)) continue;
      if (last.elem != 0) C_disp_bright(1, &last);
      C_disp_bright(2, &e);
      last = e;
      ++lines;
      std::memcpy(saved, sums, sizeof sums);
      fkan_cmbadd(values, sums);
      reads.insert(reads.end(), values, values + kResultValues);
      // The short circuit enables the menu item only on the step from 1 to 2, not again for later
      // lines.
      if (capped < 2 && ++capped == 2) DLM_menu_enabled(1, kCombineMenu, 1, -2);
      taken_back = false;
    } else if (r == DLM_ATTN_REPLY) {
      C_disp_bright(1, &last);
      // The test uses the count before the decrement: from 3 lines capped stays 2, from 2 it falls
      // to 1 and the item is greyed below, from 1 it falls to 0.
      if (lines < 3) --capped;
      std::memcpy(sums, saved, sizeof sums);
      reads.resize(reads.size() - kResultValues);
      if (--lines == 1) DLM_menu_enabled(0, kCombineMenu, 1, -2);
      taken_back = true;
    } else if (r == DLM_ATTN_MENU) {
      int32_t g = 0, i = 0;
      DLM_attn_mnuslt(&g, &i);
      if (g == -1) break;
      if (g == 1 && capped == 2) {
        r = fkan_cmbput(sums, reads);
        break;
      }
    } else if (r == DLM_ATTN_END) {
      break;
    }
  }
  if (lines > 0) C_disp_bright(1, &last);
  return r == DLM_ATTN_MENU || r == DLM_ATTN_END || r == 100 ? r : 0;
}

// Each round takes one value line and then, on the reply, writes its values into the placeholder
// texts found in a walk over the elements.
int32_t fkan_fillform() {
  C_mgoper_rsttrv(1);
  C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
  DLM_msg_clrlin(3);
  ElemPtr selected{};
  double values[kResultValues] = {};
  int32_t r = 0;
  while (r < DLM_ATTN_MENU) {
    DLM_msg_clrlin(2);
    DLM_msg_pcmsg(selected.elem ? 205 : 215);
    DLM_attn_attn(selected.elem ? 9 : 1, &r);
    if (r == DLM_ATTN_PICK) {
      ElemPtr e{};
      // Read into a local array first, so that a refused pick leaves the values of the selected
      // line as they were.
      double v[kResultValues];
      if (!picked_value_line(&e, v, nullptr)) continue;
      std::memcpy(values, v, sizeof v);
      if (selected.elem) C_disp_bright(1, &selected);
      C_disp_bright(2, &e);
      selected = e;
    } else if (r == DLM_ATTN_REPLY && selected.elem) {
      ElemPtr at{0, 0}, next{};
      while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
        // The walk moves on before the filters below; otherwise their continue would fetch the
        // same element for ever.
        at = next;
        if (C_mgqry_getgt(&next) != 1000) continue;
        char chars[4096], filled[kPlaceholderMax];
        int32_t len = 0, status = 0;
        C_cptxt_gettxt(&next, chars, &len, nullptr, nullptr);
        if (fkan_fillplace(chars, len, values, filled) < 0) continue;
        SSR_ssr_ssr(5, 1, &next, &status);
        // The old length goes with the new characters, so filling a text does not change its
        // length.
        C_cptxt_modtxt(3, &next, 0, nullptr, nullptr, len, filled, &status);
        SSR_ssr_ssr(5, 0, &next, &status);
      }
      C_disp_bright(1, &selected);
      selected = ElemPtr{};
    } else if (r == DLM_ATTN_MENU) {
      int32_t g = 0, i = 0;
      DLM_attn_mnuslt(&g, &i);
      if (g == 1 && i == 4) {
        // Resetting r keeps the loop running, so this item starts over with no line selected;
        // other menu choices end it.
        r = 0;
        if (selected.elem) C_disp_bright(1, &selected);
        selected = ElemPtr{};
      }
    }
  }
  if (selected.elem) C_disp_bright(1, &selected);
  C_mgoper_rsttrv(2);
  return r;
}

}  // namespace draftfn_analysis
