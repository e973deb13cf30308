// uikit: the UI toolkit, as the modules see it.  This stand-in builds
// windows and objects from a plain resource description, keeps their
// values, delivers events to the registered handlers when a test (or a
// session) asks for them, and records every window operation, label, value
// and drawing in a journal (uikit_journal.h).
//
// Resource files: UI_uiapi_LoadResourceFile("qvlogo") looks for
// "qvlogo.res" in each directory of the resource search path (entries
// separated by ";", "%L" replaced by the language, "\" read as "/").  A
// resource file holds lines of
//
//   window <number> <width> <height> [modal]
//   object <window number> <object number> <kind> [<x> <y> <width> <height>]
//                            (kind canvas, button, label, field, list,
//                            toggle, frame; the geometry 0 0 0 0 when left out)
//   string <number> <text up to the end of the line, after one blank>
//
// with "#" beginning a comment line.  Windows are objects too (object 0 of
// their number).  Mapping a window shows it.  Mapping a modal window runs
// it: the operator's events (uikit_journal.h) go to the registered handlers
// until a handler unmaps it; a modeless window returns at once.
// EventUpdate serves the operator's events that are already due.
// UpdateObject delivers the expose event (10) to the window's canvases.
#ifndef TARVEX_PLATFORM_UIKIT_UIKIT_H
#define TARVEX_PLATFORM_UIKIT_UIKIT_H

#include <cstdint>

