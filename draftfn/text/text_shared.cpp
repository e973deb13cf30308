// Block 17, texts: the operations every text command shares.  Picking a
// text and reading it into the command state, storing it back, the
// attention waits with and without a dragged preview, moving a text by a
// displacement, and the walks over the operator's selection.
#include <cmath>
#include <cstring>
#include <dlfcn.h>
#include <initializer_list>
#include <numbers>

#include "draftfn/draftfn.h"
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/nlslib/nlslib.h"
#include "platform/ssrlib/ssrlib.h"

namespace fktx {

// The parameter words are integers, but some hold the bits of a float. Copying the bytes reads
// them without a conversion and without breaking the aliasing rules.
float param_float(const int32_t* params, int i) {
  float f;
  std::memcpy(&f, &params[i], sizeof f);
  return f;
}

void set_param_float(int32_t* params, int i, double v) {
  const float f = static_cast<float>(v);
  std::memcpy(&params[i], &f, sizeof f);
}

// Width, spacing and line gap keep their proportion to the height: going from height 5 to 10
// doubles a width of 4 to 8. An old height of 0 gives no ratio, so the three stay as they are. The
// old height must be read before the new one is set.
void scale_sizes(int32_t* params, double height) {
  const double old = param_float(params, kParamHeight);
  const double r = old != 0.0 ? height / old : 1.0;
  for (int i : {kParamWidth, kParamSpacing, kParamLineGap}) set_param_float(params, i, param_float(params, i) * r);
  set_param_float(params, kParamHeight, height);
}

void hand_item(int32_t item) {
  FKTXCM.current_item = item;
  DLM_menu_change(1, kItemMenu, item);
}

// The function is looked up by name once and kept. When the process has no such symbol the result
// is 0, which the callers in this file take as leave to go on with the element.
int32_t pdelm(const ElemPtr& e, int32_t a, int32_t b, int32_t c) {
  using Fn = int32_t (*)(const ElemPtr*, int32_t, int32_t, int32_t);
  static const auto fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, "C_pdu_pdelm"));
  return fn ? fn(&e, a, b, c) : 0;
}

// With off 0 the element is drawn, with 1 it is taken off the display. Changes to a text are
// bracketed by the two, in the order 1, change, 0.
void show(const ElemPtr& e, int32_t off) {
  int32_t status = 0;
  SSR_ssr_ssr(5, off, &e, &status);
}

bool is_point(int32_t type) { return type == ELEM_POINT || type == ELEM_GEOM_2001 || type == ELEM_PART; }

// Compound texts of sub-kinds 1 and 4 have three points, so a positions array for a text needs six
// doubles.
int32_t point_count(const int32_t* type) {
  return type[0] == ELEM_COMPOUND_TEXT && (type[1] == 1 || type[1] == 4) ? 3 : 1;
}

int32_t read_text(int32_t mode, const ElemPtr& text, int32_t* type, double* positions, int32_t* params,
                  int32_t* length, int32_t* flag) {
  // The command state's buffer holds 516 bytes: a longer text is refused
  // as a failed read with no length, before anything is copied into it.
  int32_t status = 0, n = 0;
  // This first read asks for the length with no character buffer. If it fails, the caller's length
  // is not written, so it must be initialised beforehand.
  if (NLS_code_aspbrktx(2, &text, type, nullptr, nullptr, &n, nullptr, &status, flag) != 0) return 1;
  *length = n <= kFktxTextBytes ? n : 0;
  if (n > kFktxTextBytes) return 1;
  // The characters go to the shared FKTXCM.chars and replace what the last read left there.
  return NLS_code_aspbrktx(mode, &text, type, positions, params, length, FKTXCM.chars, &status, flag);
}

