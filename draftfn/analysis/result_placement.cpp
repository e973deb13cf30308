// Where the published results go: a preview of thirteen rows at the
// position the operator gave, then the header line and the value line, or
// a value line one line below an earlier result with the next number.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/analysis/mass_command.h"
#include "draftfn/analysis/mass_properties.h"
#include "draftfn/analysis/result_texts.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/ssrlib/ssrlib.h"

namespace draftfn_analysis {

namespace {

constexpr double kLineDivisor = 2.0;  // one line down: h + h / 2
constexpr int32_t kMsgUnwritable = 229;
// Indexed like the result values, so the order must match theirs. Slot 0 is the result's number,
// which has no preview row.
constexpr const char* kRowLabels[kResultValues] = {"",    "MASS", "CG-X", "CG-Y", "CG-Z",    "IXX",    "IYY",
                                                   "IZZ", "IXY",  "IXZ",  "IYZ",  "DENSITY", "VOLUME", "LENGTH"};
constexpr char kRowSuffix[] = " = ";
constexpr int32_t kDoubleByteMode = 10;

// State of one placing, shared by the prompts below. value_line begins with a number field that
// stays a placeholder until a number is known; number_given says that the number came from an
// earlier value line, in which case no header is written. An element whose elem is 0 is not in the
// drawing.
struct Placing {
  double position[2] = {0, 0};
  bool preview = false;
  bool number_given = false;
  std::string value_line;
  ElemPtr rows[kResultValues] = {};
  ElemPtr header{}, values{};
  int32_t mode_before = 0;
  const MenuItem* chain = nullptr;
  double chain_length = 0;
};

// One and a half text heights: a height of 4 gives 4 + 4 / 2 = 6.
double line_step() {
  const double h = FKTXSZ.size[0];
  return h + h / kLineDivisor;
}

// A new text shown at p; 100 when the store was aborted.
int32_t put_text(const double* p, const std::string& text, ElemPtr* out) {
  int32_t params[kTextParamWords], status = 0;
  fkan_txtattr(params);
  // The length goes along with the text because a widened row holds zero bytes and cannot be
  // measured by its first zero.
  C_merpl_puttxt(1, p, params, static_cast<int32_t>(text.size()), text.data(), out, &status);
  if (status != 0) return 100;
  SSR_ssr_ssr(5, 0, out, &status);
  return 0;
}

// The double-byte label set writes each character of the single-byte one
// as a double-byte character (a zero byte, then the character), blanks
// included, so its centring and widths are those of the single-byte set
// in double-byte characters.
std::string widened(const std::string& s) {
  std::string out;
  for (char c : s) {
    out += '\0';
    out += c;
  }
  return out;
}

// Clears the caller's element after erasing it, so a second call, or a call for a text that was
// not put, does nothing.
void take_away(ElemPtr* e) {
  if (e->elem == 0) return;
  int32_t status = 0;
  SSR_ssr_ssr(5, 1, e, &status);
  C_mgers_erasee(e, &status);
  *e = ElemPtr{};
}

// A menu pick while a result prompt waits: 5 to leave, 0 to wait again
// (the chain-length item shows the chain length).
int32_t menu_pick(const Placing& pl) {
  int32_t g = 0, i = 0;
  DLM_attn_mnuslt(&g, &i);
  // Only a group of -1 leaves the prompt; an item other than the chain-length one is ignored and
  // the caller waits again.
  if (g == -1) return DLM_ATTN_MENU;
  if (pl.chain && g == pl.chain->group && i == pl.chain->item) DLM_msg_pcmsgd(181, 1, &pl.chain_length);
  return 0;
}

// Asks until a number within kFirstResult to kLastResult is keyed, and writes it over the number
// field of the value line. A plain reply stands for 1 and passes the same range check. A menu pick
// that leaves returns before the line is changed.
int32_t fkan_keynum(Placing& pl) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  DLM_msg_pcmsg(220);
  for (;;) {
    int32_t r = 0, number = 0;
    DLM_attn_attn(12, &r);
    if (r == DLM_ATTN_KEYIN) {
      int32_t keyed = 0;
      DLM_attn_keyint(1, &keyed, &number);
    } else if (r == DLM_ATTN_REPLY) {
      number = 1;
    } else if (r == DLM_ATTN_MENU) {
      if (menu_pick(pl) != 0) return DLM_ATTN_MENU;
      continue;
    } else {
      continue;
    }
    if (number < kFirstResult || number > kLastResult) {
      DLM_msg_pcmsg(221);
      continue;
    }
    fkan_numfield(number, pl.value_line.data());
    return 0;
  }
}

// Turns a pick or a position into the place and number of the value line. Returns 0 when both are
// set, -1 when the picked element is of no use and the caller should wait again, or the attention
// that left the number prompt. For a position or a point, pl.position changes only after the
// number is accepted.
int32_t fkan_resnum(int32_t r, Placing& pl) {
  if (r == DLM_ATTN_POSITION) {
    double k[2];
    DLM_attn_ind(k);
    const int32_t n = fkan_keynum(pl);
    if (n != 0) return n;
    pl.position[0] = k[0];
    pl.position[1] = k[1];
    return 0;
  }
  ElemPtr e{};
  int32_t type[2] = {0, 0};
  DLM_attn_select(&e, type, nullptr, nullptr, nullptr);
  if (type[0] == 1) {
    double p[2];
    C_mgqry_retrve(&e, 2, 0, p);
    const int32_t n = fkan_keynum(pl);
    if (n != 0) return n;
    pl.position[0] = p[0];
    pl.position[1] = p[1];
    return 0;
  }
  if (type[0] != 1000 || type[1] != 0) return -1;
  std::vector<char> chars(4096);
  int32_t len = 0;
  double anchor[2] = {0, 0}, v[kResultValues];
  C_cptxt_gettxt(&e, chars.data(), &len, anchor, nullptr);
  if (!fkan_isvalline(chars.data(), len, v)) return -1;
  int32_t number = static_cast<int32_t>(v[0]);
  // An earlier line already at kLastResult gives that same number again.
  if (number < kLastResult) number += kFirstResult;
  fkan_numfield(number, pl.value_line.data());
  pl.position[0] = anchor[0];
  // The new line goes one step below the picked one: an anchor at y 100 with text height 4 gives
  // 94.
  pl.position[1] = anchor[1] - line_step();
  pl.number_given = true;
  return 0;
}

// A reply here takes back the texts just placed, while the end attention or a menu pick that
// leaves keeps them. The header is taken away only if this placing wrote one.
int32_t fkan_resconf(Placing& pl) {
  DLM_msg_clrlin(2);
  DLM_msg_clrlin(3);
  DLM_msg_pcmsg(275);
  for (;;) {
    int32_t r = 0;
    DLM_attn_attn(8, &r);
    if (r == DLM_ATTN_REPLY) {
      if (!pl.number_given) take_away(&pl.header);
      take_away(&pl.values);
      return DLM_ATTN_REPLY;
    }
    if (r == DLM_ATTN_MENU && menu_pick(pl) != 0) return DLM_ATTN_MENU;
    if (r == DLM_ATTN_END) return r;
  }
}

}  // namespace

