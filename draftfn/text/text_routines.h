// Block 17, texts: what the family's files share and its tests reach.
#ifndef TARVEX_DRAFTFN_TEXT_TEXT_ROUTINES_H
#define TARVEX_DRAFTFN_TEXT_TEXT_ROUTINES_H

#include <cstdint>

#include "platform/coredata/coredata.h"
#include "platform/coredata/text_blocks.h"

namespace fktx __attribute__((visibility("hidden"))) {

constexpr int32_t kBlock = 17;
constexpr int32_t kItemMenu = 14;   // the family's item menu
constexpr int32_t kPromptItem = 29;  // "choose an item"
constexpr int32_t kOriginMenu = 3;  // sets the origin code of the current text

// 1 when the text holds anything besides the layout codes of the text
// encoding; 0 for layout codes only or no bytes at all.  KANJI's
// two-byte-unit word chooses between bytes and 16-bit units (high byte
// first).
int32_t hastext(int32_t len, const char* text);

// The placement marker: put at a position (a refused store leaves none),
// removed (taken off the display and deleted) when there is one.
void marker_put(const double* position);
void marker_remove();
ElemPtr marker_element();

// Words of a TextParams record: four sizes and the stepped value (floats),
// the angle in tenths of a degree, three words passed through, the origin
// code and its horizontal and vertical positions, the tenths value.  Of
// the three passed through, the first two are the text's switches A and B
// (the model database's switches p and q) and the third the first of the
// family's attribute words.
constexpr int kParamHeight = 0, kParamWidth = 1, kParamSpacing = 2, kParamLineGap = 3, kParamAngle = 5,
              kParamOrigin = 9, kParamHorizontal = 10, kParamVertical = 11, kParamStepped = 4, kParamTenths = 12,
              kParamStyle = 13, kParamSwitchA = 6, kParamSwitchB = 7, kParamAttribute = 8;
constexpr int32_t kDragTurn = 21002;  // the drag kind of fktx_attndrag that turns
constexpr double kNoChangeHeight = 0.0;  // a keyed height equal to it leaves the sizes
constexpr int32_t kCountLimit = 0;
constexpr double kSteppedMax = 1000.0;  // the largest stepped value
constexpr double kSteppedStep = 0.5;    // stepped values are multiples of it  // a keyed count at or below it counts texts per row

// The family's settings (FKTXC2) from a TextParams record: its sizes,
// stepped value, angle, tenths value, style number, switches and
// attribute word.
void settings_from_params(const int32_t* params);
float param_float(const int32_t* params, int i);
void set_param_float(int32_t* params, int i, double v);
// The height becomes `height`; width, spacing and line gap keep their
// proportion to it.
void scale_sizes(int32_t* params, double height);
// A pick of the item menu seen by a sub-command becomes the current item,
// chosen in the family's menu, whose query runs the next item.
void hand_item(int32_t item);
// The parametric layer's test of an element (0 when it is not loaded).
int32_t pdelm(const ElemPtr& e, int32_t a, int32_t b, int32_t c);
// The dialog manager's take-over of the text typed into `text`: 0 done,
// 1 when it failed or the text is longer than the command state's buffer.
int32_t takeover(const ElemPtr& text);
// Draws (off 0) or takes off the display (off 1).
void show(const ElemPtr& e, int32_t off);
bool is_point(int32_t type);
// The number of points of a text's positions: 3 for a compound text of
// sub-kind 1 or 4, else 1.
int32_t point_count(const int32_t* type);
// The item of the origin menus that shows an origin code.
int32_t origin_item(int32_t code);
// Reads a text into the command state's buffer (mode as C_cptxt_brktxt);
// a text longer than the buffer is refused (1, no length).
int32_t read_text(int32_t mode, const ElemPtr& text, int32_t* type, double* positions, int32_t* params,
                  int32_t* length, int32_t* flag);

}  // namespace fktx

// The shared operations (statuses: 0 done, 95 a point with its position,
// 98 a text of sub-kind 4, 99 a compound text of sub-kind 5, 10 nothing
// picked, 100 a refused store).
#define FKTX_INTERNAL __attribute__((visibility("hidden")))
FKTX_INTERNAL int32_t fktx_pickrd(int32_t mode, ElemPtr* text, double* positions, int32_t* params, int32_t* length,
                                  int32_t* status);