int32_t takeover(const ElemPtr& text) {
  if (DLM_tin_getelm() != 0) return 1;
  // A typed text longer than the command state's buffer could be placed
  // but never read back to be changed: it is refused like any take-over
  // that fails, the text given back as it was before the input.
  int32_t length = 0, status = 0;
  // The length is read without the characters. A text that cannot be read back here counts as
  // taken over.
  if (C_cptxt_brktxt(3, &text, nullptr, nullptr, nullptr, &length, nullptr, &status) != 0 ||
      length <= kFktxTextBytes)
    return 0;
  DLM_tin_reselm();
  return 1;
}

}  // namespace fktx

using namespace fktx;

// Reads the picked element into the command state and reports by status: 0 read, 1 unreadable or
// too long, 95 a point element, 98 a text of sub-kind 4, 99 a compound text of sub-kind 5. Status
// 0 also comes back when nothing was selected, so callers must test text->elem as well.
int32_t fktx_pickrd(int32_t mode, ElemPtr* text, double* positions, int32_t* params, int32_t* length,
                    int32_t* status) {
  if (mode == 0 || mode == 3) FKTXCM.conversion = 0;
  FKTXCM.special = 0;
  *status = 0;
  *text = ElemPtr{0, 0};
  ElemPtr member{};
  int32_t member_type[2] = {0, 0};
  double at[2] = {0, 0};
  FKTXCM.type[0] = FKTXCM.type[1] = 0;
  if (DLM_attn_select(text, FKTXCM.type, &member, member_type, at) != 2) {
    *text = ElemPtr{0, 0};
    return *status;
  }
  // The sub-kind is the low 16 bits of the word; the upper bits must be masked off before
  // comparing.
  const int32_t type = FKTXCM.type[0], sub = FKTXCM.type[1] & 0xFFFF;
  if (type == ELEM_COMPOUND_TEXT && sub == 5) return *status = 99;
  if (type == ELEM_TEXT && sub == 4) return *status = 98;
  if (is_point(type)) {
    C_mgqry_retrve(text, 2, 0, positions);
    // For a point element the positions are filled and text keeps the element, but no characters
    // or parameters are read.
    return *status = 95;
  }
  if (type == ELEM_TEXT && (sub == 5 || NLS_code_aspstxdm(sub) == NLS_CS_ENGLISH)) FKTXCM.special = 1;
  // Under item 6 the member text is taken in place of its compound. The read below then sets
  // FKTXCM.type to the member's type, so type and element agree for a later store.
  if (FKTXCM.current_item == 6 && type == ELEM_COMPOUND_TEXT && member_type[0] == ELEM_TEXT) *text = member;
  // A special text during an edit pick returns before any reading, so params and length keep the
  // caller's values.
  if (FKTXCM.special && FKTXCM.edit_pick) return *status;
  int32_t flag = 0, n = 0;
  if (read_text(mode, *text, FKTXCM.type, positions, params, &n, &flag) != 0) *status = 1;
  else if (mode == 0 || mode == 3) FKTXCM.conversion = flag;
  FKTXCM.length = n;
  if (length) *length = n;
  return *status;
}

int32_t fktx_pickcv(int32_t mode, ElemPtr* text, double* positions, int32_t* params, int32_t* length,
                    int32_t* status, int32_t* flag) {
  // The conversion flag passes through FKTXCM.conversion, which is set just for modes 0 and 3; in
  // other modes the flag given back is 0.
  fktx_pickrd(mode, text, positions, params, length, status);
  *flag = (mode == 0 || mode == 3) && *status == 0 ? FKTXCM.conversion : 0;
  return *status;
}

// FKTXCM.type must already describe this text, and FKTXCM.chars must hold its characters when the
// mode stores them. Both are handed to the store from the shared state, not from arguments.
int32_t fktx_store(int32_t mode, const ElemPtr* text, const double* positions, const int32_t* params,
                   int32_t length, int32_t* status) {
  // The text is taken off the display while it still has its old shape; after the change the old
  // drawing could no longer be matched.
  show(*text, 1);
  const int32_t flag = mode == 0 || mode == 3 || mode == 4 ? FKTXCM.conversion : 0;
  *status = NLS_code_aspmodtx(mode, text, FKTXCM.type, positions, params, length, FKTXCM.chars, flag);
  // Status 100 alone counts as a refusal. Other values go on to the redraw and are left to the
  // caller.
  if (*status == 100) {
    show(*text, 0);  // refused: the old text stays drawn
    return *status;
  }
  marker_remove();
  C_disp_bright(3, text);
  show(*text, 0);
  return *status;
}