// Runs the placing from the value line to the confirmation. With the preview on, the attention
// that brought the position is used up by drawing the rows, and the loop waits for a new one; with
// it off, r is handled at once as the pick of an earlier value line. Returns 0, the attention that
// ended it, or 100 when a text could not be stored.
int32_t fkan_restext(int32_t preview_off, int32_t r, const double* position, const MenuItem& chain,
                     double chain_length) {
  Placing pl;
  pl.preview = preview_off == 0;
  pl.position[0] = position[0];
  pl.position[1] = position[1];
  pl.chain = &chain;
  pl.chain_length = chain_length;
  pl.mode_before = KANJI.next_text_set;
  double values[kResultValues];
  std::memcpy(values, FKANCM.exchange, sizeof values);
  values[0] = 0;
  const double reach = mp_session().reach;
  if (fkan_valline(values, reach, &pl.value_line) != 0) {
    // A value whose exponent needs three digits cannot be written so that
    // it reads back: nothing is placed.
    DLM_msg_pcmsg(kMsgUnwritable);
    return 0;
  }
  std::memcpy(pl.value_line.data(), "    -", kNumberField);
  const bool wide = FKANCM.label_set != 0;
  const int32_t label_mode = wide ? kDoubleByteMode : 0;
  // From here on the text set differs from the caller's, so each way out has to put mode_before
  // back. The unwritable case returns earlier and has nothing to restore.
  KANJI.next_text_set = label_mode;
  auto aborted = [&]() {
    KANJI.next_text_set = pl.mode_before;
    return 100;
  };
  if (pl.preview) {
    double p[2] = {pl.position[0], pl.position[1]};
    for (int32_t k = 1; k < kResultValues; ++k) {
      char field[kValueField];
      // The length, row 13, is shown by its magnitude: -12.5 appears as 12.5.
      fkan_valfield(k == 13 ? std::fabs(values[k]) : values[k], fkan_zeroscale(k, values, reach), field);
      // Exactly kValueField characters are taken, so the field needs no ending zero.
      const std::string row = std::string(kRowLabels[k]) + kRowSuffix + std::string(field, kValueField);
      if (put_text(p, wide ? widened(row) : row, &pl.rows[k]) != 0) return aborted();
      p[1] -= line_step();
    }
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    DLM_msg_pcmsg(222);
    C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 1);
    r = 0;
  }
  int32_t result = 0;
  for (;;) {
    if (r == 0) DLM_attn_attn(11, &r);
    if (r == DLM_ATTN_PICK || r == DLM_ATTN_POSITION) {
      const int32_t n = fkan_resnum(r, pl);
      // Cleared before the result is looked at, so that a useless pick leads to a new wait instead
      // of being handled again.
      r = 0;
      if (n == -1) continue;
      if (n != 0) {
        result = n;
        break;
      }
      for (ElemPtr& e : pl.rows) take_away(&e);
      double p[2] = {pl.position[0], pl.position[1]};
      // A first result has its header at the position and its values one step below; a line that
      // follows an earlier result stands at the position itself, which fkan_resnum has already
      // moved down.
      if (!pl.number_given) {
        KANJI.next_text_set = label_mode;
        if (put_text(p, wide ? widened(fkan_labelline()) : fkan_labelline(), &pl.header) != 0) return aborted();
        p[1] -= line_step();
      }
      // The value line is read back by later runs: always single-byte.
      KANJI.next_text_set = 0;
      if (put_text(p, pl.value_line, &pl.values) != 0) return aborted();
      result = fkan_resconf(pl);
      // The texts are already taken away at this point, so a reply ends the placing normally with
      // 0.
      if (result == DLM_ATTN_REPLY) result = 0;
      break;
    }
    if (r == DLM_ATTN_REPLY) {
      for (ElemPtr& e : pl.rows) take_away(&e);
      KANJI.next_text_set = pl.mode_before;
      return 0;
    }
    if (r == DLM_ATTN_MENU) {
      r = 0;
      if (menu_pick(pl) == 0) continue;
      result = DLM_ATTN_MENU;
      break;
    }
    if (r == DLM_ATTN_END) {
      result = r;
      break;
    }
    r = 0;
  }
  C_mgqry_update(1);
  KANJI.next_text_set = pl.mode_before;
  return result;
}

// Sorts the operator's first answer. A picked point or a position starts the preview there;
// another element turns the preview off and leaves r as a pick, so fkan_resnum selects it and
// tests it as a value line. Other attentions go back unchanged with nothing placed.
int32_t fkan_resplace(int32_t r, const MenuItem& chain, double chain_length) {
  double position[2] = {0, 0};
  int32_t preview_off = 0;
  if (r == DLM_ATTN_PICK) {
    ElemPtr e{};
    int32_t type[2] = {0, 0};
    DLM_attn_select(&e, type, nullptr, nullptr, nullptr);
    if (type[0] == 1)
      C_mgqry_retrve(&e, 2, 0, position);
    else
      preview_off = 1;
  } else if (r == DLM_ATTN_POSITION) {
    DLM_attn_ind(position);
  } else {
    return r;
  }
  return fkan_restext(preview_off, r, position, chain, chain_length);
}

}  // namespace draftfn_analysis