FKTX_INTERNAL int32_t fktx_pickcv(int32_t mode, ElemPtr* text, double* positions, int32_t* params, int32_t* length,
                                  int32_t* status, int32_t* flag);
FKTX_INTERNAL int32_t fktx_pickcur(int32_t mode, ElemPtr* text, int32_t* status);
FKTX_INTERNAL int32_t fktx_store(int32_t mode, const ElemPtr* text, const double* positions, const int32_t* params,
                                 int32_t length, int32_t* status);
FKTX_INTERNAL int32_t fktx_storecv(int32_t mode, const ElemPtr* text, const double* positions, const int32_t* params,
                                   int32_t length, int32_t* status, int32_t flag);
FKTX_INTERNAL int32_t fktx_attn(int32_t mask, int32_t* record);
FKTX_INTERNAL int32_t fktx_attndrag(int32_t kind, int32_t mask, int32_t* record);
FKTX_INTERNAL int32_t fktx_evcb2(int32_t event, int32_t word, ElemPtr* shown);
FKTX_INTERNAL int32_t fktx_evcb3(int32_t event, int32_t word, ElemPtr* shown);
// how: 1 pick, 2 indicated position, 3 or more key-in; the displacement
// holds the last one and takes the new one.
FKTX_INTERNAL int32_t fktx_movetxt(int32_t how, double* displacement);
FKTX_INTERNAL int32_t fktx_selhas(int32_t mode, int32_t* found);
FKTX_INTERNAL int32_t fktx_selapply(int32_t op, const double* value, int32_t* failed);
FKTX_INTERNAL int32_t fktx_selbright(int32_t on, int32_t mode);
FKTX_INTERNAL int32_t fktx_menuwait(int32_t* item);
FKTX_INTERNAL int32_t fktx_menuend(int32_t* item);

// Item 1, text placement, and the operations item 2 shares with it.
FKTX_INTERNAL int32_t fktx_place();
FKTX_INTERNAL int32_t fktx_newtext(const double* position, int32_t* status);
FKTX_INTERNAL int32_t fktx_newatpos(int32_t* status);
FKTX_INTERNAL int32_t fktx_keysize();
FKTX_INTERNAL int32_t fktx_togsize();
FKTX_INTERNAL int32_t fktx_origmenu(int32_t item, int32_t step);
FKTX_INTERNAL int32_t fktx_menupick(int32_t* step);
namespace fktx __attribute__((visibility("hidden"))) {
// The keying steps of items 1 and 2 after an answer other than a key-in:
// a pick in the origin menu sets the origin code while the text input
// goes on (1).  Any other answer resets the input, takes the current text
// off the display and gives the busy indicator back (0); a pick is then
// read as an edit pick (fktx_pickrd mode 2) into `picked`, `positions`
// and `status`.
int32_t keying_answer(int32_t att, int32_t step, ElemPtr* picked, double* positions, int32_t* status);
}  // namespace fktx

// Item 3, changes of texts through sub-menu 3; answers the attention.
FKTX_INTERNAL int32_t fktx_modify();

// Choice 1 of item 3, the characters of texts, and its dimension texts.
FKTX_INTERNAL int32_t fktx_content(int32_t* choice);
FKTX_INTERNAL int32_t fktx_dimtext(int32_t mode, ElemPtr* pick, double* positions, int32_t* params);
FKTX_INTERNAL int32_t fktx_dropff(int32_t subkind, int32_t* length, char* text);
FKTX_INTERNAL int32_t fktx_dimref(int32_t kind, const ElemPtr* dimension);
FKTX_INTERNAL int32_t fktx_refchk(const char* text, int32_t length);
// The dimension routines of a dimension whose text changed: its value
// read from its text (else its value element), a member prepared for and
// rebuilt from its new text, the dimension moved by a value difference.
FKTX_INTERNAL int32_t fktx_dimvalue(const ElemPtr* dimension, const ElemPtr* text, double* value);
FKTX_INTERNAL int32_t fktx_dimprep(const ElemPtr* member);
FKTX_INTERNAL int32_t fktx_dimrebuild(const ElemPtr* dimension, const ElemPtr* member, const ElemPtr* text);
FKTX_INTERNAL int32_t fktx_dimmove(const ElemPtr* dimension, double old_value, double new_value);