int32_t fktx_storecv(int32_t mode, const ElemPtr* text, const double* positions, const int32_t* params,
                     int32_t length, int32_t* status, int32_t flag) {
  if (mode == 0 || mode == 3 || mode == 4) FKTXCM.conversion = flag;
  return fktx_store(mode, text, positions, params, length, status);
}

int32_t fktx_attn(int32_t mask, int32_t* record) {
  C_fktx_bsyfin();
  *record = 0;
  DLM_attn_attn(mask, record);
  DLM_msg_clrlin(2);
  return *record;
}

// The dragged preview: a copy of the current text under the cursor, moved
// (kind 3) or turned towards it (kind 2).  The dialog manager erases it.
static bool fktx_preview(ElemPtr* preview) {
  int32_t status = 0;
  return C_mgcrt_cpyelt(&FKTXCM.text, preview, &status) == 0 && status != 100 && preview->elem != 0;
}

// Event 2 takes the cursor position, event 1 the place of a selected point; other events give no
// preview. A copy of the current text is moved there, so the text itself is not touched while
// dragging.
int32_t fktx_evcb3(int32_t event, int32_t, ElemPtr* shown) {
  double cursor[2] = {0, 0};
  if (event == 2) {
    if (DLM_attn_ind(cursor) != 0) return 0;
  } else if (event == 1) {
    ElemPtr e{}, m{};
    int32_t type[2] = {0, 0}, mt[2] = {0, 0};
    double at[2];
    if (DLM_attn_select(&e, type, &m, mt, at) != 2 || type[0] != ELEM_POINT) return 0;
    C_mgqry_retrve(&e, 2, 0, cursor);
  } else {
    return 0;
  }
  ElemPtr preview{};
  if (!fktx_preview(&preview)) return DLM_DRAG_STOP;
  int32_t type[2] = {0, 0}, params[kTextParamWords] = {}, length = 0, status = 0;
  double positions[6] = {};
  if (C_cptxt_brktxt(0, &preview, &type[1], positions, params, &length, nullptr, &status) == 0) {
    type[0] = C_mgqry_getgt(&preview);
    const double dx = cursor[0] - positions[0], dy = cursor[1] - positions[1];
    // One displacement moves all points, so a three-point text keeps its shape. With the first
    // point at (10,10) and the cursor at (25,5) each point moves by (15,-5).
    for (int32_t k = 0; k < point_count(type); ++k) positions[2 * k] += dx, positions[2 * k + 1] += dy;
    // The character set for the next text is shared state. It is changed for this one call and put
    // back, since the preview is rebuilt again and again during a drag.
    const int32_t saved = KANJI.next_text_set;
    KANJI.next_text_set = length > 0 ? KANJI.current_set : 0;
    C_cptxt_modtxt(1, &preview, type[1], positions, params, 0, nullptr, &status);
    KANJI.next_text_set = saved;
  }
  show(preview, 0);
  shown[0] = preview;
  return 1;
}

