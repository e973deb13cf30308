// Block 17, texts, item 1: placing a text.  The operator points at a
// position and types, the text growing in place in the current height,
// angle and origin code; or picks an existing text to edit its characters
// in place and move it.
#include <cmath>
#include <cstring>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

// The steps of the item.
constexpr int32_t kPlaceWaiting = 11;   // a position, a key-in or a text pick
constexpr int32_t kPlaceKeying = 12;    // a new text is keyed
constexpr int32_t kPlaceFinished = 13;  // it is finished; the next position
constexpr int32_t kPlaceTaken = 14;     // an existing text is taken over
constexpr int32_t kPlaceDisplace = 15;  // a displacement for it is keyed

// Menu of this item; its entry 3 is set on opening to show the current origin code.
constexpr int32_t kPlaceMenu = 2;

// The zero test comes first, so a cleared pointer is not looked up in the model.
bool fktx_valid(const ElemPtr& e) { return e.elem != 0 && C_mgqry_getgt(&e) != 0; }

// Refreshes the command state's height and angle from the current text
// parameters and shows them.
void fktx_showsize() {
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  FKTXCM.height = fktx::param_float(current, fktx::kParamHeight);
  // The record holds tenths of a degree, the command state whole degrees: 900 becomes 90.0.
  FKTXCM.angle = current[fktx::kParamAngle] / 10.0;
  DLM_msg_pcmsgd(1, 1, &FKTXCM.height);
  DLM_msg_pcmsgd(5, 1, &FKTXCM.angle);
}

// Makes a picked text the current one and takes over its height and angle. A read that finds no
// text can still answer 0, so the caller has to test the element as well as the result.
int32_t fktx_takeover(ElemPtr* text, int32_t* status) {
  int32_t params[kTextParamWords] = {}, length = 0;
  fktx_pickrd(2, text, FKTXPS.positions, params, &length, status);
  if (*status != 0 || text->elem == 0) return *status;
  FKTXCM.height = fktx::param_float(params, fktx::kParamHeight);
  FKTXCM.angle = params[fktx::kParamAngle] / 10.0;
  FKTXCM.taken_over = 1;
  FKTXCM.text = *text;
  return 0;
}

// The characters of the picked text written into the current text.
int32_t fktx_copychars(int32_t* status) {
  // The pick is read again here in mode 3, and the characters then go from the command state's
  // buffer into the current text. Null positions and parameters are passed, so only characters are
  // supplied.
  ElemPtr picked{};
  double positions[6] = {};
  int32_t params[kTextParamWords] = {}, length = 0, flag = 0;
  fktx_pickcv(3, &picked, positions, params, &length, status, &flag);
  fktx::marker_remove();
  // A failed or empty pick leaves before the current text has been touched.
  if (*status != 0 || picked.elem == 0 || length <= 0) return *status;
  // The old characters come off the display before the store changes them; a refused store (100)
  // has to draw the text again.
  fktx::show(FKTXCM.text, 1);
  KANJI.next_text_set = KANJI.current_set;
  *status = NLS_code_aspmodtx(4, &FKTXCM.text, FKTXCM.type, nullptr, nullptr, length, FKTXCM.chars, flag);
  if (*status == 100) {
    fktx::show(FKTXCM.text, 0);
    return *status;
  }
  C_disp_bright(3, &FKTXCM.text);
  fktx::show(FKTXCM.text, 0);
  C_mgqry_update(1);
  FKTXCM.reset[0] = 0;
  return *status;
}

