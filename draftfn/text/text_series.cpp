// Block 17, texts, item 2: successive texts.  From a start position and a
// stepping pattern (a line pitch, a column pitch and a count) every text
// keyed stays where it is and the next one opens at the next position, so
// that lists, tables and columns are written without placing each line.
#include <climits>
#include <cmath>
#include <cstring>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"

namespace {

// The steps of the item.
constexpr int32_t kSeriesStart = 1;    // the start position
constexpr int32_t kSeriesPattern = 2;  // the direction or the pattern
constexpr int32_t kSeriesKeying = 3;   // texts are keyed
constexpr int32_t kSeriesRepitch = 4;  // a new pattern during the run

constexpr int32_t kSeriesMenu = 4;

// The mode decides how much of the pattern is shown: mode 1 the line pitch alone, mode 2 the
// column pitch as well, modes 3 and 4 also the count.
void fktx_showpattern() {
  DLM_msg_pcmsgd(76, 1, &FKTXST.line_pitch);
  if (FKTXST.mode >= 2) DLM_msg_pcmsgd(77, 1, &FKTXST.column_pitch);
  if (FKTXST.mode > 2) DLM_msg_pcmsgi(50, 1, &FKTXST.run_count);
}

// The y advance of one line: the line pitch, and for a text keyed or
// copied also its extra height over one line, in the pitch's direction.
double fktx_advance(int32_t empty, const ElemPtr* text) {
  double extent[2] = {0.0, 0.0};
  // An input that was not taken over, or a text whose extent cannot be had, advances by the plain
  // pitch.
  if (empty || C_cptxt_txtext(text, extent) != 0) return FKTXST.line_pitch;
  // With a pitch of -10, a height of 5 and a text 12 high, the extra 7 takes the pitch's sign and
  // the advance is -17.
  return FKTXST.line_pitch + C_func1_sign(extent[1] - FKTXC2.height, FKTXST.line_pitch);
}

// The number of values keyed chooses the mode: one gives 1, two give 2, three give 3 or 4. Without
// a value the pattern stays as it was and 1 is returned.
int32_t fktx_keypitch() {
  double keyed[3] = {FKTXST.line_pitch, FKTXST.column_pitch, static_cast<double>(FKTXST.run_count)};
  int32_t n = 0;
  DLM_attn_keydbl(3, &n, keyed);
  if (n < 1) return 1;
  FKTXST.mode = n;
  if (n >= 2) FKTXST.column_pitch = keyed[1];
  if (n >= 3) {
    // A new count starts a new run. A counter kept from the old run could already be past the new
    // count, and the test for equality in fktx_nextpos would then miss it.
    FKTXST.run_counter = 0;
    FKTXST.run_offset = 0.0;
    // A count beyond what a word holds is taken as the largest one.
    const double count = std::fmin(std::fabs(keyed[2]), static_cast<double>(INT32_MAX));
    FKTXST.run_count = static_cast<int32_t>(count);
    // The signed value is compared here, although run_count has just kept the magnitude alone.
    if (keyed[2] <= fktx::kCountLimit) FKTXST.mode = 4;
  }
  // While the direction comes from an indicated position, the sign keyed is dropped: 8 keyed with
  // a dir_sign of -1 gives -8. Otherwise the pitch is taken with its own sign.
  FKTXST.line_pitch = FKTXST.dir_flag ? std::fabs(keyed[0]) * FKTXST.dir_sign : keyed[0];
  fktx_showpattern();
  return 0;
}

// Only the y values are compared: a position below the current text makes the pitch negative, one
// level with it or above makes it positive. The pitch keeps its magnitude.
void fktx_pitchdir(const double* at) {
  double positions[6] = {};
  int32_t type[2] = {0, 0}, length = 0, status = 0, flag = 0;
  NLS_code_aspbrktx(1, &FKTXCM.text, type, positions, nullptr, &length, nullptr, &status, &flag);
  FKTXST.dir_sign = at[1] < positions[1] ? -1 : 1;
  FKTXST.line_pitch = std::fabs(FKTXST.line_pitch) * FKTXST.dir_sign;
}

// A one-blank text made at the position as the current text.
int32_t fktx_blanktext(const double* positions, int32_t* status) {
  std::memset(FKTXCM.chars, ' ', sizeof FKTXCM.chars);
  FKTXCM.length = 1;
  FKTXCM.type[0] = ELEM_TEXT;
  FKTXCM.type[1] = 0;
  return C_cptxt_maktxt(2, 0, positions, nullptr, 1, FKTXCM.chars, &FKTXCM.text, status);
}

// After a completed input: the next text at the next position, or, when
// the input was not taken over, the same text moved there.
void fktx_nexttext(int32_t failed) {
  double positions[6] = {};
  int32_t type[2] = {0, 0}, length = 0, status = 0, flag = 0;
  NLS_code_aspbrktx(1, &FKTXCM.text, type, positions, nullptr, &length, nullptr, &status, &flag);
  // The positions are changed in place. The failed flag is passed as the empty flag, so a text
  // that was not taken over moves on by the plain pitch.
  fktx_nextpos(failed, &FKTXCM.text, positions);
  if (failed) {
    NLS_code_aspmodtx(1, &FKTXCM.text, type, positions, nullptr, 0, nullptr, 0);
    return;
  }
  C_mgqry_update(1);
  fktx_blanktext(positions, &status);
}

// The characters of the picked text into the current text, and the run
// goes on at the next position.
void fktx_seriescopy() {
  ElemPtr picked{};
  double positions[6] = {};
  int32_t params[kTextParamWords] = {}, length = 0, status = 0, flag = 0;
  // This read also fills FKTXCM.chars and FKTXCM.type, which the store below hands on to the
  // current text.
  fktx_pickcv(3, &picked, positions, params, &length, &status, &flag);
  const bool copied = status == 0 && picked.elem != 0 && length > 0;
  if (copied) {
    KANJI.next_text_set = KANJI.current_set;
    // A store that fails returns before fktx_nextpos, so the counter and offset of the run stay as
    // they were.
    if (NLS_code_aspmodtx(4, &FKTXCM.text, FKTXCM.type, nullptr, nullptr, length, FKTXCM.chars, flag) != 0) return;
    fktx::show(FKTXCM.text, 0);
    C_mgqry_update(1);
  }
  int32_t type[2] = {0, 0};
  // The positions must be read again from the current text, because the pick has filled the array
  // with those of the picked one.
  NLS_code_aspbrktx(0, &FKTXCM.text, type, positions, params, &length, nullptr, &status, &flag);
  fktx_nextpos(copied ? 0 : 1, &FKTXCM.text, positions);
  if (!copied) NLS_code_aspmodtx(1, &FKTXCM.text, type, positions, nullptr, 0, nullptr, 0);
  else fktx_blanktext(positions, &status);
}

}  // namespace

