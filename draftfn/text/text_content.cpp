// Block 17, texts, item 3, choice 1: the characters of texts changed.  One
// picked text (a plain text, a compound text, or the text of a dimension)
// is edited in place through the text input; with the alternative action
// every text of the operator's selection takes one keyed text.  A
// dimension whose text changed is rebuilt or moved to its new value.
#include <cstring>
#include <dlfcn.h>
#include <vector>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

constexpr int32_t kCntMsgStoreFailed = 28;
constexpr int32_t kCntMsgParametricPick = 69;
constexpr int32_t kCntMsgParametric = 70;
constexpr int32_t kCntMsgConstrained = 74;
// Dimension values above it are no measured values (a dimension left
// without one); below it a dimension's text may carry 0xFF marks.
constexpr double kCntValueLimit = 1.0e9;
// The copy of a text's characters kept while the input may still fail.
constexpr int32_t kCntSavedBytes = 512;
constexpr int32_t kCntKeyBytes = 256;
// The element states a dimension passes while a member is rebuilt.
constexpr int32_t kDimHidden = 7, kDimShown = 6;

ElemPtr cnt_dimension{0, 0};  // the dimension of the picked text, cleared every pass
int32_t cnt_kind = 0;         // 1 for a dimension of type 3016

bool cnt_valid(const ElemPtr& e) { return e.elem != 0 && C_mgqry_getgt(&e) != 0; }

// A text whose characters are kept in the saved copy while its input is
// open: plain texts of sub-kind 0 or 5 or of class 10 or 20, dimension
// texts of sub-kind 3 or of the two-byte dimension class.
bool cnt_saves(const ElemPtr& text, bool dimension) {
  if (C_mgqry_getgt(&text) != ELEM_TEXT) return false;
  const int32_t sub = C_mgqry_getsgt(&text) & 0xFFFF;
  if (dimension) return sub == 3 || NLS_code_aspstxdm(sub) == NLS_CS_DOUBLE;
  const int32_t cls = NLS_code_aspstxdm(sub);
  return sub == 0 || sub == 5 || cls == NLS_CS_SINGLE || cls == NLS_CS_ENGLISH;
}

bool cnt_in_compound5(const ElemPtr& e) {
  ElemPtr parent{};
  if (C_mgqry_getpar(&e, 1, 0, &parent) != 1 || parent.elem == 0) return false;
  return C_mgqry_getgt(&parent) == ELEM_COMPOUND_TEXT && (C_mgqry_getsgt(&parent) & 0xFFFF) == 5;
}

// The selection loses what one keyed text may not replace: compound texts
// of sub-kind 5 and their members, plain texts of sub-kind 4 or 5 or of
// class 20.
void cnt_prune_selection() {
  // Gathered first: the walk goes from element to element of the group,
  // and one taken out of it can no longer lead to the next.
  std::vector<ElemPtr> out;
  ElemPtr e{0, 0}, next{};
  while (C_group_nxttmp(&e, &next) == 0 && next.elem != 0) {
    e = next;
    const int32_t type = C_mgqry_getgt(&e), sub = C_mgqry_getsgt(&e) & 0xFFFF;
    if ((type == ELEM_COMPOUND_TEXT && sub == 5) || cnt_in_compound5(e) ||
        (type == ELEM_TEXT && (sub == 4 || sub == 5 || NLS_code_aspstxdm(sub) == NLS_CS_ENGLISH)))
      out.push_back(e);
  }
  for (const ElemPtr& x : out) C_group_deltmp(&x);
}

// KANJI's character set of the next text reconciled with the current one
// before picked characters are written into the current text.
void cnt_reconcile() {
  int32_t& cur = KANJI.current_set;
  int32_t& next = KANJI.next_text_set;
  if (cur < next && cur < NLS_CS_SINGLE) {
    const int32_t answer = NLS_code_asptxsgt(NLS_CS_SINGLE);
    if (answer != next) next = answer;
  } else if (next < cur || (next > cur && cur >= NLS_CS_SINGLE)) {
    next = cur;
  }
}