// The angle of the current parameters turns between 0 and a right angle,
// and the current text with it.
int32_t fktx_turn(int32_t* status) {
  // An angle of 0 becomes 900 (90 degrees) and any other becomes 0, so a text at 30 degrees goes
  // first to 0 and on the next call to 90.
  int32_t current[kTextParamWords] = {}, params[kTextParamWords] = {}, sub = 0;
  C_cptxt_txtprm(2, current);
  current[fktx::kParamAngle] = current[fktx::kParamAngle] != 0 ? 0 : 900;
  *status = 0;
  if (C_cptxt_brktxt(2, &FKTXCM.text, &sub, nullptr, params, nullptr, nullptr, status) == 0) {
    // Only the angle is replaced in the text's own record, which keeps its sizes and origin even
    // where the current parameters differ.
    params[fktx::kParamAngle] = current[fktx::kParamAngle];
    C_cptxt_modtxt(2, &FKTXCM.text, sub, nullptr, params, 0, nullptr, status);
  }
  // The new angle becomes current even when the text could not be read, so later texts follow it.
  C_cptxt_txtprm(0, current);
  return *status;
}

// Waits with the move preview until the answer is no pick or a pick of a
// point.
int32_t fktx_ptwait(int32_t kind, int32_t mask) {
  C_mgoper_sttrvs(1, 5, 0, 0, 0, 0, 0, 0, 0);
  for (;;) {
    DLM_msg_pcmsg(12);
    if (fktx_attndrag(kind, mask, &FKTXCM.attention) != DLM_ATTN_PICK) break;
    ElemPtr e{}, m{};
    int32_t type[2] = {0, 0}, mt[2] = {0, 0};
    double at[2];
    // A pick ends the wait only when it hits a point, which can serve as a target; other picks
    // prompt again.
    if (DLM_attn_select(&e, type, &m, mt, at) == 2 && type[0] == ELEM_POINT) break;
  }
  C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
  // The answer also stays in the command state, where fktx_place reads it through its reference.
  return FKTXCM.attention;
}

void fktx_finish() {
  C_disp_bright(3, &FKTXCM.text);
  C_mgqry_update(1);
  FKTXRQ.request = 1;
}

}  // namespace

namespace fktx {

// Codes 1 to 3 show as items 2 to 4, and 0 or any other code as item 1. This is the reverse of
// fktx_origmenu, which stores item - 1.
int32_t origin_item(int32_t code) { return code >= 1 && code <= 3 ? code + 1 : 1; }

int32_t keying_answer(int32_t att, int32_t step, ElemPtr* picked, double* positions, int32_t* status) {
  if (att == DLM_ATTN_MENU) {
    DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.picked_item);
    if (FKTXCM.picked_menu == kOriginMenu) {
      DLM_tin_end();
      // The text leaves the display before its origin changes. The caller then repeats its step,
      // which puts the text into a new text input.
      show(FKTXCM.text, 1);
      fktx_origmenu(FKTXCM.picked_item, step);
      return 1;
    }
  }
  DLM_tin_reselm();
  show(FKTXCM.text, 1);
  C_fktx_bsyrel();
  if (att == DLM_ATTN_PICK) {
    int32_t params[kTextParamWords] = {}, length = 0;
    // The flag is up only for this one read and must be lowered again, as other picks share the
    // command state.
    FKTXCM.edit_pick = 1;
    fktx_pickrd(2, picked, positions, params, &length, status);
    FKTXCM.edit_pick = 0;
  }
  return 0;
}

}  // namespace fktx

// Stores a real text of one blank at the position, so that the text input has an element to edit
// in place. The whole buffer is blanked first, so nothing of an earlier text remains. Answers 100
// when the store is refused.
int32_t fktx_newtext(const double* position, int32_t* status) {
  C_mgqry_update(0);
  FKTXCM.length = 1;
  FKTXCM.type[0] = ELEM_TEXT;
  FKTXCM.type[1] = 0;
  KANJI.next_text_set = 0;
  std::memset(FKTXCM.chars, ' ', sizeof FKTXCM.chars);
  const double positions[6] = {position[0], position[1], 0, 0, 0, 0};
  *status = 0;
  NLS_code_aspmaktx(2, FKTXCM.type, positions, nullptr, 1, FKTXCM.chars, 0, &FKTXCM.text, status);
  return *status;
}

int32_t fktx_newatpos(int32_t* status) {
  double at[2] = {0, 0};
  DLM_attn_ind(at);
  return fktx_newtext(at, status);
}

