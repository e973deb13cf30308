// The bill-of-materials table: the layout taken from a format of the parts
// system file, the state of the drawn table and its picture, the element
// slots of the table frame, the rows collected from the drawing, and the
// lookups from a point or an element to a part of the table.  All of it
// hangs off the shared block TABLE.
#ifndef TARVEX_PARTSFN_TABLES_BOM_TABLE_H
#define TARVEX_PARTSFN_TABLES_BOM_TABLE_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"
#include "partsfn/display/list_windows.h"
#include "partsfn/model/sysfile.h"

extern "C" {

constexpr int32_t kBomMaxColumns = 50;
constexpr int32_t kBomMaxRows = 500;
constexpr int32_t kBomColumnTitleChars = 50;
constexpr int32_t kBomFormatNameChars = 20;

// Column codes of a format.
enum BomColumnCode : int32_t {
  BOM_CODE_FIELD_FIRST = 0,  // 0 to 19: field n + 1 of the library data
  BOM_CODE_FIELD_LAST = 19,
  BOM_CODE_LIST_FIRST = 100,  // 100 to 119: filled by editing
  BOM_CODE_LIST_LAST = 119,
  BOM_CODE_LIBRARY = 1000,
  BOM_CODE_PARTSID = 1001,
  BOM_CODE_SEQNO = 10000,
  BOM_CODE_QTY = 10001,
};

// Results of the table code.
enum BomResult : int32_t {
  BOM_OK = 0,
  BOM_BAD_KIND = 10,
  BOM_NOT_FOUND = 28,
  BOM_BLANK_ID = 41,
  BOM_NO_DESCRIPTION = 43,   // of the part services
  BOM_NO_LIBRARY_NAME = 46,  // of the part services
  BOM_NO_INSTANCE = 104,
  BOM_NO_MEMORY = 212,
  BOM_ROWS_FULL = 500,   // the row area holds kBomMaxRows rows already
  BOM_BAD_INDEX = 2011,
  BOM_NO_ROWS = 2022,
  BOM_ROW_MISSING = 2023,  // also: the row area exists already
};

// Message 7/117: more rows than the row area holds.
constexpr int32_t kBomMsgRowsFull = 0x11C00075;

// The format as the table uses it.
struct BomLayout {
  double edges[kBomMaxColumns + 1];  // edge 0 is 0.0; edge c+1 the right edge of column c
  double row_height;
  double text_height;
  int32_t codes[kBomMaxColumns];
  int32_t alignments[kBomMaxColumns];  // 1 left, 2 centred, 3 right
  int32_t outer_rule;                  // 0 "M", 1 "L", 2 "H"
  int32_t inner_rule;
  int32_t direction;  // 1 "UP", -1 "DOWN"
  int32_t column_count;
  int32_t format_number;
  int32_t row_attribute_kind;
  char titles[kBomMaxColumns][kBomColumnTitleChars + 1];
  char format_name[kBomFormatNameChars + 1];
};

// The drawn table and its picture in the BOM window.
struct BomTableState {
  int32_t reserved[8];
  int32_t collect_flag;
  int32_t row_count;     // rows drawn; -1 until the header is drawn
  int32_t column_count;  // -1 until the picture is made
  int32_t first_row;     // 1-based, first visible
  int32_t first_column;
  int32_t rows_in_window;
  int32_t display_mode;  // 0 fixed scale, 1 whole table, 2 rows to show
  int32_t rows_to_show;
  int32_t reserved2[2];
  double view_origin[2];
  double view_scale;
  double fixed_scale;
  double reserved3;
};
// The display layer reads the display mode as the state's 15th word.
static_assert(offsetof(BomTableState, display_mode) == 56, "BomTableState display mode at byte 56");

// The elements of the table frame, in fixed groups.
enum BomSlot : int32_t {
  BOM_SLOT_BODY_RULES = 0,      // 51: vertical rules of the body, one per edge
  BOM_SLOT_BAND_MARKERS = 51,   // 51
  BOM_SLOT_BAND_MARKERS2 = 102, // 51
  BOM_SLOT_HEADER_BASE = 153,   // 1, then 49 kept null
  BOM_SLOT_HEADER_RULES = 203,  // 51: vertical rules of the header
  BOM_SLOT_HEADER_TITLES = 254, // 50
  BOM_SLOT_CELL_BOX = 308,
  BOM_SLOT_COUNT = 309,
};
struct BomElementSlots {
  ElemPtr slot[BOM_SLOT_COUNT];
};

// One collected part: a row of the bill of materials.
struct BomRow {
  int32_t reserved;
  char library[8];  // blank-padded, no terminator
  char part_id[16];
  char data[256];
  int32_t flags;  // BomRowFlag
  int32_t quantity;
  int32_t pass_count;
  int32_t pending_count;
};
static_assert(sizeof(BomRow) == 300 && offsetof(BomRow, library) == 4 && offsetof(BomRow, data) == 28 &&
                  offsetof(BomRow, flags) == 284,
              "BomRow layout");
enum BomRowFlag : int32_t {
  BOM_ROW_CHANGED = 0x1,
  BOM_ROW_DRAWN = 0x2,
};
constexpr size_t kBomKeyBytes = 24;  // library name and part id

// A row key handed by value: words 0 and 1 the library name, words 4 to 7
// the part id, the others zero.  Each name ends at its terminator or its
// length.
struct BomRowKey {
  char library[16];
  char part_id[32];
};
static_assert(sizeof(BomRowKey) == 48, "a row key block is twelve words");

// --- Layout and TABLE (bom_layout.cpp) -------------------------------------
// Item control: mode 21 sets, 31 gets item 9 (list-file name), 5 or 6 (the
// fill characters); 1 for another mode or item.
int32_t C_parts_tbitmctl(int32_t mode, int32_t item, char* text);
// Resets layout, state, element slots and the row records.
int32_t C_parts_tblinit();
// Takes a format into the layout; 0.
int32_t C_parts_tblset(int32_t format, PartsBomRecord record);
// Releases the buffers and the rows and closes the table picture; 0.
int32_t C_parts_tblend();
// The cell under a model point: 0 with column and row, -1 outside, 1 for
// a mode other than 0 or 1.
int32_t parts_tbl_cellat(int32_t mode, const double* point, int32_t* column, int32_t* row);
// 1 when the column under x has the code, 0 when not, -1 outside.
int32_t parts_tbl_iscode(int32_t code, const double* point);
// 1 when the element is a frame element of the groups named by the bits
// (4 header titles, 2 header base rule, 1 header vertical rules).
int32_t parts_tbl_isframe(int32_t groups, const ElemPtr* element);

// The table state's buffers and the row area, made and released together.
int32_t bom_table_open(int32_t format);  // 0, 2023 open already, 212, or the record's error
void bom_table_free_layout();
int32_t bom_rows_alloc();  // 0, 2023 exists, 212
int32_t bom_rows_exist();  // 0 when rows exist, else 2022

// The typed buffers of TABLE (null while there is no table).
inline BomLayout* bom_layout() { return static_cast<BomLayout*>(TABLE.layout); }
inline BomTableState* bom_state() { return static_cast<BomTableState*>(TABLE.state); }
inline BomElementSlots* bom_slots() { return static_cast<BomElementSlots*>(TABLE.element_slots); }
inline BomRow* bom_rows() { return static_cast<BomRow*>(TABLE.rows); }

// --- The picture of the table in the BOM window (bom_picture.cpp) -------
constexpr int32_t kBomWindow = 100;  // the BOM list window; its drawing area is object 6
// Makes (once) the temporary drawing 7002 with the frame and header, draws
// the listed rows into it, binds it to the window's drawing area, fits the
// view in the state's display mode and sets the buttons; the detail number
// for the execute button goes into the request's line.  0; -1 when the
// temporary drawing cannot be started, or the frame's failure.  The words
// between the window and the request are a content callback's and are not
// read.
int32_t C_parts_mkbomtbl(int32_t window, int32_t x, int32_t y, int32_t width, int32_t height, const char* title,
                         int32_t flags, ListWinCallback content, ListWinCallback event, void* extra,
                         WinRequest* request);
// Closes the temporary drawing: its result, or the (non-positive) answer
// of the search for model 7002 when there is none.
int32_t C_parts_mkbomtbl_close();
// The expose callback of the drawing area: the display mode applied again.
int32_t parts_tbl_expose(int32_t unused, int32_t window, int32_t object);
// Fits the view: mode 0 the fixed scale, 1 the whole table, 2 the rows to
// show; -1 for another mode or a refused dialog-manager call.
int32_t parts_tbl_view(int32_t mode);
// Scroll bars: 0 recomputed (with the first row and column), 1 follow the
// row bar, 2 the column bar, 3 re-limited after the row count changed, 4
// redraw only; -1 on failure.
int32_t parts_tbl_scroll(int32_t mode);
// The whole rows that fit the row area at the current view; -1 when the
// area's size cannot be read.
int32_t parts_tbl_rowsinwin(int32_t* rows);
// Asks for the rows to show (key-in 8): 0 with a new value or on the reply
// key, -1 otherwise; the attention that ended it in *attention.
int32_t parts_tbl_rowskeyin(int32_t* attention);
// The attention wait of the editing commands: serves the display-mode
// buttons, the rows key-in and the scroll bars itself and returns with
// any other attention in *attention (0 after the rows key-in gave a value).
int32_t parts_tbl_wait(int32_t flags, int32_t* attention);
// The row count (text 8/421) and the format name (8/420) in their labels.
void parts_tbl_labels();

// --- Rows (bom_rows.cpp) ---------------------------------------------------
// 1 when the part is left out of the bill of materials, else 0.
int32_t C_parts_choshoff(const ElemPtr* part);
int32_t bom_row_make(const ElemPtr* part, BomRow* out);
// Merges one part element into the rows; 0, or BOM_ROWS_FULL when a new
// row would not fit the area (nothing changes then).
int32_t bom_row_add(int32_t* count, BomRow row);
int32_t bom_row_remove_one(const ElemPtr* part);
int32_t bom_row_delete(int32_t index, int32_t* count);
int32_t bom_rows_mark(int32_t kind, int32_t count);
int32_t bom_rows_undo(int32_t kind, int32_t* count);
// The collected set: 1 out, 2 in, 3 asks (1 when in the set).
int32_t bom_collected_mark(int32_t operation, const ElemPtr* part);
// 1 when the part is top-level (held by no part header).
int32_t bom_part_top_level(const ElemPtr* part);

// --- Collection (bom_collect.cpp) ------------------------------------------
int32_t C_parts_dscrecs(int32_t mode, int32_t remove, ElemPtr* part);
int32_t bom_nested_next(int32_t stop_depth, ElemPtr* cursor, ElemPtr* next_part, ElemPtr* next_header,
                        int32_t* depth);
int32_t bom_next_part(ElemPtr* part);
int32_t bom_collect_all(int32_t top_level, int32_t* found, int32_t* added);
int32_t bom_collect_view(int32_t top_level, const char* view_name, int32_t release, int32_t* found,
                         int32_t* added);
int32_t bom_collect_area(int32_t top_level, const double* corners, int32_t* found, int32_t* added);
int32_t bom_collect_group(int32_t top_level, int32_t* found, int32_t* added);
int32_t bom_collect_picked(int32_t mode, const ElemPtr* picked);
// A shown part in the collected set, not in a detail, leaves the set and
// is brightened back; 1 when it did, else 0.
int32_t bom_collected_release(const ElemPtr* part);
int32_t bom_current_view_name(char* name);
int32_t bom_view_name_exists(const char* name);
int32_t bom_part_in_view(const ElemPtr* part, const char* name);
int32_t bom_part_in_area(const double* rectangle, const ElemPtr* part, ElemPtr* out);
int32_t bom_row_find_part(int32_t n, BomRowKey key, ElemPtr* out);
int32_t bom_row_brighten(int32_t mode, BomRowKey key);
// The key block of a row.
BomRowKey bom_row_key(const BomRow* row);

// --- The list file (bom_list_file.cpp) ------------------------------------
constexpr int32_t kBomListTextBytes = 256;
// One text of the picture in the text list.
struct BomTextData {
  double position[2];
  int32_t element;  // the text element's word
  char text[kBomListTextBytes + 1];
};
// The default list file: the parts list directory, a backslash and
// "PARTSLST.TXT".
void C_parts_bomini();
// Writes the list file, asking before an existing file is written over:
// 0, the writer's result, 2038, 2039, 2034, or the answer other than 1.
int32_t C_parts_tbloutpt();
// The writer: 0; 212, -1, 1, 2, 3 or 2039 (a partial file is deleted).
int32_t bom_list_write();
// The text cut (never inside a double-byte character) and blank-padded to
// the width by alignment 1 left, 2 centred, 3 right; 0, or -1.
int32_t bom_pad_field(int32_t alignment, int32_t width, int32_t length, const char* text, char* out);
// 1 when a cell does not fit the line within the limit, else 0.
int32_t bom_list_flush(int32_t line_length, int32_t cell_length, int32_t limit);
// The text list: 11 clears, 21 stores at the index (appending nodes up to
// it), 31 copies out; 2011 a bad index, 10 another operation, 212.
int32_t bom_textlist_ctl(int32_t operation, int32_t index, BomTextData* data);
// Sorts the list into lines, the table's first row first (direction 1 up,
// -1 down); 10 for another direction.
int32_t bom_textlist_sort(int32_t direction);

// --- The list-out window (bom_list_out.cpp) --------------------------------
// The event callback of window 101: 1 with ending 0 after OK; otherwise 0
// with ending 30 (cancel), 31 (menu pick), 33 (end) or 29.
int32_t C_parts_tbllsout(int32_t* ending, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*, int32_t,
                         ListWinCallback, ListWinCallback, void* context, WinRequest*);
// The name in key-in 9 checked and kept as item 9: 0, else the attention
// that ended the wait.
int32_t bom_listname_keyin(int32_t window, void* context);
// A keyed name split into the full name, the directory (no closing
// backslash unless the parts list directory has one) and an 8.3 file
// name, each at most 128 bytes: 0, 1 empty, 2 bad name, 3 bad drive or
// directory.
int32_t bom_listname_split(int32_t length, const char* text, char* full, char* directory, char* file_name);
// 0 a new file can be made there, 2032 the file exists and can be written;
// else 2001, 2017, 2018, 2034, 2038, 2039 or 2047.
int32_t bom_listname_check(int32_t directory_length, const char* directory, int32_t full_length, const char* full);
// One single-byte fill character from key-in 5 or 6 kept as item 5 or 6:
// 0, else the attention that ended the wait.
int32_t bom_fillchar_keyin(int32_t window, void* context, int32_t object);

// --- The command (bom_command.cpp) -----------------------------------------
// Item 4 of the parts menu: 10 refused, -1 the table could not be opened,
// else the menu loop's last result (6 when the operator ended it).
int32_t C_parts_mntable(int32_t* slot);
int32_t bom_window_command(int32_t* slot);
// The collection menu: 6, 5, or 2061 when the collection is done and the
// BOM window is next.
int32_t bom_collect_menu(int32_t* slot);
int32_t bom_collect_all_command(int32_t* slot);
int32_t bom_collect_view_command(int32_t* slot);
int32_t bom_collect_area_command(int32_t* slot);
int32_t bom_collect_tree_command(int32_t* slot, int32_t row, int32_t item);
int32_t bom_clear_command(int32_t* slot);
int32_t bom_format_command(int32_t* slot, int32_t row, int32_t item);

// --- Row commands of the table picture (bom_row_commands.cpp) --------------
// Each runs in the BOM window until an attention or event ends it: 5, 6,
// or 10 for a window event that waits to be read.  The nine words after
// the window are not read.
int32_t C_parts_tbledit(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t);
int32_t C_parts_tbladd(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                       int32_t);
int32_t C_parts_tbldelet(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                         int32_t);
int32_t C_parts_tblmove(int32_t window, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t, int32_t,
                        int32_t);
// Places the picture's table in a new detail of that number: 0, the
// detail's start result, or the code of the step that failed (the detail
// is then erased again).
int32_t C_parts_tbldetl(int32_t number);
// Brightens (mode) the parts of the current model that the row of a table
// text counts: 0, 28 no part, 8 the text has no row attribute.
int32_t C_parts_brtptr(int32_t mode, const ElemPtr* text);

}  // extern "C"

#endif