int32_t fktx_evcb2(int32_t event, int32_t, ElemPtr* shown) {
  double cursor[2] = {0, 0};
  if (event != 2 || DLM_attn_ind(cursor) != 0) return 0;
  ElemPtr preview{};
  if (!fktx_preview(&preview)) return DLM_DRAG_STOP;
  int32_t sub = 0, params[kTextParamWords] = {}, length = 0, status = 0;
  double positions[6] = {};
  if (C_cptxt_brktxt(0, &preview, &sub, positions, params, &length, nullptr, &status) == 0) {
    const double degrees =
        std::fmod(C_func1_atanx(cursor[1] - positions[1], cursor[0] - positions[0]) * 180.0 / std::numbers::pi, 360.0);
    // The angle parameter is kept in whole tenths of a degree. A cursor at (10,10) from a text at
    // (0,0) gives 45 degrees, stored as 450.
    params[kParamAngle] = static_cast<int32_t>(std::lround(degrees * 10.0));
    C_cptxt_modtxt(2, &preview, sub, nullptr, params, 0, nullptr, &status);
  }
  show(preview, 0);
  shown[0] = preview;
  return 1;
}

// The drag is registered before the wait, so that the preview is in place when the first cursor
// event arrives. A kind other than kDragTurn gives the moved preview.
int32_t fktx_attndrag(int32_t kind, int32_t mask, int32_t* record) {
  if (kind == kDragTurn) DLM_drag_register(2, fktx_evcb2, nullptr, 0);
  else DLM_drag_register(3, fktx_evcb3, nullptr, 0);
  return fktx_attn(mask, record);
}

int32_t fktx_pickcur(int32_t mode, ElemPtr* text, int32_t* status) {
  int32_t params[kTextParamWords] = {}, length = 0;
  // The positions go straight to FKTXPS, even when the pick is then turned down. FKTXCM.text,
  // height and angle change only after a status of 0.
  fktx_pickrd(2, text, FKTXPS.positions, params, &length, status);
  // A pick that found nothing comes back from fktx_pickrd with status 0 and no element; it is
  // given its own status, 10.
  if (text->elem == 0) return *status = 10;
  if (*status != 0) return *status;
  FKTXCM.height = param_float(params, kParamHeight);
  FKTXCM.angle = params[kParamAngle] / 10.0;
  FKTXCM.text = *text;
  if (mode == 1 || (mode == 2 && FKTXCM.type[0] == ELEM_TEXT)) C_disp_bright(2, text);
  return *status;
}

namespace {

// A compound text that keeps its geometry in members: its reference
// point (a circle or a type-2002 element), its lines and its texts move.
void fktx_movemembers(const ElemPtr& compound, double dx, double dy) {
  int32_t is_set = 0, members = 0, parents = 0, status = 0;
  if (C_meqry_qryset(&compound, &is_set, &members, &parents) != 0 || !is_set) return;
  // Only the first circle or type-2002 member is the reference point; later ones are left where
  // they are.
  bool reference = false;
  for (int32_t i = 0; i < members; ++i) {
    ElemPtr m{};
    if (C_meqry_getmem(&compound, 1, i, &m) != 1) continue;
    const int32_t type = C_mgqry_getgt(&m);
    if (!reference && (type == ELEM_CIRCLE || type == ELEM_GEOM_2002)) {
      double c[2];
      if (C_mgqry_retrve(&m, 2, 0, c) == 0) {
        c[0] += dx, c[1] += dy;
        C_mgrpl_replce(&m, 2, 0, c);
      }
      reference = true;
    } else if (type == ELEM_LINE) {
      // a x + b y = c with parameters b x - a y: both ends move by (dx, dy).
      double l[5];
      if (C_mgqry_retrve(&m, 5, 0, l) == 0) {
        // For the line y = 5 (a 0, b 1, c 5) with ends at parameters 0 and 10, a move by (3,2)
        // gives c 7 and ends at 3 and 13.
        l[2] += l[0] * dx + l[1] * dy;
        const double along = l[1] * dx - l[0] * dy;
        l[3] += along, l[4] += along;
        C_mgrpl_replce(&m, 5, 0, l);
      }
    } else if (type == ELEM_TEXT) {
      double p[6] = {};
      if (C_cptxt_brktxt(1, &m, nullptr, p, nullptr, nullptr, nullptr, &status) == 0) {
        p[0] += dx, p[1] += dy;
        C_cptxt_modtxt(1, &m, 0, p, nullptr, 0, nullptr, &status);
      }
    }
  }
}

// Moves the text read into FKTXPS by (dx, dy): its points, or its members.
int32_t fktx_moveby(const ElemPtr& text, const int32_t* type, double dx, double dy) {
  int32_t status = 0;
  // These kinds are moved through their points, so FKTXPS.positions must hold the points of this
  // very text. They are shifted in place before the store.
  if (type[0] == ELEM_TEXT || (type[0] == ELEM_COMPOUND_TEXT && (type[1] == 1 || type[1] == 4))) {
    for (int32_t k = 0; k < point_count(type); ++k) FKTXPS.positions[2 * k] += dx, FKTXPS.positions[2 * k + 1] += dy;
    return fktx_store(1, &text, FKTXPS.positions, nullptr, 0, &status);
  }
  // Sub-kinds 2 and 3 bypass fktx_store, so the erasing, highlighting and redrawing it would do
  // are done here. Further sub-kinds are not moved and give 0.
  if (type[0] == ELEM_COMPOUND_TEXT && (type[1] == 2 || type[1] == 3)) {
    show(text, 1);
    fktx_movemembers(text, dx, dy);
    marker_remove();
    C_disp_bright(3, &text);
    show(text, 0);
  }
  return 0;
}

}  // namespace

