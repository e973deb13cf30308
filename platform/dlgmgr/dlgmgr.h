// dlgmgr: the dialog manager of the CAD system (menus, messages, operator
// attention, text blocks, pop-up windows).
//
// Here the operator is a session script (dlgmgr_host.h): every attention
// takes its next action, and every message, prompt, menu change and window
// operation is recorded in a transcript.  Results are 0 for success unless
// the line says otherwise.
#ifndef TARVEX_PLATFORM_DLGMGR_DLGMGR_H
#define TARVEX_PLATFORM_DLGMGR_DLGMGR_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Attention codes.
enum DlmAttention : int32_t {
  DLM_ATTN_PICK = 1,      // element pick
  DLM_ATTN_POSITION = 2,  // indicated position
  DLM_ATTN_KEYIN = 3,     // number, angle or text keyed
  DLM_ATTN_REPLY = 4,     // reply key: step back, or the acknowledgement
  DLM_ATTN_MENU = 5,      // menu pick (always admitted)
  DLM_ATTN_END = 6,       // end of the command (always admitted)
  DLM_ATTN_WINDOW = 10,   // event of a pop-up window
};

// Mask bits of DLM_attn_attn: bit c-1 admits code c for c = 1 to 4; menu
// picks and the end are always admitted.
constexpr int32_t DLM_MASK_WINDOW = 0x40;      // pop-up window events
constexpr int32_t DLM_MASK_ACK = 0x200000;     // the acknowledgement of a message (answers 4)
constexpr int32_t DLM_PEEK_INTERRUPT = 0x100000;  // DLM_attn_peek: the operator asked to interrupt

// Pop-up object kinds, as DLM_pop_QryEventType reports them.
enum DlmObjectKind : int32_t {
  DLM_KIND_CLOSED = 1,  // the window was closed (object 0)
  DLM_KIND_BUTTON = 4,
  DLM_KIND_KEYIN = 6,
  DLM_KIND_LIST = 7,
  DLM_KIND_DRAW = 11,
  DLM_KIND_SCROLL = 16,  // scroll bar
  // The stand-in's own kinds of objects that report no events.
  DLM_KIND_LABEL = 20,
  DLM_KIND_PANEL = 21,
  DLM_KIND_RESIZE = 22,  // not an object: the event of a resized window (script `window W O resize`)
};
// Event codes answered by DLM_pop_QryEventType.
enum DlmEventCode : int32_t {
  DLM_EVENT_CLOSED = 0,
  DLM_EVENT_PRESSED = 1,     // button; drawing area: point indicated
  DLM_EVENT_KEYED = 10,      // key-in completed
  DLM_EVENT_FOCUS_IN = 11,   // key-in: the input focus came to the field
  DLM_EVENT_FOCUS_OUT = 12,  // key-in: the focus left the field (its text as typed)
  DLM_EVENT_LINE = 13,       // list line chosen
  DLM_EVENT_RESIZED = 14,    // the window was resized (drawing areas show anew)
  DLM_EVENT_SCROLLED = 16,   // scroll bar moved
};

// --- Blocks ------------------------------------------------------------------
int32_t DLM_menu_setblock(int32_t block);
int32_t DLM_menu_endblock(int32_t block);
int32_t DLM_msg_setblock(int32_t block);
int32_t DLM_msg_endblock(int32_t block);
int32_t DLM_text_setblock(int32_t block);
int32_t DLM_text_endblock(int32_t block);