// The dimension of a changed text brought to its new text: rebuilt from
// it, or moved by the value difference; the rebuild word says which.
void cnt_dimension_follows(double before) {
  const ElemPtr dim = cnt_dimension;
  ElemPtr first{};
  if (C_meqry_getmem(&dim, 1, 0, &first) != 1) return;
  const int32_t type = C_mgqry_getgt(&dim), sub = C_mgqry_getsgt(&dim) & 0xFFFF;
  const int32_t compound = C_fkut_cmpknd(&dim);
  const int32_t saved = FKDMCM.rebuild;
  if (type != ELEM_DIM_3015 || (compound == kDraftFamilyIso && (sub == 7 || sub == 8)) || sub == 12) {
    FKDMCM.rebuild = 1;
    // The dimension is held hidden while its member is rebuilt, and shown
    // again after.
    C_meers_setutl(&dim, kDimHidden);
    fktx_dimprep(&FKTXCM.text);
    fktx_dimrebuild(&dim, &FKTXCM.text, &FKTXCM.text);
    C_meers_setutl(&dim, kDimShown);
  } else {
    FKDMCM.rebuild = 0;
    double after = before;
    fktx_dimvalue(&dim, &FKTXCM.text, &after);
    fktx_dimmove(&dim, before, after);
  }
  FKDMCM.rebuild = saved;
}

// The text input closed, the text as it was at its opening when reset.
void cnt_close_input(bool reset) {
  if (reset) DLM_tin_reselm();
  DLM_tin_end();
  C_fktx_bsyrel();
}

using Chkrdim = int32_t (*)(int32_t, const char*, int32_t);

}  // namespace

int32_t fktx_dropff(int32_t subkind, int32_t* length, char* text) {
  for (int n = 0; n < 4; ++n) {
    if (subkind == 3) {
      char* p = static_cast<char*>(std::memchr(text, 0xFF, static_cast<size_t>(*length)));
      if (!p) break;
      std::memmove(p, p + 1, static_cast<size_t>(text + *length - p - 1));
      *length -= 1;
    } else {
      int32_t i = 0;
      while (i + 1 < *length && !(text[i] == 0 && static_cast<unsigned char>(text[i + 1]) == 0xFF)) i += 2;
      if (i + 1 >= *length) break;
      std::memmove(text + i, text + i + 2, static_cast<size_t>(*length - i - 2));
      *length -= 2;
    }
  }
  return 0;
}

int32_t fktx_refchk(const char* text, int32_t length) {
  int32_t kind = 1;
  for (int32_t i = 0; i < length; ++i)
    if (text[i] == 0 || NLS_code_sjischk(static_cast<unsigned char>(text[i])) != 0) kind = 2;
  static const auto chk = reinterpret_cast<Chkrdim>(dlsym(RTLD_DEFAULT, "C_pdu_chkrdim"));
  return chk ? chk(kind, text, length) : 0;
}

int32_t fktx_dimref(int32_t kind, const ElemPtr* dimension) {
  if (!dimension || !cnt_valid(*dimension)) return -1;
  if (kind == 1) {
    if (fktx::pdelm(*dimension, 0, 1, 0) == 0) return -1;
    double value = 0.0;
    C_fkut_dimval(4, dimension, &value);
    return value > kCntValueLimit ? 1 : 2;
  }
  if (kind == 2) {
    C_fkdm2_dmprim(dimension);
    char chars[kFktxTextBytes] = {};
    int32_t sub = 0, length = 0, status = 0;
    const ElemPtr text = DMSPC.text;
    if (text.elem == 0 || C_cptxt_brktxt(3, &text, &sub, nullptr, nullptr, &length, nullptr, &status) != 0 ||
        length > kFktxTextBytes || C_cptxt_brktxt(4, &text, &sub, nullptr, nullptr, &length, chars, &status) != 0)
      return -1;
    return fktx_refchk(chars, length);
  }
  return -1;
}

