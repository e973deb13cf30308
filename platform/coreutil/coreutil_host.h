// Control of the model database stand-in for the host program and tests:
// building models in code, faults on demand and a dump of a model.
#ifndef TARVEX_PLATFORM_COREUTIL_COREUTIL_HOST_H
#define TARVEX_PLATFORM_COREUTIL_COREUTIL_HOST_H

#include <cstdint>
#include <string>
#include <vector>

#include "common/elem.h"

namespace coreutil_host {

// Drops every instance, the journal, groups and faults; MD, MODEL and the
// storage views are cleared.
void reset();
// Called by reset(): the current text parameters become the standard ones.
void reset_text_params();

// Opens an empty drawing instance (model header element 3001 at pointer 1),
// makes it active and current; answers its instance number, 0 when full.
int32_t new_model();

// Makes a view element (3005) with a two-character id and an axis record in
// the current instance; the first view of an instance becomes current.
ElemPtr make_view(const char* id, const double* axis);

// The view of an instance with a two-character id ({0, 0} none; ids are
// compared with trailing blanks), and a view's id (two characters and a
// NUL) and axis record; false for an element that is no view.
ElemPtr find_view(int32_t instance, const char* id);
bool view_info(const ElemPtr& view, char* id, double* axis);

// Faults: the next n stores answer 100; the next n area growths are
// refused; the next n abort polls answer 2 (operator asked to stop).
void fail_stores(int n);
// The same after `passing` element stores have gone through.
void fail_stores_after(int passing, int n);
void refuse_growth(int n);
// The next n ellipse axis queries (C_mgqry_ellaxs) fail with status 1.
void refuse_ellipse_axes(int n);
void answer_abort(int n);
// The host's own answer to the abort poll: C_subcore_abort (1, 0) answers 2
// when it does (after the faults above).  Kept across reset; nullptr: none.
void set_abort_poll(int32_t (*poll)());
// C_subcore_malloc refuses blocks larger than this (-1: no limit).
void limit_malloc(int64_t bytes);

// Message flags set through C_subcore_msgflg, as a bit set (1 << flag).
int32_t message_flags();

// Adds an element to the operator's temporary group.
void select(const ElemPtr& e);

// Makes an element of type 15 sub-type 2 a split piece of the root (the
// element it stands for); false when either is missing or the piece is of
// another type.
bool split_piece(const ElemPtr& piece, const ElemPtr& root);

// The database's largest set number (32767 after reset()).
void set_set_number_max(int32_t maximum);

// Number of blocks C_tool2_drmmgc was given since reset().
int drmmgc_calls();

// A text listing of an instance: every live element in pointer order with
// its attribute record, data words, application-data records and set
// members, then the views.  Storage positions are left out, so two models
// with the same contents give the same dump.
std::string dump(int32_t instance);

// Number of entries in the journal of the running step.
int journal_size();

// Drawing files.  A model instance is saved as a packed version-3 drawing
// (layout in drawing_io.h) and loaded back into a new drawing instance,
// which becomes active and current.  Paths are host paths.
enum DrawingResult : int {
  kDrawingOk = 0,
  kDrawingNotFound = 1,     // no such file
  kDrawingReadFailed = 2,   // the file cannot be opened or read
  kDrawingForeign = 3,      // not a version-3 drawing, or one that holds no model
  kDrawingDamaged = 4,      // lengths, tables or model words that do not hold together (a cut file)
  kDrawingNoRoom = 5,       // no free instance, memory short, or too large for a drawing
  kDrawingNoModel = 6,      // save: no open instance of that number
  kDrawingUnsavable = 7,    // save: a set refers to an element of another instance
  kDrawingWriteFailed = 8,  // save: the file cannot be written (an old file stays as it was)
};

// What a filing into the data manager writes into the drawing header: the
// model name it is filed as (null: the name stays), and the account that
// files it (null: the save's own), which becomes the updater and, for a
// drawing filed for the first time (whose header names no creator yet),
// the creator.
struct DrawingFiling {
  const char* name = nullptr;
  const char* account = nullptr;
};
// Writes the instance to the file (replaced whole, or not at all).
// Elements erased in the running step are left out; the step goes on.
// The header written is kept as the instance's.
int save_drawing(int32_t instance, const std::string& host_path, const DrawingFiling* filing = nullptr);
// Reads the file into a new instance (its number in `instance`, 0 on
// failure).  Nothing is opened unless the whole drawing was read and
// checked.
int load_drawing(const std::string& host_path, int32_t* instance);
// A line of text for a DrawingResult.
const char* drawing_result_text(int result);

// The drawing manager's configuration, as the host's data manager gives it
// (reset() clears it).  Items: 1 user id, 2 password, 3 drive, 4 group,
// 5 user, 7 workstation drive, 8 workstation directory, 10 workstation
// extension; a text is cut to its item's length, null removes the item,
// other item numbers are ignored.  The password stays in memory only.
void set_drm_item(int item, const char* text);
// What C_flut_cfgsys answers.
void set_flut_cfgsys(int32_t value);
// The answers of the drawing manager's file and library-drawing choices,
// taken one per call in order: the answer code and, for a choice, the
// chosen name (C_flut_selfile) or the fields "VOLUME|GROUP|USER|NAME"
// (C_flut_mqvdmdl; an empty field keeps the caller's).  With none queued a
// choice is cancelled.  Each call is noted as "selfile MODE KIND NAME" or
// "mqvdmdl MODE VOLUME|GROUP|USER|NAME"; reset() clears both.
void queue_choice(int32_t answer, const std::string& text);
const std::vector<std::string>& choices_asked();
// The model-name field layout of a volume (or drive) and group (at most 4
// characters): widths up to 8 entries, ended by 0 or the eighth; codes two
// characters a field (null: blanks).  Null widths removes the layout.
void set_name_fields(int32_t volume, const char* group, const int32_t* widths, const char* codes);
// Fills a wildcard slot (form 0 data-manager, 1 workstation) with a record
// of kFlutWildRecordBytes bytes; null empties it.
void set_wildcard(int form, int32_t slot, const void* record);
// The next n writes of a wildcard slot fail.
void fail_wildcard_writes(int n);
// The model type of an instance (3 a drawing, the default).
void set_model_type(int32_t instance, int32_t type);
// Where the menu-bar calls are noted (the dialog manager's transcript);
// null notes nothing.
void set_note_sink(void (*sink)(const char* text));

// How C_dwgut_DisplayWindow shows a window and draws its drawing areas
// (0 when shown).  The dialog manager, which lies above the model database
// and owns the windows, hands it in when it is loaded; reset() keeps it.
// Null takes it away: windows cannot be shown then.
using WindowDisplay = int32_t (*)(int32_t window);
void set_window_display(WindowDisplay display);

// How C_disp_clrwdw clears the drawing window of the current instance; the
// display hands it in when it is loaded (null takes it away).
using WindowClear = int32_t (*)();
void set_window_clear(WindowClear clear);

// Whether the display keeps a display list (C_mgcur_qrydls); a reset
// drops it.
void keep_display_list(bool kept);

// The instance bound to a pop-up window's drawing area by
// C_dwgut_allocate_dwg, 0 none (or when it was closed since).
int32_t area_drawing(int32_t window, int32_t area);

// The pop-up drawing area that drawing goes to, as the dialog manager
// makes it the draw target ((0, 0): the model window again).  While an
// area is the target, C_disp_clrwdw clears that area and leaves the
// model window alone.  draw_target answers false for the model window.
void set_draw_target(int32_t window, int32_t area);
bool draw_target(int32_t* window, int32_t* area);

// The view family's instance tests (1 a reference, 2 protected) and the
// creation test's answer (refused 1, with the kind its query gives).
void set_instance_tests(int32_t instance, bool reference, bool protect);
void set_creation_test(int32_t refused, int32_t kind);

}  // namespace coreutil_host

#endif