// The displacement is both input and output: a picked point or an indicated position sets it from
// the text's first point, and otherwise the caller's values serve as the defaults for the key-in.
// It returns 1 when the text or the target cannot be read, otherwise the result of the move.
int32_t fktx_movetxt(int32_t how, double* displacement) {
  int32_t type[2] = {0, 0}, length = 0, status = 0, flag = 0;
  if (NLS_code_aspbrktx(1, &FKTXCM.text, type, FKTXPS.positions, nullptr, &length, nullptr, &status, &flag) != 0)
    return 1;
  KANJI.next_text_set = KANJI.current_set;
  double to[2];
  if (how == 1) {
    ElemPtr e{}, m{};
    int32_t t[2] = {0, 0}, mt[2] = {0, 0};
    double at[2];
    if (DLM_attn_select(&e, t, &m, mt, at) != 2 || !is_point(t[0]) || C_mgqry_retrve(&e, 2, 0, to) != 0) return 1;
    displacement[0] = to[0] - FKTXPS.positions[0];
    displacement[1] = to[1] - FKTXPS.positions[1];
  } else if (how == 2) {
    if (DLM_attn_ind(to) != 0) return 1;
    displacement[0] = to[0] - FKTXPS.positions[0];
    displacement[1] = to[1] - FKTXPS.positions[1];
  } else {
    double keyed[2] = {displacement[0], displacement[1]};
    int32_t n = 0;
    DLM_attn_keydbl(2, &n, keyed);
    // Both values are needed; with fewer keyed, the earlier displacement is applied again.
    if (n >= 2) displacement[0] = keyed[0], displacement[1] = keyed[1];
    DLM_msg_pcmsgd(15, 1, &displacement[0]);
    DLM_msg_pcmsgd(16, 1, &displacement[1]);
  }
  // fktx_store takes the type from FKTXCM, so it must match the text just read.
  std::memcpy(FKTXCM.type, type, sizeof type);
  return fktx_moveby(FKTXCM.text, type, displacement[0], displacement[1]);
}