int32_t fktx_dimtext(int32_t mode, ElemPtr* pick, double* positions, int32_t* params) {
  ElemPtr dim{}, member{};
  int32_t type[2] = {0, 0}, mtype[2] = {0, 0};
  double at[2];
  if (DLM_attn_select(&dim, type, &member, mtype, at) != 2) return 1;
  if ((type[0] != ELEM_DIM_3015 && type[0] != ELEM_DIM_3016) || mtype[0] != ELEM_TEXT) return 1;
  if (mode == 1) {
    int32_t length = 0, flag = 0;
    FKTXCM.type[0] = mtype[0], FKTXCM.type[1] = mtype[1];
    if (fktx::read_text(0, member, FKTXCM.type, positions, params, &length, &flag) != 0) return 1;
    FKTXCM.length = length;
    FKTXCM.conversion = flag;
    double value = 0.0;
    if (C_fkut_dimval(4, &dim, &value) == 0 && value < kCntValueLimit) {
      const int32_t before = length;
      fktx_dropff(mtype[1] & 0xFFFF, &length, FKTXCM.chars);
      if (length != before) {
        int32_t status = 0;
        FKTXCM.length = length;
        NLS_code_aspmodtx(4, &member, FKTXCM.type, positions, params, length, FKTXCM.chars, flag);
        (void)status;
      }
    }
    cnt_dimension = dim;
    cnt_kind = type[0] == ELEM_DIM_3016 ? 1 : 0;
    *pick = member;
    return 0;
  }
  if (mode == 2) {
    int32_t p[kTextParamWords] = {}, sub = 0, status = 0;
    if (C_cptxt_brktxt(2, &member, &sub, nullptr, p, nullptr, nullptr, &status) != 0) return 1;
    FKTXCM.text = member;
    FKTXCM.type[0] = mtype[0], FKTXCM.type[1] = mtype[1];
    FKTXCM.height = fktx::param_float(p, fktx::kParamHeight);
    FKTXCM.angle = p[fktx::kParamAngle] / 10.0;
    C_disp_bright(2, &member);
    *pick = member;
    return 0;
  }
  return 1;
}