// Choices 8 to 10 of item 3: fitting, the stepped value, the arrangement.
FKTX_INTERNAL int32_t fktx_fitpick(int32_t* choice);
FKTX_INTERNAL int32_t fktx_fit(double length, const ElemPtr* text, double* old);
FKTX_INTERNAL int32_t fktx_fitdim(double length, const ElemPtr* dimension, int32_t type, const ElemPtr* text);
FKTX_INTERNAL int32_t fktx_fitone(double length, const ElemPtr* text, const int32_t* type, const ElemPtr* member);
FKTX_INTERNAL int32_t fktx_steppick(int32_t* choice);
FKTX_INTERNAL int32_t fktx_stepvalue(const ElemPtr* text, double value);
FKTX_INTERNAL int32_t fktx_keystep(double* value);
FKTX_INTERNAL int32_t fktx_pickstep(double* value);
FKTX_INTERNAL double fktx_snap(double value);
// The stepped-value window; answers the attention that ended it.  The
// marking of texts by stepped value: 1 those equal to the value, 2 all
// with one, 0 ended.
FKTX_INTERNAL int32_t fktx_stepwin();
FKTX_INTERNAL int32_t fktx_stepmark(int32_t mode, double value);
// The sample window (module 17 or 13; the zoomed flag and the window's
// place, x, y, width, height, kept between openings); answers the
// attention that ended it, 0, 1 when the window cannot be opened, 304
// when the sample drawing cannot.  A text's look taken into the settings.
FKTX_INTERNAL int32_t fktx_samplewin(int32_t module, int32_t* zoomed, int32_t* place);
FKTX_INTERNAL int32_t fktx_ptake(const ElemPtr* text);
// The compound-text family's side of the parameter window (items 2, 7, 8
// and 10 stand for compound texts of sub-kinds 1 to 4): the selection's
// texts of the item's sub-kind found, highlighted, and given the settings
// (1 when a text could not be read).
FKTX_INTERNAL int32_t fktx_p13sel(int32_t item, int32_t* found);
FKTX_INTERNAL int32_t fktx_p13bright(int32_t on, int32_t item);
FKTX_INTERNAL int32_t fktx_p13all(int32_t item);
namespace fktx __attribute__((visibility("hidden"))) {
// The sub-kind of compound texts an item of the family stands for (-1 for
// none); whether an element is a text the item works on; the settings
// given to the text of one compound text (1 when it cannot be read).
int32_t p13_subkind(int32_t item);
bool p13_matches(int32_t item, const ElemPtr& e);
int32_t p13_give(const ElemPtr& compound);
}  // namespace fktx
FKTX_INTERNAL int32_t fktx_arrange(int32_t* choice);
FKTX_INTERNAL int32_t fktx_arrpattern(const char* text);
FKTX_INTERNAL int32_t fktx_arrnext(double* position);
FKTX_INTERNAL int32_t fktx_arrplace(const ElemPtr* text, double* position);

// The origin window: item 6 (0) or from the parameter window (1); a text
// given the current origin; the window's items of the origin choices.
FKTX_INTERNAL int32_t fktx_origin(int32_t from_editor);
FKTX_INTERNAL int32_t fktx_setorg(const ElemPtr* text);
namespace fktx __attribute__((visibility("hidden"))) {
int32_t origin_window_item(int32_t group, int32_t value);
void origin_window_choice(int32_t item, int32_t* horizontal, int32_t* vertical, int32_t* code);
}  // namespace fktx

// Item 4, the display flag of texts.
FKTX_INTERNAL int32_t fktx_dspflag();
FKTX_INTERNAL int32_t fktx_dspall(int32_t op);
FKTX_INTERNAL int32_t fktx_dspwait(int32_t mask);

// Item 2, successive texts.
FKTX_INTERNAL int32_t fktx_series();
FKTX_INTERNAL int32_t fktx_nextpos(int32_t empty, const ElemPtr* text, double* positions);

#endif
