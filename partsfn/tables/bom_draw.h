// Drawing the bill-of-materials table as model elements in the current
// instance (table coordinates: x from edge 0, the line y = 0 between the
// header and the body, row r in the band d h r to d h (r + 1)).
#ifndef TARVEX_PARTSFN_TABLES_BOM_DRAW_H
#define TARVEX_PARTSFN_TABLES_BOM_DRAW_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/tables/bom_table.h"

extern "C" {

// The text attribute record (coreutil's TextParams, 14 words): floats 0
// to 3 height, width, gap and line spacing; word 10 the alignment; word
// 11 the value 3.
constexpr int kBomTextAlignWord = 10;
// A row attribute's data: the converted library name in 16 bytes, the
// converted part id in 32.
constexpr int32_t kBomRowKeyWords = 12;

// The record for the layout's text height: width 5/7 and gap 2/7 of it.
void parts_tbl_txtattr(int32_t* rec);
// The anchor of a cell's text by its column's alignment (copied into the
// record); -1 for a column outside the layout or another alignment.
int32_t parts_tbl_anchor(int32_t column, int32_t row, int32_t* rec, double* point, int32_t* alignment);
// Shrinks width and gap so that the text fits its cell between margins
// of 2/7 of the text height, and places the anchor again; -1 when it
// cannot be placed (a cell or text of no width).
int32_t parts_tbl_fittxt(const ElemPtr* text, int32_t column, double* anchor, int32_t* rec);
// Makes the row attribute element of a key (8 and 16 characters).
int32_t parts_tbl_newattr(const char* library, const char* part_id, ElemPtr* out);
// The key of a row attribute element, and of the first attribute a text
// is attached to: 8 and 16 characters, blank-padded; 0, or 8 for none.
int32_t parts_tbl_attrkey(const ElemPtr* attr, char* library, char* part_id);
int32_t parts_tbl_rowkey(const ElemPtr* text, ElemPtr* attr, char* library, char* part_id);
// 1 and the attribute and key of the first text in the row that has one.
int32_t parts_tbl_rowattr(int32_t row, ElemPtr* attr, char* library, char* part_id);
// 1 and the first text whose anchor lies strictly inside the cell, 0
// none, -1 for a column outside the layout.
int32_t parts_tbl_celltext(int32_t column, int32_t row, ElemPtr* out);
// 1 and the value of a text of decimal digits, 0 another text, 2 no text.
int32_t parts_tbl_number(const ElemPtr* text, int32_t* value);
// Start (1-based) and length of field n of a library's data text, from
// its library record or the defaults; -1 when neither can be read.  The
// last record read is kept until parts_tbl_libforget.
int32_t parts_tbl_libfield(const char* library, int32_t field, int32_t* start, int32_t* length);
void parts_tbl_libforget();
// The cells of a row (codes 0 to 19, 1000, 1001, 10001) in the row of the
// state's row count; its SEQNO cells of rows first to end - 1; the QTY
// cell of a drawn row rewritten.
int32_t parts_tbl_rowtexts(const ElemPtr* attr, BomRow row);
int32_t parts_tbl_seqtexts(const ElemPtr* attr, int32_t first, int32_t end);
int32_t parts_tbl_qtytext(BomRow row);
// A rule (line element of line kind 0): unit normal, offset, parameters.
int32_t parts_tbl_rule(double nx, double ny, double c, double t0, double t1, ElemPtr* out);
// The rules of `rows` more rows after the last drawn row.
int32_t parts_tbl_addrules(int32_t rows);
// Draws every listed row not yet drawn and refreshes drawn quantities:
// kept whole (the rows committed) or dropped whole (the pending rows
// undone); 0, BOM_ROWS_FULL past 500 drawn rows, or the failing code.
int32_t parts_tbl_rowspass();
// Re-places a text at an anchor; a SEQNO text the operator did not edit
// (no work mark) is renumbered for the row of its new anchor and fitted
// (erased, -1, when it cannot be).
int32_t parts_tbl_renum(const ElemPtr* text, double* anchor);
// Moves the texts of rows first..last (either order) by `by` rows.
int32_t parts_tbl_shiftrows(int32_t first, int32_t last, int32_t by);
// Mode 8 erases the texts of rows a..b; mode 4 takes the last |a - b|
// rows off the rules (unmarked vertical rules shortened, others erased);
// -1 for another mode.
int32_t parts_tbl_erserows(int32_t mode, int32_t a, int32_t b);
// Mode 1 hides the texts of rows first..last and parks them beyond the
// header; mode 2 brings parked texts back shifted by `by` rows
// (renumbering SEQNO texts); -1 for another mode.
int32_t parts_tbl_park(int32_t mode, int32_t first, int32_t last, int32_t by);
// The frame of a new table picture in the current instance: the state's
// column count from the layout, the body's vertical rules (empty), the
// cell box and, when no header is drawn yet, the header with its titles
// (the state's row count then 0).  0, or the failing store's code.
int32_t parts_tbl_frame();

}  // extern "C"

#endif
