// Drawing thumbnails: the 150 by 150 picture that a drawing keeps in its
// application-data record 20000 (width, height and bits per pixel in its
// first three bytes, a 256-entry palette of red, green, blue and a spare
// byte at offset 36, one palette index per pixel at 1060).  A single
// preview draws one model's thumbnail into a canvas; the thumbnail list
// shows models as cells of a multi-column list, each its thumbnail above its
// name, the names listed 120 at a time through the paged list and the
// thumbnails read twelve at a time into a cache of four pages (the newest
// page in slot 1, the oldest evicted first).  Only records that announce
// exactly 150 by 150 pixels at 8 bits are thumbnails; nothing is read past
// the 22,500 pixel bytes of a picture.
#ifndef TARVEX_IDMSYS_MQVD_THUMBNAILS_H
#define TARVEX_IDMSYS_MQVD_THUMBNAILS_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"
#include "platform/uikit/uikit.h"

extern "C" {

enum {
  kMqvdThumbRecord = 20000,
  kMqvdThumbSide = 150,
  kMqvdThumbPixels = 22500,
  kMqvdThumbPalette = 1024,
  kMqvdThumbSlot = 23524,          // palette and pixels
  kMqvdThumbPageCells = 12,
  kMqvdThumbPageBytes = 282288,    // twelve slots
  kMqvdThumbPages = 4,
  kMqvdThumbBlock = 1129152,       // four pages
  kMqvdThumbNameWidth = 20,
};

// What the cell drawing of a thumbnail list works with: the dialog's record
// type (2 models of a server location, 4 drawing files), its location (an
// IdmModelS or IdmModelSC), the file extension it appends to drawing file
// names (".DWG"; none for server models), and the colour table and the four
// cell colours (black, white, yellow, blue) that the drawing makes.
struct MqvdThumbList {
  int32_t type;
  const void* location;
  const char* extension;
  int32_t colours[256];
  int32_t cell_colours[4];
};

// Draws the model's thumbnail into the canvas object: 1, or 0 when the
// canvas was cleared to black instead (no thumbnail, a volume on a GX host
// -- then the drawing services are not asked -- or a type outside 1 to 4).
int mqvd_preview_draw(UiObject* canvas, int type, const void* record);
// Background colour value 0, marker size 1 and line width 0 on the packet;
// with a palette (1024 bytes), the colour values of its 256 entries into
// the table.
void mqvd_canvas_attr(UiAttributePacket* packet, const uint8_t* palette, int32_t colours[256]);
// Reads palette and pixels of the model's thumbnail into a slot of
// kMqvdThumbSlot bytes: 1, or 0 when there is no thumbnail.
int mqvd_thumb_read(int type, const void* record, uint8_t* slot);
// Loads the cache page that holds the list position, naming its cells
// from the list; records on client volumes get the extension.  1, or 0
// when the cache cannot be allocated, the type is not 1 to 4 or a cell of
// the page has no name.
int mqvd_thumb_load(UiObject* list, int type, const void* location, const char* extension, int position);
// The thumbnail of a position, or null.
void mqvd_thumb_find(int position, uint8_t** address);
// 1 when a page slot holds the position.
int mqvd_thumb_cached(int position);
// Resets the cells of a page leaving the cache (from its first position,
// `count` of them) to data 0.
void mqvd_thumb_evict(UiObject* list, int count, int first);
// The page slots 1 to 4: first position (0 empty) and area.
void mqvd_thumb_slot_get(int slot, int* first, uint8_t** address);
void mqvd_thumb_slot_set(int slot, int first, uint8_t* address);
// Moves every page slot and its twelve entries down by one (4 is lost).
void mqvd_thumb_shift(void);
// Empties both tables.
void mqvd_thumb_clear(void);

// Cells " " with data 0 at positions 1 to count: 1, or 0 when the list
// refuses one.
int mqvd_pvlist_blank(UiObject* list, int count);
// Lists the name page of the position through the paged list (opened by
// the dialog) and names its cells: 1, or 0 when it cannot be listed.
int mqvd_pvlist_page(UiObject* list, int type, const void* location, int position);
// One cell per record of the buffer from the first position on.
int mqvd_pvlist_fill(UiObject* list, IdmMem* buffer, int first);
// Names the cell at the position after the record (its first 20
// characters, a client record's cut at a dot within them) with the data.
// 1, or 0 for a bad position, type or record.
int mqvd_pvlist_additem(UiObject* list, int position, int type, const void* record, int32_t data);
// Clears the record of its type and stores the cell's name in it (a client
// record's without trailing blanks): 1, or 0 when there is no such cell.
int mqvd_pvlist_getname(UiObject* list, int position, int type, void* record);
// Resets the page table, frees the cache and deletes every cell.
void mqvd_pvlist_reset(UiObject* list);
// The draw handler of a thumbnail list (list drawing events; the client is
// an MqvdThumbList).
void mqvd_thumb_cell_draw(UiObject* list, UiEvent* event, void* client);
// The position of a cell and the cell of a position; a list whose column
// count reads 0 has one column.
int mqvd_thumb_position(UiObject* list, int row, int column);
void mqvd_thumb_cell_of(UiObject* list, int position, int* row, int* column);
// The grid of `count` cells: its rows, whether the cell at a position is
// selected, and every cell deselected (its first row shown is
// mqvd_list_first_shown's).
int mqvd_thumb_grid_rows(UiObject* list, int count);
int mqvd_thumb_selected(UiObject* list, int position);
void mqvd_thumb_deselect_all(UiObject* list, int count);

// Focus frames: a closed exclusive-or line two pixels inside a list row, or
// around the name of a thumbnail cell.  1.
int mqvd_pagelist_focus(UiCanvas* canvas, UiAttributePacket* packet, const UiRect* rect);
int mqvd_pvlist_focus(UiCanvas* canvas, UiAttributePacket* packet, const UiRect* rect);

}  // extern "C"

#endif