int32_t fktx_content(int32_t* choice) {
  int32_t& att = FKTXCM.attention;
  const int32_t saved_mode = DLM_tin_getmode();
  bool switched = false;
  char saved[kCntSavedBytes];
  // Class 7 holds this model's dimensions and compound texts, whose texts
  // the choice picks too.
  C_mgoper_sttrvs(5, 2, 3, 6, 7, 0, 0, 0, 0);
  while (*choice == 1 && att != DLM_ATTN_END) {
    cnt_dimension = ElemPtr{0, 0};
    cnt_kind = 0;
    FKTXCM.conversion = 0;
    FKTXCM.length = 0;
    bool dimension = false, selection = false;
    double before = 0.0;
    int32_t found = 0;
    FKTXCM.edit_pick = 1;
    fktx_selhas(2, &found);
    FKTXCM.edit_pick = 0;
    // 1. The pick, or the alternative action for the selection.
    if (!found) {
      DLM_msg_pcmsg(18);
      fktx_attn(1, &att);
    } else {
      DLM_msg_pcmsg(53);
      fktx_attn(9, &att);
      selection = true;
      if (switched) DLM_tin_mode(saved_mode), switched = false;
      if (att == DLM_ATTN_REPLY) {
        if (saved_mode == 1 || saved_mode == 2) DLM_tin_mode(0), switched = true;
      } else {
        selection = false;
      }
    }
    DLM_msg_clrlin(3);
    ElemPtr text{0, 0}, scratch{0, 0};
    if (att == DLM_ATTN_PICK) {
      // 2. A plain or compound text, or a dimension's text.
      double positions[6] = {};
      int32_t params[kTextParamWords] = {}, length = 0, status = 0, flag = 0;
      if (fktx_dimtext(1, &text, positions, params) != 0) {
        FKTXCM.edit_pick = 1;
        fktx_pickcv(0, &text, positions, params, &length, &status, &flag);
        FKTXCM.edit_pick = 0;
        if (FKTXCM.special) continue;
      } else {
        dimension = true;
        fktx_dimvalue(&cnt_dimension, &text, &before);
      }
      if (status == 98 || text.elem == 0 || status != 0) continue;
      if (fktx::pdelm(text, 0, 0, 1) != 0) {
        DLM_msg_pcmsg(kCntMsgParametricPick);
        continue;
      }
      if (dimension && fktx_dimref(1, &cnt_dimension) == 2) {
        DLM_msg_pcmsg(kCntMsgConstrained);
        continue;
      }
      if (KANJI.current_set != 0 && KANJI.current_set != 5 && KANJI.double_byte_input == 0) continue;
      if (dimension) {
        fktx_dimtext(2, &text, positions, params);
      } else {
        ElemPtr again{};
        fktx_pickcur(1, &again, &status);
        if (status != 0) continue;
      }
      KANJI.next_text_set = KANJI.current_set;
      std::memcpy(FKTXSV.chars, FKTXCM.chars, sizeof FKTXSV.chars);
    } else if (att == DLM_ATTN_REPLY && selection) {
      // 3. One keyed text for the selection, typed into a scratch text.
      cnt_prune_selection();
      fktx_selbright(1, 2);
      int32_t type[2] = {ELEM_TEXT, 0}, status = 0;
      char blanks[kCntSavedBytes];
      std::memset(blanks, ' ', sizeof blanks);
      const double at[6] = {};
      KANJI.next_text_set = 0;
      NLS_code_aspmaktx(2, type, at, nullptr, 1, blanks, 0, &scratch, &status);
      if (status == 100 || scratch.elem == 0) {
        fktx_selbright(0, 2);
        continue;
      }
    } else if (att == DLM_ATTN_MENU) {
      fktx_menuend(choice);
      continue;
    } else {
      continue;
    }
    // 5. The input, on the picked text or the scratch one.
    const ElemPtr target = selection ? scratch : FKTXCM.text;
    for (;;) {
      DLM_msg_pcmsg(dimension ? 64 : 22);
      C_fktx_bsybgn();
      DLM_tin_start();
      DLM_tin_putelm(&target, 0);
      fktx_attn(5, &att);
      DLM_msg_clrlin(2);
      DLM_msg_clrlin(3);
      DLM_msg_clrmsg(kCntMsgStoreFailed);
      if (att != DLM_ATTN_KEYIN || selection) break;
      // 6. The key-in for the one text.
      if (fktx::pdelm(FKTXCM.text, 1, 0, 0) != 0) {
        DLM_msg_pcmsg(kCntMsgParametric);
        cnt_close_input(true);
        att = 0;
        break;
      }
      const bool saves = cnt_saves(FKTXCM.text, dimension);
      int32_t saved_length = 0;
      if (saves) {
        // The copy holds 512 bytes: a longer text is refused and stays.
        int32_t sub = 0, status = 0;
        C_cptxt_brktxt(3, &FKTXCM.text, &sub, nullptr, nullptr, &saved_length, nullptr, &status);
        if (saved_length > kCntSavedBytes ||
            C_cptxt_brktxt(4, &FKTXCM.text, &sub, nullptr, nullptr, &saved_length, saved, &status) != 0) {
          DLM_msg_pcmsg(kCntMsgStoreFailed);
          cnt_close_input(true);
          att = 0;
          break;
        }
      }
      int32_t keyed = 0;
      DLM_attn_keytext(kCntKeyBytes, &keyed, FKTXCM.chars);
      FKTXCM.length = keyed > 0 ? keyed : 0;
      int32_t status = 0;
      if (fktx::takeover(FKTXCM.text) != 0) {
        if (saves) {
          int32_t sub = C_mgqry_getsgt(&FKTXCM.text);
          C_cptxt_modtxt(3, &FKTXCM.text, sub, nullptr, nullptr, saved_length, saved, &status);
          DLM_tin_reselm();
          C_fktx_bsyrel();
          continue;
        }
        if (FKTXCM.type[0] == ELEM_COMPOUND_TEXT && FKTXCM.type[1] == 1) {
          // Nothing taken over: the compound text keeps one blank.
          const bool wide = NLS_code_aspstxdm(KANJI.current_set) == NLS_CS_DOUBLE;
          FKTXCM.chars[0] = wide ? 0 : ' ';
          FKTXCM.chars[1] = ' ';
          fktx_store(3, &FKTXCM.text, nullptr, nullptr, wide ? 2 : 1, &status);
        } else {
          status = 1;
        }
      }
      DLM_tin_end();
      C_fktx_bsyrel();
      if (status != 0) {
        if (status != 100) DLM_msg_pcmsg(kCntMsgStoreFailed);
        att = 0;
        break;
      }
      if (dimension) cnt_dimension_follows(before);
      C_mgqry_update(1);
      C_disp_bright(1, &FKTXCM.text);
      att = 0;
      break;
    }
    if (att == DLM_ATTN_KEYIN && selection) {
      // 7. The keyed text into every text of the selection.
      int32_t length = 0;
      DLM_tin_getstr(kFktxTextBytes, FKTXCM.chars, &length);
      ElemPtr e{0, 0}, next{};
      while (C_group_nxttmp(&e, &next) == 0 && next.elem != 0) {
        e = next;
        if (fktx::pdelm(e, 1, 0, 0) != 0) {
          C_disp_bright(1, &e);
          continue;
        }
        const int32_t type = C_mgqry_getgt(&e);
        if (type != ELEM_TEXT && type != ELEM_COMPOUND_TEXT) continue;
        int32_t kinds[2] = {0, 0}, n = 0, status = 0, flag = 0;
        if (NLS_code_aspbrktx(2, &e, kinds, nullptr, nullptr, &n, nullptr, &status, &flag) != 0) continue;
        std::memcpy(FKTXCM.type, kinds, sizeof kinds);
        KANJI.next_text_set = KANJI.current_set;
        fktx_storecv(4, &e, nullptr, nullptr, length, &status, FKTXCM.conversion);
      }
      DLM_tin_end();
      C_fktx_bsyrel();
      fktx_selbright(0, 2);
      FKTXCM.changed = 1;
      C_mgqry_update(1);
    } else if (att == DLM_ATTN_PICK) {
      // 8. A picked text's characters written into the text (or the
      // selection).
      DLM_tin_reselm();
      DLM_tin_end();
      C_fktx_bsyrel();
      ElemPtr picked{};
      double positions[6] = {};
      int32_t params[kTextParamWords] = {}, length = 0, status = 0, flag = 0;
      const ElemPtr current = FKTXCM.text;
      const int32_t kinds[2] = {FKTXCM.type[0], FKTXCM.type[1]};
      fktx_pickcv(3, &picked, positions, params, &length, &status, &flag);
      FKTXCM.text = current;
      std::memcpy(FKTXCM.type, kinds, sizeof kinds);
      const bool double_byte = KANJI.current_set != 0 && KANJI.current_set != 5 && KANJI.double_byte_input == 0;
      if (FKTXCM.special || status != 0 || picked.elem == 0 || double_byte) {
        if (selection) fktx_selbright(0, 2);
        else C_disp_bright(1, &current);
      } else if (selection) {
        ElemPtr e{0, 0}, next{};
        while (C_group_nxttmp(&e, &next) == 0 && next.elem != 0) {
          e = next;
          const int32_t type = C_mgqry_getgt(&e);
          if (fktx::pdelm(e, 1, 0, 0) != 0 || (type != ELEM_TEXT && type != ELEM_COMPOUND_TEXT)) continue;
          int32_t k[2] = {0, 0}, n = 0, st = 0, f = 0;
          if (NLS_code_aspbrktx(2, &e, k, nullptr, nullptr, &n, nullptr, &st, &f) != 0) continue;
          std::memcpy(FKTXCM.type, k, sizeof k);
          fktx_storecv(3, &e, nullptr, nullptr, length, &st, flag);
        }
        fktx_selbright(0, 2);
        FKTXCM.changed = 1;
        C_mgqry_update(1);
      } else if (fktx::pdelm(current, 0, 0, 1) != 0) {
        DLM_msg_pcmsg(kCntMsgParametricPick);
        C_disp_bright(1, &current);
      } else {
        cnt_reconcile();
        fktx_storecv(3, &current, nullptr, nullptr, length, &status, flag);
        if (dimension && status != 100) cnt_dimension_follows(before);
        C_mgqry_update(1);
        FKTXCM.changed = 1;
        C_disp_bright(1, &current);
      }
    } else if (att != 0) {
      // 9. Anything else: the input as it was.
      DLM_tin_reselm();
      DLM_tin_end();
      C_fktx_bsyrel();
      if (selection) fktx_selbright(0, 2);
      else if (cnt_valid(FKTXCM.text)) C_disp_bright(1, &FKTXCM.text);
      if (att == DLM_ATTN_MENU) fktx_menuend(choice);
    }
    if (scratch.elem != 0) {
      int32_t status = 0;
      fktx::show(scratch, 1);
      C_mgers_erasez(&scratch, &status);
      C_mgqry_update(1);
    }
  }
  if (switched) DLM_tin_mode(saved_mode);
  C_fktx_bsyend();
  return att;
}