// Moves the first point of positions and leaves the others alone. In modes 3 and 4 each call also
// advances the run's counter and offset, so it must be called once for each text.
int32_t fktx_nextpos(int32_t empty, const ElemPtr* text, double* positions) {
  double& x = positions[0];
  double& y = positions[1];
  switch (FKTXST.mode) {
    case 1:
      y += FKTXST.line_pitch;
      break;
    case 2:
      x += FKTXST.column_pitch;
      y += fktx_advance(empty, text);
      break;
    // Lines first, then columns. With a count of 3, a line pitch of -10 and a column pitch of 50,
    // one-line texts starting at (0,0) go on at (0,-10), (0,-20) and then (50,0).
    case 3: {
      const double a = fktx_advance(empty, text);
      FKTXST.run_offset += a;
      y += a;
      if (++FKTXST.run_counter == FKTXST.run_count) {
        x += FKTXST.column_pitch;
        // The offset sums the advances really made, extra heights included, so the new column
        // opens at the y of the first text.
        y -= FKTXST.run_offset;
        FKTXST.run_counter = 0;
        FKTXST.run_offset = 0.0;
      }
      break;
    }
    case 4:
      // Columns first, then lines. With the same numbers the texts go on at (50,0), (100,0) and
      // then (0,-10).
      FKTXST.run_offset += FKTXST.column_pitch;
      x += FKTXST.column_pitch;
      if (++FKTXST.run_counter == FKTXST.run_count) {
        x -= FKTXST.run_offset;
        y += FKTXST.line_pitch;
        FKTXST.run_counter = 0;
        FKTXST.run_offset = 0.0;
      }
      break;
    default:
      break;
  }
  return 0;
}