namespace {

// The next element of the operator's selection after *e (0/0: the first);
// false at the end.
bool fktx_nextsel(ElemPtr* e) {
  // The call gets a copy of the old element, because its output is written over *e.
  const ElemPtr previous = *e;
  return C_group_nxttmp(&previous, e) == 0 && e->elem != 0;
}

bool fktx_incompound5(const ElemPtr& e) {
  ElemPtr parent{};
  if (C_mgqry_getpar(&e, 1, 0, &parent) != 1 || parent.elem == 0) return false;
  int32_t t = 0, s = 0, third = 0, length = 0;
  C_mgqry_gethdr(&parent, &t, &s, &third, &length);
  return t == ELEM_COMPOUND_TEXT && (s & 0xFFFF) == 5;
}

// The sub-kind of an element, and its type.
int32_t fktx_kindof(const ElemPtr& e, int32_t* sub) {
  int32_t t = 0, s = 0, third = 0, length = 0;
  C_mgqry_gethdr(&e, &t, &s, &third, &length);
  *sub = s & 0xFFFF;
  return t;
}

}  // namespace

// Stops at the first element that fits the mode: plain texts in all modes, compound texts in mode
// 2, certain dimension types in mode 3. The answer is returned and also stored in *found.
int32_t fktx_selhas(int32_t mode, int32_t* found) {
  *found = 0;
  if (C_group_chktmp() == 0) return 0;
  ElemPtr e{0, 0};
  while (fktx_nextsel(&e)) {
    int32_t sub = 0;
    const int32_t type = fktx_kindof(e, &sub);
    if (mode == 3 && (type == ELEM_DIM_3015 || (type == 3019 && sub != 12))) return *found = 1;
    int32_t params[kTextParamWords] = {}, status = 0;
    if (C_cptxt_brktxt(2, &e, nullptr, nullptr, params, nullptr, nullptr, &status) != 0 && type != ELEM_COMPOUND_TEXT)
      continue;
    if (type == ELEM_COMPOUND_TEXT && sub == 5) continue;
    // Texts inside a compound of sub-kind 5 do not count, just as the compound itself does not.
    if (fktx_incompound5(e)) continue;
    if (type == ELEM_TEXT) {
      const bool special = sub == 5 || NLS_code_aspstxdm(sub) == NLS_CS_ENGLISH;
      if (special && FKTXCM.edit_pick) continue;
      return *found = 1;
    }
    if (type == ELEM_COMPOUND_TEXT && mode == 2) return *found = 1;
  }
  return 0;
}