// Takes a height and, optionally, an angle. The height starts at the no-change value, so keying 0
// and 45 alters the angle alone; with nothing keyed the parameters stay and the answer is 1.
int32_t fktx_keysize() {
  double keyed[2] = {fktx::kNoChangeHeight, 0.0};
  int32_t n = 0;
  DLM_attn_keydbl(2, &n, keyed);
  if (n < 1) return 1;
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  if (keyed[0] != fktx::kNoChangeHeight) fktx::scale_sizes(current, keyed[0]);
  // Whole turns are dropped and the sign is kept: 450 degrees gives 90 and is stored as 900, while
  // -90 is stored as -900.
  if (n >= 2) current[fktx::kParamAngle] = static_cast<int32_t>(std::lround(std::fmod(keyed[1], 360.0) * 10.0));
  C_cptxt_txtprm(0, current);
  return 0;
}

// Switches between the standard height and that height times the scale. The start is always the
// standard record, so repeated switching does not accumulate: with standard 3 and scale 2 the
// height goes 6, 3, 6. A height keyed before is replaced.
int32_t fktx_togsize() {
  int32_t standard[kTextParamWords] = {}, current[kTextParamWords] = {};
  C_cptxt_txtprm(1, standard);
  C_cptxt_txtprm(2, current);
  FKTXCM.scaled = FKTXCM.scaled ? 0 : 1;
  double height = fktx::param_float(standard, fktx::kParamHeight);
  // A scale factor never set (not above 0) would give texts no height:
  // the standard height stays then.
  if (FKTXCM.scaled && FKTXPS.scale > 0.0) height *= FKTXPS.scale;
  fktx::scale_sizes(current, height);
  DLM_msg_pcmsgd(1, 1, &height);
  C_cptxt_txtprm(0, current);
  return 0;
}

int32_t fktx_origmenu(int32_t item, int32_t step) {
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  // Items 1 to 4 store codes 0 to 3; an item outside that range leaves the code as it was.
  if (item >= 1 && item <= 4) current[fktx::kParamOrigin] = item - 1;
  C_cptxt_txtprm(0, current);
  // Only in these steps is there a text being worked on to change as well. It gets the whole
  // current record, not just the origin code. In the other steps the code waits for the next text.
  if ((step >= 1 && step <= 4) || step == kPlaceKeying) {
    int32_t status = 0;
    C_cptxt_modtxt(2, &FKTXCM.text, FKTXCM.type[1], nullptr, current, 0, nullptr, &status);
  }
  return 0;
}

int32_t fktx_menupick(int32_t* step) {
  DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.picked_item);
  if (FKTXCM.picked_menu == fktx::kItemMenu) {
    fktx::marker_remove();
    fktx::hand_item(FKTXCM.picked_item);
    FKTXCM.length = 0;
    // A text still recorded here was begun but not finished, and is erased when the operator goes
    // to another item. Finishing a text clears the record, which is what protects it from this.
    if (fktx_valid(FKTXCM.new_text)) {
      int32_t status = 0;
      // Taken off the display while the element still exists to be drawn from.
      fktx::show(FKTXCM.new_text, 1);
      C_mgers_erasee(&FKTXCM.new_text, &status);
      FKTXCM.new_text = ElemPtr{0, 0};
      C_mgqry_update(1);
    }
    *step = FKTXCM.picked_item == 1 ? kPlaceWaiting : FKTXCM.picked_item == 2 ? 1 : 0;
  } else if (FKTXCM.picked_menu == fktx::kOriginMenu) {
    fktx_origmenu(FKTXCM.picked_item, *step);
  }
  return 0;
}