// --- Menus and the menu bar ---------------------------------------------------
int32_t DLM_menu_setid(int32_t menu);                          // current, shown menu of the block
int32_t DLM_menu_query(int32_t group);                         // chosen item of a group of the current menu; 0 none, -1 no menu current
int32_t DLM_menu_change(int32_t menu, int32_t group, int32_t item);   // item chosen (0 none); menu -1 the current menu
// Shows a menu again, with its choice groups first to last as they are
// chosen, after a command's own menu was shown over it; 1 for no menu.
int32_t DLM_menu_showgrp(int32_t menu, int32_t first_group, int32_t last_group);
// The display-window record (code 2): word 0 the drawing window, word 1
// not 0 when the window is refreshed around a change of the active view
// (view_display.cpp).  The instance display: what changed is shown on
// the next instance update.
int32_t DLM_disp_window(int32_t code, int32_t* record);
int32_t DLM_disp_instupd(void);
// The display-state record: 48 doubles, the display's turn at index 41
// (0 here: the drawing is not turned on the screen).
int32_t DLM_disp_state(double* record);
int32_t DLM_menu_weakchg(int32_t menu, int32_t group, int32_t item);  // item marked; answers 0
int32_t DLM_menu_enabled(int32_t flag, int32_t menu, int32_t group, int32_t item);  // 1 enable, 0 grey; menu -1 every menu of the block, item -2 every item of the group
int32_t DLM_mbar_atchange(int32_t item, int32_t attribute, int32_t value);  // menu bar: attribute 0 tick, 1 enable
// Registers a call-back that runs once, with its data, at the next
// function-key event (a later registration replaces one not yet run).
typedef int32_t (*DlmFkeyCallback)(void* data);
int32_t DLM_mbar_fkevent(DlmFkeyCallback callback, void* data);

// --- Messages -----------------------------------------------------------------
int32_t DLM_msg_pcmsg(int32_t number);
int32_t DLM_msg_pcmsgc(int32_t number, int32_t count, const char* text);
int32_t DLM_msg_pcmsgd(int32_t number, int32_t count, const double* values);
int32_t DLM_msg_pcmsgi(int32_t number, int32_t count, const int32_t* values);
int32_t DLM_msg_pcmsgxb(int32_t block, int32_t number, ...);  // pairs (kind, value) ended by 0: 1 text, 2 int32, 3 double
int32_t DLM_msg_clrmsg(int32_t number);                       // takes message n of the current block back
int32_t DLM_msg_clrlin(int32_t line);                         // clears message line 2, 3 or 10
int32_t DLM_msg_clrfldb(int32_t block, int32_t number);       // clears a message's field
int32_t DLM_msg_mmdisp();                                     // redisplays the messages
int32_t DLM_msg_msgboxxb(int32_t block, int32_t number, int32_t buttons, int32_t default_button, int32_t);  // the default button's code
int32_t DLM_msg_detect();                                     // acknowledges a pick
// The command switch (1 when a command starts afresh, 0 when a cycle ends
// or it leaves) and the preparation before a prompt, with its code.
int32_t DLM_cmd_switch(int32_t on);
int32_t DLM_prompt_prep(int32_t code);
// The follow-up of an element pick, with the picked element and its type.
int32_t DLM_attn_pickfup(const ElemPtr* pick, const int32_t* type);
// Shows a text in a field of the status line.
int32_t DLM_stat_field(int32_t field, const char* text);