// Applies one operation to the selected texts: 1 moves, 2 and 4 set the height, 3 the angle, 5 the
// origin and alignments, 6 scales by a factor, 7 gives all current parameters. Elements that do
// not suit are passed over; *failed becomes 1 for an unknown operation or a refused store, and the
// walk goes on after a refusal.
int32_t fktx_selapply(int32_t op, const double* value, int32_t* failed) {
  *failed = 0;
  if (op < 1 || op > 7) return *failed = 1;
  int32_t current[kTextParamWords] = {};
  C_cptxt_txtprm(2, current);
  ElemPtr e{0, 0};
  while (fktx_nextsel(&e)) {
    // For a move or a turn, an element for which pdelm answers nonzero loses its highlight and is
    // left unchanged.
    if ((op == 1 || op == 3) && pdelm(e, 1, 0, 0) != 0) {
      C_disp_bright(1, &e);
      continue;
    }
    int32_t sub = 0;
    const int32_t type = fktx_kindof(e, &sub);
    if (type == ELEM_COMPOUND_TEXT && sub == 5) continue;
    if (type == ELEM_TEXT && (sub == 0 || sub == 4)) {
      ElemPtr parent{};
      if (C_mgqry_getpar(&e, 1, 0, &parent) == 1 && parent.elem != 0) {
        int32_t psub = 0;
        const int32_t ptype = fktx_kindof(parent, &psub);
        // Members of a compound of sub-kind 5 or a parent set of sub-kind 2 are not changed on
        // their own.
        if ((ptype == ELEM_COMPOUND_TEXT && psub == 5) || (ptype == ELEM_PARENT_SET && psub == 2)) continue;
      }
    }
    if (type != ELEM_TEXT && type != ELEM_COMPOUND_TEXT) continue;
    int32_t params[kTextParamWords] = {}, status = 0, length = 0, flag = 0;
    int32_t kinds[2] = {0, 0};
    if (NLS_code_aspbrktx(2, &e, kinds, nullptr, params, &length, nullptr, &status, &flag) != 0) continue;
    const bool plain = type == ELEM_TEXT;
    std::memcpy(FKTXCM.type, kinds, sizeof kinds);
    KANJI.next_text_set = KANJI.current_set;
    if (op == 1) {
      // The first read fetched parameters only; fktx_moveby needs the points in FKTXPS.
      if (NLS_code_aspbrktx(1, &e, kinds, FKTXPS.positions, nullptr, &length, nullptr, &status, &flag) != 0) continue;
      if (fktx_moveby(e, kinds, value[0], value[1]) == 100) *failed = 1;
      continue;
    }
    if ((op == 3 || op == 5 || op == 7) && !plain) continue;
    if (op == 2 || op == 4) {
      if (type == ELEM_COMPOUND_TEXT && (sub == 1 || sub == 4))
        NLS_code_aspbrktx(0, &e, kinds, FKTXPS.positions, params, &length, nullptr, &status, &flag);
      scale_sizes(params, value[0]);
    } else if (op == 3) {
      // The value goes into the parameter as it is, so it must already be in tenths of a degree:
      // 450 for 45 degrees.
      params[kParamAngle] = static_cast<int32_t>(value[0]);
    } else if (op == 5) {
      for (int i : {kParamOrigin, kParamHorizontal, kParamVertical}) params[i] = current[i];
    } else if (op == 6) {
      // All four sizes take the same factor, so proportions hold: 1.5 turns a height of 4 into 6.
      for (int i : {kParamHeight, kParamWidth, kParamSpacing, kParamLineGap})
        set_param_float(params, i, param_float(params, i) * value[0]);
    } else {
      std::memcpy(params, current, sizeof params);
    }
    if (fktx_store(2, &e, nullptr, params, 0, &status) == 100) *failed = 1;
  }
  return *failed;
}

// Clearing the highlight needs the same mode as setting it, because compound texts are included in
// mode 2 alone.
int32_t fktx_selbright(int32_t on, int32_t mode) {
  ElemPtr e{0, 0};
  while (fktx_nextsel(&e)) {
    int32_t sub = 0;
    const int32_t type = fktx_kindof(e, &sub);
    const bool plain = type == ELEM_TEXT && sub != 4;
    if (!plain && !(type == ELEM_COMPOUND_TEXT && mode == 2)) continue;
    int32_t params[kTextParamWords] = {}, status = 0;
    if (plain && C_cptxt_brktxt(2, &e, nullptr, nullptr, params, nullptr, nullptr, &status) != 0) continue;
    C_disp_bright(on ? 2 : 1, &e);
  }
  return 0;
}

// Returns the item for a pick in menu 1 and 0 for other menus. A pick in the item menu is recorded
// through hand_item for the loop outside.
int32_t fktx_menuwait(int32_t* item) {
  DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.picked_item);
  if (FKTXCM.picked_menu == 1) return *item = FKTXCM.picked_item;
  // A pick outside the choices ends them: the family's loop reads its own
  // menu again.
  if (FKTXCM.picked_menu == -1) FKTXCM.current_item = 0;
  if (FKTXCM.picked_menu == fktx::kItemMenu) fktx::hand_item(FKTXCM.picked_item);
  return *item = 0;
}

int32_t fktx_menuend(int32_t* item) {
  DLM_attn_mnuslt(&FKTXCM.picked_menu, &FKTXCM.picked_item);
  const int32_t m = FKTXCM.picked_menu;
  if (m == -1 || m == 3 || m == 6) FKTXCM.length = 0;
  // The highlight is taken away only if the current text is set and still has an element type.
  if (FKTXCM.text.elem != 0 && C_mgqry_getgt(&FKTXCM.text) != 0) C_disp_bright(1, &FKTXCM.text);
  return fktx_menuwait(item);
}