// Runs the item as a loop over its steps, each pass prompting, waiting for one answer and choosing
// the next step. It ends on the end answer, a refused store of new or copied characters, or a menu
// pick that leads elsewhere.
int32_t fktx_place() {
  int32_t step = kPlaceWaiting, status = 0;
  // A reference, so that an answer fktx_ptwait leaves in the command state is seen here without
  // using its result.
  int32_t& att = FKTXCM.attention;
  ElemPtr picked{0, 0};
  double last[2] = {0.0, 0.0};  // the last displacement keyed
  // Clears what an earlier run may have left, which a menu pick would otherwise erase.
  FKTXCM.new_text = ElemPtr{0, 0};
  DLM_menu_setid(kPlaceMenu);
  DLM_msg_clrlin(10);
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  DLM_menu_change(kPlaceMenu, 3, fktx::origin_item(current[fktx::kParamOrigin]));
  while (step >= kPlaceWaiting && step <= kPlaceDisplace) {
    C_mgoper_sttrvs(1, 5, 2, 3, 4, 6, 0, 0, 0);
    att = 0;
    if (step == kPlaceWaiting || step == kPlaceFinished) {
      FKTXCM.length = 0;
      int32_t prompt = 11;
      if (step == kPlaceWaiting) {
        status = 0;
        fktx_showsize();
        // Prompt 2 when the two flags agree, both set or both clear, and 3 when they differ.
        prompt = (FKTXCM.scaled != 0) == (FKTXCM.outside_scale != 0) ? 2 : 3;
      }
      DLM_msg_pcmsg(prompt);
      C_mgoper_rsttrv(1);
      C_mltmi_mitrvs(2, 0, 1);
      fktx_attn(15, &att);
      DLM_msg_clrlin(3);
      C_mgoper_rsttrv(2);
      if (att == DLM_ATTN_PICK) {
        ElemPtr t{};
        double positions[6] = {};
        int32_t params[kTextParamWords] = {}, length = 0, flag = 0;
        FKTXCM.edit_pick = 1;
        fktx_pickcv(0, &t, positions, params, &length, &status, &flag);
        FKTXCM.edit_pick = 0;
        // True for a current set other than 0 and 5 while two-byte input is off; the pick is then
        // ignored and the step repeated.
        const bool double_byte = KANJI.current_set != 0 && KANJI.current_set != 5 && KANJI.double_byte_input == 0;
        if (t.elem == 0 || FKTXCM.special || status == 98 || double_byte) continue;
        if (status == 0) {
          if (fktx_takeover(&t, &status) == 0 && t.elem != 0) picked = t, step = kPlaceTaken;
        } else if (status == 95) {
          // Status 95 means a point was picked: its position starts a new text as an indicated one
          // would.
          if (fktx_newtext(positions, &status) == 100) break;
          step = kPlaceKeying;
          // Recorded as unfinished until its key-in is accepted, so that a change of item can
          // erase it.
          FKTXCM.new_text = FKTXCM.text;
        }
      } else if (att == DLM_ATTN_POSITION) {
        if (fktx_newatpos(&status) == 100) break;
        step = kPlaceKeying;
        FKTXCM.new_text = FKTXCM.text;
      } else if (att == DLM_ATTN_KEYIN) {
        fktx_keysize();
      } else if (att == DLM_ATTN_REPLY) {
        if (step == kPlaceWaiting) fktx_togsize();
        else fktx_finish(), step = kPlaceWaiting;
      }
    } else if (step == kPlaceKeying) {
      fktx_showsize();
      DLM_msg_pcmsg(FKTXCM.angle == 0.0 ? 9 : 10);
      C_fktx_bsybgn();
      DLM_tin_start();
      DLM_tin_putelm(&FKTXCM.text, 3);
      fktx_attn(15, &att);
      if (att == DLM_ATTN_KEYIN) {
        // When the typed text cannot be taken over, for instance because it is longer than the
        // buffer, the input is reset and the same text is keyed again.
        if (fktx::takeover(FKTXCM.text) != 0) {
          DLM_tin_reselm();
          continue;
        }
        DLM_tin_end();
        C_fktx_bsyrel();
        C_mgqry_update(1);
        // The text is finished and must no longer be erased by a menu pick.
        FKTXCM.new_text = ElemPtr{0, 0};
        step = kPlaceFinished;
        continue;
      }
      ElemPtr t{};
      double positions[6] = {};
      // An origin pick has been dealt with completely, so the menu handling at the end of the loop
      // must not see it again.
      if (fktx::keying_answer(att, step, &t, positions, &status) != 0) continue;
      if (att == DLM_ATTN_PICK) {
        if (FKTXCM.special || status == 98) continue;
        if (status == 0 && t.elem != 0) {
          // Picking another text while keying copies its characters into the current text, which
          // finishes it without typing.
          if (fktx_copychars(&status) == 100) break;
          FKTXCM.new_text = ElemPtr{0, 0};
          step = kPlaceFinished;
        } else if (status == 95) {
          if (fktx_newtext(positions, &status) == 100) break;
          FKTXCM.new_text = FKTXCM.text;
        }
      } else if (att == DLM_ATTN_POSITION) {
        if (fktx_newatpos(&status) == 100) break;
        FKTXCM.new_text = FKTXCM.text;
      } else if (att == DLM_ATTN_REPLY) {
        fktx_turn(&status);
      }
    } else if (step == kPlaceTaken) {
      DLM_msg_pcmsg(12);
      C_mgoper_sttrvs(1, 0, 0, 0, 0, 0, 0, 0, 0);
      // A text the parametric layer reports on gets no text input: its characters cannot be edited
      // here, only a move can be tried.
      if (fktx::pdelm(FKTXCM.text, 0, 0, 1) != 0) {
        fktx_ptwait(0, 11);
      } else {
        C_disp_bright(2, &FKTXCM.text);
        C_fktx_bsybgn();
        DLM_tin_start();
        DLM_tin_putelm(&FKTXCM.text, 2);
        fktx_ptwait(0, 15);
        bool edited = false;
        if (att == DLM_ATTN_KEYIN) {
          if (fktx::takeover(FKTXCM.text) != 0) {
            DLM_tin_reselm();
            continue;
          }
          DLM_tin_end();
          edited = true;
        } else {
          // Any answer but a key-in resets the text input before the move is handled.
          DLM_tin_reselm();
        }
        C_fktx_bsyrel();
        C_disp_bright(1, &FKTXCM.text);
        if (edited) {
          // The edited characters are kept: the model keeps them as a
          // step of their own, as it does a finished new text.
          C_mgqry_update(1);
          FKTXCM.new_text = ElemPtr{0, 0};
          FKTXCM.reset[0] = 0;
          step = kPlaceWaiting;
          continue;
        }
      }
      if (att == DLM_ATTN_PICK || att == DLM_ATTN_POSITION || att == DLM_ATTN_REPLY) {
        // A second parametric test, this time for the move; when it objects, message 70 is shown
        // and the text stays where it is.
        if (fktx::pdelm(FKTXCM.text, 1, 0, 0) != 0) {
          DLM_msg_pcmsg(70);
          continue;
        }
        if (att == DLM_ATTN_REPLY) {
          step = kPlaceDisplace;
        } else if (fktx_movetxt(att == DLM_ATTN_PICK ? 1 : 2, last) == 0) {
          C_mgqry_update(1);
          C_disp_bright(2, &picked);
        }
      }
    } else {
      DLM_msg_pcmsg(13);
      DLM_msg_pcmsgd(15, 1, &last[0]);
      DLM_msg_pcmsgd(16, 1, &last[1]);
      fktx_attn(12, &att);
      DLM_msg_clrlin(3);
      if (att == DLM_ATTN_KEYIN) {
        // Each successful displacement is closed as a step of its own, and the step stays open for
        // another until a reply ends it.
        if (fktx_movetxt(3, last) == 0) C_mgqry_update(1);
        C_disp_bright(2, &picked);
      } else if (att == DLM_ATTN_REPLY) {
        C_disp_bright(1, &picked);
        step = kPlaceWaiting;
      }
    }
    if (att == DLM_ATTN_MENU) {
      fktx_menupick(&step);
      if (FKTXCM.picked_menu == -1) break;
    }
    if (att == DLM_ATTN_END) break;
  }
  // The pointer outlives the return to waiting, so the element is checked before its highlight is
  // removed.
  if (fktx_valid(picked)) C_disp_bright(1, &picked);
  return 0;
}