// --- Attention and input --------------------------------------------------------
int32_t DLM_attn_attn(int32_t mask, int32_t* code);
int32_t DLM_attn_peek(int32_t mask);  // does not wait: DLM_PEEK_INTERRUPT when the operator asked to interrupt
// After code 1: element, its type and sub-kind (2 words), the basic member
// picked within a compound and its type and sub-kind (2 words), the pick
// position (2 doubles); any output may be null.  Answers 2 (an element was
// picked), 0 when the latest attention was no pick.
int32_t DLM_attn_select(ElemPtr* element, int32_t* type, ElemPtr* member, int32_t* member_type, double* position);
int32_t DLM_attn_selpart(ElemPtr* element);                 // the element of the latest pick, 0/0 after another attention; 1 then
// Offers an element as the one the next pick may take by default (0/0
// offers none); the offer is recorded, nothing is read back.
int32_t DLM_attn_offer(const ElemPtr* element);
int32_t DLM_attn_ind(double* point);                        // position of the latest attention; 1 when it had none
int32_t DLM_attn_mnuslt(int32_t* group, int32_t* item);      // after code 5; -1/-1 outside the current menu
int32_t DLM_attn_keytext(int32_t maximum, int32_t* length, char* buffer);  // length -1 when no text was keyed; at most maximum bytes (NUL added when room)
// Numbers by position: commas separate positions, and one left empty (",5",
// "1,,3") is not keyed; values not keyed keep the buffer.  *keyed counts the
// positions read.
int32_t DLM_attn_keydbl(int32_t largest, int32_t* keyed, double* values);
int32_t DLM_attn_keyint(int32_t largest, int32_t* keyed, int32_t* values); // the same for integers
int32_t DLM_attn_keyang(double* radians, double* degrees, int32_t* dms);   // keyed degrees, or degrees minutes seconds
int32_t DLM_attn_edttxt(int32_t length, const char* text);  // hands a text back to the operator for editing
int32_t DLM_attn_busy(int32_t on);

// --- Text blocks -------------------------------------------------------------------
int32_t DLM_text_gettext(int32_t number, int32_t size, char* buffer);       // 0, or 1 when it did not fit (cut)
int32_t DLM_text_gettextx(int32_t number, int32_t size, char* buffer, ...);  // pairs as DLM_msg_pcmsgxb fill %1 ... %9