extern "C" {

typedef struct UiObject UiObject;
typedef struct UiAttributePacket UiAttributePacket;
typedef struct UiCanvas UiCanvas;
typedef struct UiDrawContext UiDrawContext;

// Events.
enum UiEventKind {
  UI_EV_ACTIVATE = 1,  // button, toggle, field entry, list row
  UI_EV_WIN_NOTICE = 8,
  UI_EV_EXPOSE = 10,   // canvas redraw
  UI_EV_WIN_NOTICE2 = 19,
  UI_EV_LIST_SELECT = 20,  // list selection changed
  UI_EV_HELP = 21,
  UI_EV_LIST_DRAW_FIRST = 25,  // 25 to 28: list drawing
  UI_EV_LIST_DRAW_LAST = 28,
};

// Attributes of VaSetValues / VaGetValues.  Each attribute is followed by
// its value: an int, except 519 (four ints x, y, width, height; VaGetValues
// takes an int[4]), 531 (two ints; VaGetValues takes an int[2]) and 520 and
// 1793 (texts; VaGetValues takes a const char**).
enum UiAttribute {
  UI_ATTR_ENABLED = 516,
  UI_ATTR_TOGGLE = 517,
  UI_ATTR_HIDDEN = 518,
  UI_ATTR_GEOMETRY = 519,
  UI_ATTR_LABEL = 520,
  UI_ATTR_HELP = 521,
  UI_ATTR_MIN_SIZE = 531,      // two ints: width, height
  UI_ATTR_LIST_COLOUR = 547,
  UI_ATTR_FIELD_TEXT = 1793,
  UI_ATTR_LIST_COLUMNS = 2306,
  UI_ATTR_LIST_SELMODE = 2309, // 2 multiple, 4 single
  UI_ATTR_LIST_VIEW = 2310,
};

struct UiEvent {
  int32_t kind;
  int32_t detail;
  int32_t help_item;
  int32_t spin;  // 13 down, 14 up
  int32_t row, column;  // list events: the item (from 1)
  const char* text;
  int32_t area;
  // List drawing events (25 to 28): the length of the text, the cell's
  // drawing context and the attribute packet of the list's canvas; the
  // reason (16 set-up, 17 draw the cell) is the detail.
  int32_t text_length;
  UiDrawContext* context;
  UiAttributePacket* packet;
};

typedef void (*UiEventHandler)(UiObject* object, UiEvent* event, void* client);
typedef void (*UiAlarmHandler)(void* client);

// Resource files and the search path.  SetResourceSearchPath answers 0, or
// 1 for a null or over-long path (nothing changes); a null language keeps
// the current one ("" at start).
int UI_uiapi_SetResourceSearchPath(const char* path, const char* language);
// A handle above 0, or 0 when no resource file of that name is found or it
// does not parse.
int UI_uiapi_LoadResourceFile(const char* name);
int UI_uiapi_UnloadResourceFile(int handle);
const char* UI_uiapi_FindStringById(int handle, int number);
UiObject* UI_uiapi_FindWinById(int handle, int number);
UiObject* UI_uiapi_FindObjectByWin(UiObject* window, int number);

// Windows.  0 ok, 1 for a null object.
int UI_uiapi_WinSetParent(UiObject* parent, UiObject* window);
int UI_uiapi_InitWindow(UiObject* window);
int UI_uiapi_UninitWindow(UiObject* window);
int UI_uiapi_MapObject(UiObject* window);
int UI_uiapi_UnmapObject(UiObject* window);
int UI_uiapi_UpdateObject(UiObject* window);
// A copy of a window's object (kind, geometry, values, texts; no handlers)
// under the next free object number of its window, or null.
UiObject* UI_uiapi_DupObject(UiObject* object);
// Deletes an object of a window with its handlers.  0, or 1 for a window
// or an object that is none.
int UI_uiapi_DeleteObject(UiObject* object);
// Gives the object the input focus.  0 or 1.
int UI_uiapi_ObjectGainFocus(UiObject* object);
// Lets the toolkit handle what is due (as UI_uiapi_EventUpdate) after a
// modal window ended; the code and event are recorded.  0.
int UI_uiapi_EventHandler(int code, UiEvent* event);
// Serves the operator's events that are due; 0.
int UI_uiapi_EventUpdate(void);

// Values: pairs of attribute and value, ended by 0.  0 ok, 1 for a null
// object or an unknown attribute.
int UI_uiapi_VaSetValues(UiObject* object, ...);
int UI_uiapi_VaGetValues(UiObject* object, ...);

// Event handlers and alarms; 0 ok.
int UI_uiapi_RegisterEventHandler(UiObject* object, int event, UiEventHandler handler, void* client);
int UI_uiapi_UnregisterEventHandler(UiObject* object, int event, UiEventHandler handler);
int UI_uiapi_RegisterEvAlarm(int milliseconds, UiAlarmHandler handler, void* client);
int UI_uiapi_UnregisterEvAlarm(UiAlarmHandler handler);

// Top-level windows of the loaded resource files in turn: the first for
// null, else the one after `previous`; null after the last.
UiObject* UI_uiapi_GetNextWin(UiObject* previous);

// Gives a window a cursor by name ("Curs.HourGlass", "Curs.DefArrow");
// recorded.  0, or 1 for a null window.
int UI_uiapi_SetCursor(UiObject* window, const char* name);

// Help.  The validation callback (window, event, mode): 0 accepts.
typedef int (*UiHelpValidate)(UiObject* window, UiEvent* event, int mode);
int UI_uiapi_SetHelpValidateCallback(int mode, UiHelpValidate callback);
// Opens a help file at a help value with a command; recorded.  0.
int UI_uiapi_HelpControl(int help_value, const char* file, int command, int reserved);

// Message dialogs.  The request is twenty-six 32-bit words; the text (word
// 0) and the parent window (word 8) are held apart, as a pointer does not
// fit a word: word 2 the mode, 9 the icon, 11 and 12 the style (5 1 a
// notice, 5 4 a question).  The operator's answer comes back in word 22
// (4 no).  0 shown, 1 for a null request or text.
struct UiMessageRequest {
  const char* text;
  UiObject* parent;
  int32_t words[26];
};
int UI_uiapi_MessageDialog(UiMessageRequest* request);

// The standard file dialog.  The request, zero-filled by the caller,
// carries the starting directory, the title, a value word, the proposed
// file name (the buffer given twice), the kind (0 open, 1 save) and the
// owner window; the toolkit reads the buffers only.  It answers whether a
// file was chosen and the chosen full path, taken with malloc for the
// caller to free (null when none came back).  0 when the dialog ran, 1 for
// a null request or when it failed (nothing chosen then).
struct UiFileRequest {
  char* directory;
  const char* title;
  int32_t value;
  char* file;
  char* file_again;
  int32_t kind;
  UiObject* owner;
  int32_t chosen;
  char* path;
};
int UI_uiapi_FileDialog(UiFileRequest* request);

// Lists: rows from 1, each of one or more columns.  A field takes items
// too (its history list) through AddItems, DeleteItems, SetPosition,
// SelectItems and GetInfo.
// AddItems mode 0 inserts `count` one-column rows before `row` (0 or past
// the end: at the end); mode 3 sets the item at row and column (rows and
// columns that do not exist yet are made).  select non-zero selects the new
// rows (mode 3 the whole row).  0, or 1 for a bad list, mode or position.
int UI_uiapi_ListAddItems(UiObject* list, const char* const* texts, int count, int select, int mode, int row,
                          int column);
// Deletes `count` rows from `row` (count 0: to the end).  0 or 1.
int UI_uiapi_ListDeleteItems(UiObject* list, int row, int count);
// Makes `row` the first shown.  0 or 1.
int UI_uiapi_ListSetPosition(UiObject* list, int row);
// Display mode 1 switches the list's drawing off while it is filled, 0
// on again.  0 or 1.
int UI_uiapi_ListSetDisplay(UiObject* list, int mode);
// Code 0 deselects the rows, 1 selects them, 2 selects only them and 3
// selects them beside the others; 2 and 3 raise event 20 at once.  A
// column above 0 selects the cell of that column in each row instead of
// the whole row (lists of several items a row).  0 or 1.
int UI_uiapi_ListSelectItems(UiObject* list, const int* rows, int count, int code, int column = 0);
// The item at row and column: words 0 row, 1 column, 2 selected (its row
// as a whole, or this cell), 3 number
// of rows, 4 number of columns, 5 first row shown; texts 0 the item's text,
// 1 the row's texts joined by tabs, 2 the list's label (each taken with
// malloc, for the caller to free; null when there is none); words 9 to 11
// zero.  0, or 1 for a bad list or position.
struct UiListInfo {
  int32_t words[6];
  char* texts[3];
  int32_t more[3];
};
int UI_uiapi_ListGetInfo(UiObject* list, int row, int column, UiListInfo* info);
// Walking the selected rows: the first (or next) selected row, 0 at the
// end; the row and column of the last activation or selection; the number
// of selected rows.
int UI_uiapi_LBoxGoSelFirst(UiObject* list);
int UI_uiapi_LBoxGoSelNext(UiObject* list);
int UI_uiapi_LBoxCurRow(UiObject* list);
int UI_uiapi_LBoxCurCol(UiObject* list);
int UI_uiapi_LBoxGetSelCount(UiObject* list);

// Texts: copy (returns the destination) and comparison.
char* UI_uiapi_Strcpy(char* destination, const char* source);
int UI_uiapi_Strcmp(const char* a, const char* b);

// Drawing.
struct UiRgb {
  uint8_t red, green, blue;
};
// A picture: width, height, bits per pixel (1, 4 or 8), a palette of
// 2^bits entries and one byte per pixel (rows from the top).
struct UiDsImage {
  int32_t width;
  int32_t height;
  int32_t bits;
  UiRgb* palette;
  uint8_t* pixels;
};

// Screen size of a window's device: info[0] width, info[1] height (low 16
// bits), info[2] bits per pixel.  0 ok.
int UI_uidsp_GetDeviceInfo(UiObject* window, int32_t info[4]);
UiAttributePacket* UI_uidsp_CreateAttributePacketEx(int kind, int flags);
int UI_uidsp_DestroyAttributePacket(UiAttributePacket* packet);
// Reads a Windows bitmap file with a palette (1, 4 or 8 bits, uncompressed)
// into image (its buffers are taken with malloc; free them with
// UI_uidsp_FreeDSImage).  0 ok, 1 when the file cannot be read or is not
// such a bitmap.
int UI_uidsp_Read_MSBMP_File(const char* path, UiDsImage* image);
void UI_uidsp_FreeDSImage(UiDsImage* image);
// The colour value of a colour (an index into the adaptive colour table,
// taken on first use; 0 to 255).
int UI_uidsp_SetAdaptiveRGBValue(int red, int green, int blue);

// A rectangle: position and 16-bit extents.
struct UiRect {
  int32_t x, y;
  int16_t width, height;
};
// A list cell as the list's drawing events hand it over: its rectangle on
// the list's canvas (cells 160 wide and 170 high, shown rows from the top),
// a state byte (bit 0 selected, bit 1 the focus), the action (0 draw
// everything, 1 the selection changed, 2 the focus changed) and the open
// canvas of the list to draw with.
struct UiDrawContext {
  UiRect rect;
  uint8_t state;
  int32_t action;
  UiCanvas* canvas;
};

// Attribute packets: the background colour value (cleared canvases), the
// colour value that lines, rectangles and texts are drawn in, the drawing
// mode (0 copies the colour value, 1 exclusive-ors it into the pixels), the
// marker size and the line width.  0, or 1 for a null packet.
int UI_uidsp_SetBackgroundValue(UiAttributePacket* packet, int value);
int UI_uidsp_SetColorValue(UiAttributePacket* packet, int value);
int UI_uidsp_SetDrawMode(UiAttributePacket* packet, int mode);
int UI_uidsp_SetMarkerSize(UiAttributePacket* packet, int size);
int UI_uidsp_SetLineWidth(UiAttributePacket* packet, int width);

// Opens the drawing canvas of a canvas or list object with a packet (null
// for a null object or packet).  A canvas object's picture is its geometry
// (150 by 150 while it has none).  Coordinates are the picture's, from its
// top left corner; drawing is clipped to it.
UiCanvas* UI_uidsp_OpenCanvas(UiObject* canvas_object, UiAttributePacket* packet);
int UI_uidsp_CloseCanvas(UiCanvas* canvas);
// The rectangle of an open canvas: 0 0 and the picture's size.  0 or 1.
int UI_uidsp_GetCanvasRect(UiCanvas* canvas, UiRect* rect);
// Fills the whole picture with the packet's background colour value.
int UI_uidsp_ClearCanvas(UiCanvas* canvas);
// Draws the image's pixel bytes (colour values) into the rectangle, as
// much of the image as fits it; recorded with a checksum of the pixels.
int UI_uidsp_DrawDSImage(UiCanvas* canvas, const UiDsImage* image, int x, int y, int width, int height);
// Fills a rectangle in the packet's colour value.
int UI_uidsp_FillRectangle(UiCanvas* canvas, int x, int y, int width, int height);
// Draws `length` characters of the text in the packet's colour value into
// a rectangle, left aligned and clipped to it (a 5 by 7 pixel font).
int UI_uidsp_DrawText(UiCanvas* canvas, int x, int y, int width, int height, const char* text, int length);
// Joins `count` points (x, y pairs) by one-pixel lines.
int UI_uidsp_DrawPolyline(UiCanvas* canvas, const int32_t* points, int count);

}  // extern "C"

#endif