// Runs as a loop over the step: a start position makes the first text, the pattern is given, then
// texts are keyed until a menu pick or the end. A new pattern can be asked for during the run and
// leads back to keying.
int32_t fktx_series() {
  int32_t step = kSeriesStart, status = 0;
  int32_t& att = FKTXCM.attention;
  FKTXST.dir_flag = 0;
  FKTXCM.new_text = ElemPtr{0, 0};
  FKTXST.run_counter = 0;
  FKTXST.run_offset = 0.0;
  DLM_menu_setid(kSeriesMenu);
  DLM_msg_clrlin(10);
  while (step >= kSeriesStart && step <= kSeriesRepitch) {
    int32_t current[kTextParamWords] = {};
    C_cptxt_txtprm(2, current);
    DLM_menu_change(kSeriesMenu, 3, fktx::origin_item(current[fktx::kParamOrigin]));
    FKTXCM.length = 0;
    att = 0;
    if (step == kSeriesStart) {
      DLM_msg_clrlin(3);
      FKTXCM.height = fktx::param_float(current, fktx::kParamHeight);
      FKTXCM.angle = current[fktx::kParamAngle] / 10.0;
      DLM_msg_pcmsgd(1, 1, &FKTXCM.height);
      DLM_msg_pcmsgd(5, 1, &FKTXCM.angle);
      DLM_msg_pcmsg((FKTXCM.scaled != 0) == (FKTXCM.outside_scale != 0) ? 72 : 73);
      C_mgoper_rsttrv(1);
      C_mltmi_mitrvs(2, 0, 1);
      C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 0, 0, 0);
      fktx_attn(15, &att);
      C_mgoper_rsttrv(2);
      double at[6] = {};
      if (att == DLM_ATTN_PICK) {
        ElemPtr t{};
        int32_t params[kTextParamWords] = {}, length = 0;
        fktx_pickrd(1, &t, at, params, &length, &status);
        // Status 95 is what fktx_pickrd gives for a point element, which is the answer wanted
        // here. Any other pick returns to the prompt.
        if (status != 95) continue;
        if (fktx_newtext(at, &status) == 100) break;
        fktx::marker_put(at);
        step = kSeriesPattern;
        FKTXCM.new_text = FKTXCM.text;
      } else if (att == DLM_ATTN_POSITION) {
        if (fktx_newatpos(&status) == 100) break;
        if (status != 0) continue;
        DLM_attn_ind(at);
        fktx::marker_put(at);
        step = kSeriesPattern;
        FKTXCM.new_text = FKTXCM.text;
      } else if (att == DLM_ATTN_KEYIN) {
        fktx_keysize();
      } else if (att == DLM_ATTN_REPLY) {
        fktx_togsize();
      }
    } else if (step == kSeriesPattern) {
      DLM_msg_pcmsg(4);
      fktx_attn(14, &att);
      fktx::marker_remove();
      if (att == DLM_ATTN_POSITION) {
        double at[2] = {0, 0};
        DLM_attn_ind(at);
        fktx_pitchdir(at);
        FKTXST.dir_flag = 1;
        step = kSeriesKeying;
      } else if (att == DLM_ATTN_KEYIN) {
        // Cleared before fktx_keypitch, which reads it to decide whether the keyed sign counts.
        FKTXST.dir_flag = 0;
        // The result is not tested: when no value is keyed, the run goes on with the previous
        // pattern.
        fktx_keypitch();
        step = kSeriesKeying;
      } else if (att == DLM_ATTN_REPLY) {
        step = kSeriesStart;
      }
    } else if (step == kSeriesKeying) {
      DLM_msg_pcmsgd(76, 1, &FKTXST.line_pitch);
      DLM_msg_clrmsg(77);
      DLM_msg_clrmsg(50);
      if (FKTXST.mode >= 2) DLM_msg_pcmsgd(77, 1, &FKTXST.column_pitch);
      if (FKTXST.mode >= 3) DLM_msg_pcmsgi(50, 1, &FKTXST.run_count);
      DLM_msg_pcmsg(7);
      C_mgoper_sttrvs(5, 0, 0, 0, 0, 0, 0, 0, 0);
      C_fktx_bsybgn();
      DLM_tin_start();
      DLM_tin_putelm(&FKTXCM.text, 3);
      fktx_attn(13, &att);
      if (att == DLM_ATTN_KEYIN) {
        const int32_t failed = fktx::takeover(FKTXCM.text) != 0 ? 1 : 0;
        if (failed) DLM_tin_reselm();
        else DLM_tin_end();
        fktx_nexttext(failed);
        // Set after fktx_nexttext, because an accepted input has by then made the next blank text
        // the current one.
        FKTXCM.new_text = FKTXCM.text;
        FKTXST.dir_flag = 0;
        C_fktx_bsyrel();
        continue;
      }
      ElemPtr t{};
      double positions[6] = {};
      if (fktx::keying_answer(att, step, &t, positions, &status) != 0) continue;
      if (att == DLM_ATTN_PICK) {
        if (!FKTXCM.special && status != 98 && status == 0 && t.elem != 0) {
          fktx_seriescopy();
          FKTXCM.new_text = FKTXCM.text;
        }
        FKTXST.dir_flag = 0;
      } else if (att == DLM_ATTN_REPLY) {
        int32_t type[2] = {0, 0}, length = 0, flag = 0;
        NLS_code_aspbrktx(1, &FKTXCM.text, type, positions, nullptr, &length, nullptr, &status, &flag);
        fktx::marker_put(positions);
        step = kSeriesRepitch;
      }
    } else {
      DLM_msg_pcmsg(8);
      fktx_attn(4, &att);
      if (att == DLM_ATTN_KEYIN) {
        fktx_keypitch();
        step = kSeriesKeying;
      }
      fktx::marker_remove();
    }
    if (att == DLM_ATTN_MENU) {
      // The menu pick may change the step; a value outside 1 to 4 ends the loop.
      fktx_menupick(&step);
      if (FKTXCM.picked_menu == -1) break;
    }
    if (att == DLM_ATTN_END) break;
  }
  return 0;
}