// --- Pop-up windows ----------------------------------------------------------------
// A window of the stand-in's window definitions (window_definitions.cpp) is
// made with its objects, their kinds and rectangles; object 0 is the frame.
// Such a window keeps its objects, geometry and mode from one making to the
// next (its lists are emptied), and can be asked about them while it is not
// made.  Window 0 is the main window: its object 0 is the drawing area.
int32_t DLM_pop_MakeWindow(int32_t window);
int32_t DLM_pop_DisplayWindow(int32_t window);
int32_t DLM_pop_CloseWindow(int32_t window);
int32_t DLM_pop_SetWindowLabel(int32_t window, const char* title);
int32_t DLM_pop_GetWindowMode(int32_t window, int32_t* mode);
int32_t DLM_pop_SetWindowMode(int32_t window, int32_t mode);
int32_t DLM_pop_SetWindowMinSize(int32_t window, int32_t width, int32_t height);  // the least size the operator may give it
// The event behind attention 10: window, object, and the event record
// (word 0 object kind, 1 event code, 2 value: list line, button flag);
// answers the event code, -1 when the latest attention was no window event.
int32_t DLM_pop_QryEventType(int32_t* window, int32_t* object, int32_t* record);
int32_t DLM_pop_SetObjectEvent(int32_t window, int32_t object, int32_t event);
int32_t DLM_pop_SetLabel(int32_t window, int32_t object, const char* text);
int32_t DLM_pop_GetObjectSize(int32_t window, int32_t object, int32_t* x, int32_t* y, int32_t* width, int32_t* height);
int32_t DLM_pop_SetObjectSize(int32_t window, int32_t object, int32_t x, int32_t y, int32_t width, int32_t height);
int32_t DLM_pop_DeleteObject(int32_t window, int32_t object);
int32_t DLM_pop_SetButtonFlag(int32_t window, int32_t object, int32_t flag);
int32_t DLM_pop_GetButtonFlag(int32_t window, int32_t object);  // 1 pressed
int32_t DLM_pop_SetEnabledFlag(int32_t window, int32_t object, int32_t flag);
// Shows (1) or hides (0) an object; a hidden object keeps its enabled state.
int32_t DLM_pop_SetShowFlag(int32_t window, int32_t object, int32_t flag);
// Copies an object (kind, label, size, key-in maximum and flags; not its
// text or lines) to a new object number of the same window: 1 when the
// source is missing or the target exists.
int32_t DLM_pop_CopyObject(int32_t window, int32_t object, int32_t copy);
// Protects a key-in from the operator's typing (1) or opens it again (0).
int32_t DLM_pop_SetKeyinEditFlag(int32_t window, int32_t field, int32_t flag);
// Lets a key-in take national characters (1) or not (0).
int32_t DLM_pop_SetKeyinNLSFlag(int32_t window, int32_t field, int32_t flag);
int32_t DLM_pop_SetKeyinText(int32_t window, int32_t field, const char* text);
int32_t DLM_pop_GetKeyinText(int32_t window, int32_t field, char* text);  // at most the field's maximum (SetKeyinMax, default 255) bytes and a NUL
int32_t DLM_pop_GetKeyinValue(int32_t window, int32_t field, double* value);  // 1 not a number
int32_t DLM_pop_GetKeyinAngle(int32_t window, int32_t field, double* radians, double* degrees, int32_t* dms);
int32_t DLM_pop_SetKeyinMax(int32_t window, int32_t field, int32_t maximum);
int32_t DLM_pop_AddListItem(int32_t window, int32_t list, int32_t column, const char* text, int32_t mode, int32_t position);  // position 0 appends
int32_t DLM_pop_DelListItem(int32_t window, int32_t list, int32_t one, int32_t position);  // one 0: every line
int32_t DLM_pop_LBoxAddEnd(int32_t window, int32_t list, const char* text);
int32_t DLM_pop_SelListItem(int32_t window, int32_t list, int32_t* line, char* text);  // chosen line (1-based; 0 none) and its text (at most 255 bytes and a NUL)
int32_t DLM_pop_GetListItem(int32_t window, int32_t list, int32_t position, char* text);  // 1 no such line
// Mode 8 takes the line's highlight off and 5 every line's (the line is not
// used; later picks then replace the highlight), others put it on.
int32_t DLM_pop_SetListHighlight(int32_t window, int32_t list, int32_t mode, int32_t line);
int32_t DLM_pop_GetListHighlightCount(int32_t window, int32_t list);
int32_t DLM_pop_GetListHighlightPos(int32_t window, int32_t list, int32_t* positions);  // pairs (line, 0); answers the count
int32_t DLM_pop_SetListPosition(int32_t window, int32_t list, int32_t a, int32_t b, int32_t line);
int32_t DLM_pop_SetListWidth(int32_t window, int32_t list, int32_t width);  // pixels, above 0
int32_t DLM_pop_SelListFlag(int32_t window, int32_t list, int32_t flag);  // 1 the operator may pick lines, 0 not
int32_t DLM_pop_ChgDrawActive(int32_t window, int32_t object);  // (0, 0) the main window again
int32_t DLM_pop_GetDrawParms(int32_t window, int32_t object, double* record);  // centre x, y, pass-through, scale
int32_t DLM_pop_SetDrawParms(int32_t window, int32_t object, const double* record);
int32_t DLM_pop_FreeDrawArea(int32_t window, int32_t object);
// Completes a drawing area's display parameters (centre x, y, pass-through,
// scale) so that extents of the given widths about the centre fill the
// usable size in pixels; unit: pixels of one model unit at scale 1.
int32_t DLM_pop_GetWindowAllParm(int32_t width, int32_t height, double centre_x, double centre_y, double extent_x,
                                 double extent_y, double pass, double unit, double* record);
// A visual menu of pictures in a drawing area: `size` items, each shown by
// an element (dlgmgr_host::set_picture); the item a pick chose.
int32_t DLM_pop_VisualMenuAllocate(int32_t window, int32_t object, int32_t size);
int32_t DLM_pop_VisualMenuGetPtr(int32_t window, int32_t object, int32_t item, ElemPtr* element);
int32_t DLM_pop_VisualMenuGetNo(int32_t window, int32_t object, int32_t* item);  // 1 when none is chosen
int32_t DLM_pop_VisualMenuSelect(int32_t window, int32_t object, const double* position);  // 1 no item there
// The expose callback of a drawing area: (an ignored word, window, area),
// run when the area is exposed (dlgmgr_host::expose); null removes it.
typedef int32_t (*DlmExposeCallback)(int32_t, int32_t window, int32_t object);
int32_t DLM_pop_SetExposeCallback(int32_t window, int32_t object, DlmExposeCallback callback);
// Scroll bars: the range (minimum not above maximum; the step is kept),
// thumb size and thumb position (limited to the range).
int32_t DLM_pop_SetScrollMinMax(int32_t window, int32_t object, int32_t minimum, int32_t maximum, int32_t step);
int32_t DLM_pop_SetScrollThumbSize(int32_t window, int32_t object, int32_t size);
int32_t DLM_pop_SetScrollThumbPos(int32_t window, int32_t object, int32_t position);
int32_t DLM_pop_GetScrollThumbPos(int32_t window, int32_t object, int32_t* position);
int32_t DLM_pop_ChangeFocus(int32_t window, int32_t object);  // the input focus moves to the object
// Stacks a window, before it is made, over the base (over 1: the main
// window and its menus; no pop-up window is numbered 1) or over a made
// pop-up window; recorded.  1 when `over` is neither.
int32_t DLM_pop_StackWindow(int32_t window, int32_t over);
// Saves the dialog manager's state (its current menu, message and text
// blocks and the drawing target) on a stack, and puts the latest saved
// back (1 when none is saved); both recorded.
int32_t DLM_ulib_SaveState(void);
int32_t DLM_ulib_RestoreState(void);
// --- Text input on an element --------------------------------------------------
// The operator edits the text of an element (a text, or the first text
// member of a compound such as a dimension) in place.
int32_t DLM_tin_start();
int32_t DLM_tin_putelm(const ElemPtr* element, int32_t mode);  // 0, 1 when the element has no text
int32_t DLM_tin_getelm();     // 0 when the operator finished: the latest key-in becomes the element's text; 1 not
int32_t DLM_tin_outscale();   // 0 when the reply key asked for out-of-scale (script `back outscale`), else 1
int32_t DLM_tin_reselm();     // cancel: the element's text as it was at DLM_tin_putelm
int32_t DLM_tin_end();
// The characters the operator typed into the running input (the latest
// `text` or `key` line), at most `maximum` bytes, not terminated; 1 (length
// 0) when no input runs or nothing was typed.
int32_t DLM_tin_getstr(int32_t maximum, char* text, int32_t* length);
// The text input's mode, 0 to 3, kept from one input to the next (0 at
// reset); setting another value answers 1 and keeps the mode.
int32_t DLM_tin_getmode();
int32_t DLM_tin_mode(int32_t mode);
// The character type the running input takes; recorded.
int32_t DLM_tin_chartype(int32_t type);
// The mode the running input actually works in: the kept mode here.
int32_t DLM_tin_getmode_actual();
// Switches the text input's menu callbacks off (0) or on (1); recorded.
int32_t DLM_tin_menucb_enable(int32_t on);

int32_t DLM_ulib_QryDisplaySize(int32_t* width, int32_t* height);  // 1 (outputs untouched) when the host gave no size
int32_t DLM_ulib_qrycrpos(int32_t* x, int32_t* y);  // the cursor position on the display
// The latest drag of the cursor with the button held: the model positions
// it went from and to.  Each drag is answered once; 1 when there was none
// since.
int32_t DLM_attn_drag(double* from, double* to);
int32_t DLM_smart_rbstd(int32_t mode, const double* anchor);  // rubber band from the anchor to the cursor up to the next attention (1 a line, 2 a rectangle); 0, 1 another mode

// --- Drag callbacks -------------------------------------------------------------
// While a command waits for its next attention, the operator may move the
// cursor (script `drag X Y`); the dialog manager then calls the callbacks the
// command registered before the wait, so that the command can show what it
// would build there.  A registration holds for the next attention only.
//
// The show callback gets the event (1: the cursor is over an element, which
// DLM_attn_select answers as a pick at the cursor; 2: the cursor moved over
// free space, DLM_attn_ind answers it), a word the dialog manager passes
// (the registered kind) and room for DLM_DRAG_ROOM elements.  It answers
// how many elements it put there (the temporary elements it shows), 0 for
// nothing shown, or DLM_DRAG_STOP to stop the drag.  The elements shown by
// one call are erased before the next call and when the drag ends.
//
// The snap callback gets the same word, the room (entries) and the
// candidate array: entries of DLM_DRAG_ENTRY bytes, an int32 code at byte 0
// and the point at bytes 8 and 16 (doubles).  It answers how many it filled,
// or DLM_DRAG_STOP.  Every call, its answer, the candidates and the data
// handed by DLM_drag_data go into the transcript.
constexpr int32_t DLM_DRAG_ROOM = 8;
constexpr int32_t DLM_DRAG_ENTRY = 24;
constexpr int32_t DLM_DRAG_STOP = 10000;
typedef int32_t (*DlmDragShow)(int32_t event, int32_t word, ElemPtr* elements);
typedef int32_t (*DlmDragSnap)(int32_t word, int32_t room, void* candidates);
// kind: 2 the dragged thing turns, 3 it moves; either callback may be null;
// mode: the drag mode word.  0, 1 for a kind other than 2 or 3.
int32_t DLM_drag_register(int32_t kind, DlmDragShow show, DlmDragSnap snap, int16_t mode);
// Values the show callback hands over for the dialog manager to show next
// to the cursor: kind 2 one length, 8 two lengths.  0, 1 another kind.
int32_t DLM_drag_data(int32_t kind, const double* values);
// Data of the latest pick: what 4, the quarter (1 to 4) of an ellipse where
// it was picked, in the ellipse's own axes (x along its first axis), into
// one int32; what 1, of a pick on a part's contour data element (3130),
// the number of the contour nearest the pick position, into one int32.
// 0, 1 when the latest attention was no such pick or what is another
// request.
int32_t DLM_attn_seldata(int32_t what, void* data);
// The window manager's boundary flag: 1 while boundary input runs, 0
// after it.  Set answers 0.
int32_t DWM_mwh_SetBoundaryFlag(int32_t on);
int32_t DWM_mwh_GetBoundaryFlag();

// The menu shown in the current menu block (0 none).
int32_t DLM_menu_getid(void);
// The input of a sequence of points (point_input.cpp): the point mode
// switch (1 on, 0 off, recorded); the reset before a sequence; the input
// itself, which takes picked point elements (highlighted, their element
// words in ids) and indicated positions (id 0) into points (x, y pairs)
// until the first point is given again after at least three, or maximum
// points are in: 0 then, else the attention that ended it (4, 5, 6, ...)
// with the points given so far; the clearing of the points shown (the
// picked points shown normally again), and their unmarking; the
// conversion of the points into vertices (a picked point where it stands).
int32_t DLM_pnt_mode(int32_t on);
int32_t DLM_pnt_reset(void);
int32_t DLM_pnt_input(int32_t maximum, int32_t* count, double* points, int32_t* ids);
int32_t DLM_pnt_clear(void);
int32_t DLM_pnt_unmark(void);
int32_t DLM_pnt_convert(int32_t count, const double* points, const int32_t* ids, double* vertices);
// The main window's model information: which drawing it shows (the
// current and the active instance) saved into four words, and put back
// without the main window being drawn again.  Both are noted ("mwh
// query", "mwh noexpose"); 0, or 1 for no record.
constexpr int32_t kMwhInfoWords = 4;
int32_t DWM_mwh_QueryModelInfo(int32_t* info);
int32_t DWM_mwh_SetNoExpose(const int32_t* info);

}  // extern "C"

#endif
