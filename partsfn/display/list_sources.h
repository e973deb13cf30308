// The list sources of the parts list windows: each fills one page of a list
// (items first to last, and one item more when there is one, so that the
// window can tell whether a next page exists) into the item buffers of
// PARTSC3 (line slot n and record slot n for item n of the fill; line slot
// 0 a header line where a source gives one), the line of a tree item, and
// the dispatcher that picks the source by window code.
//
// Paging: the page size is last - first + 1, at most kPartsPageMost.  When
// the list holds fewer than first items (n of them), the page moves to the
// one that holds the last item (first = ((n - 1) div size) x size + 1) and
// the count comes back as -n.  A page asked for with first below 1 or last
// below first is refused (300); a larger page is cut to kPartsPageMost
// items, so that the look-ahead item and the header still fit the slots.
#ifndef TARVEX_PARTSFN_DISPLAY_LIST_SOURCES_H
#define TARVEX_PARTSFN_DISPLAY_LIST_SOURCES_H

#include <cstddef>
#include <cstdint>

#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"

extern "C" {

// One item record of a list (a record slot of PARTSC3).
struct ListItem {
  int32_t element;       // the part element, the view, or as stored in a work file
  int32_t level;         // nesting level, 1 for the top parts
  int32_t kind;          // PartKind
  PartId id;
  char description[256]; // the description text area; kind 30: the RefIndex
  char drawing[40];      // a drawing-list item's name; a registry item's drawing field
  char library[8];       // library name; a view-list item's view id
};
static_assert(sizeof(ListItem) == 344 && offsetof(ListItem, description) == 40 &&
                  offsetof(ListItem, drawing) == 296 && offsetof(ListItem, library) == 336,
              "ListItem is a work-file record");
static_assert(sizeof(ListItem) <= sizeof PARTSC3.records[0], "a ListItem fits a record slot");

constexpr int32_t kPartsLineBytes = sizeof PARTSC3.lines[0];  // 26,000
constexpr int32_t kPartsTreeLineMost = 512;                   // a tree line before its fields
constexpr int32_t kPartsPageMost = 27;
constexpr int32_t kPartsRegistryRecordBytes = 340;
constexpr int32_t kPartsDrawingEntryBytes = 180;

// The item buffers.
ListItem* parts_list_item(int32_t slot);
char* parts_list_line(int32_t slot);
void parts_list_clear(void);

// Paging rule 2: with n items and a page first..last, moves the page to the
// one holding the last item when n < first.  True when it moved.
bool parts_page_move(int32_t n, int32_t* first, int32_t* last);

// The line of one tree item: indentation by level (1 to 100) and the tree
// indent, the shared mark (bit 0 of marks), the kind label, and the part
// id with separator and suffix, or for kind 30 the reference index.  At
// most 512 characters, terminated; answers the line.
char* C_parts_treecnst(int32_t level, int32_t kind, int32_t marks, PartId id, RefIndex index, char* line);

// Appends the description fields of a text area, laid out by the library
// record's display order, each after one blank, to a line of the item
// buffers (never beyond 25,999 characters).
void parts_append_desc_fields(char* line, const LibRecord& lib, const char* text);

// Source 1: the parts of work list 0 (filled by the tree opener).  Paging
// forward continues where the last page of the same model stopped.  0.
int32_t C_parts_getmdtre(int32_t model, int32_t first, int32_t last, int32_t* count);
// Forgets where the last page of source 1 stopped (the list was refilled).
void parts_items_tree_reset(void);
// Source 2: a tree work file of 344-byte records (record 0: the count).
// 0 or 205.
int32_t parts_items_workfile(int32_t file, int32_t first, int32_t last, int32_t* count);
// Source 3: the parts registered for a library: 0, the volume check's
// error, or 2100 when the registry is not served.
int32_t parts_items_registry(int32_t volume, LibRecord lib, int32_t first, int32_t last, int32_t* count);
// Source 4: the drawings of a library location: 0, the volume check's
// error, 2046 when it holds none, 2100.
int32_t parts_items_drawings(int32_t volume, const char* group, const char* user, int32_t first, int32_t last,
                             int32_t* count);
// Source 5: the libraries of the parts system file.  0.
int32_t parts_items_libraries(int32_t first, int32_t last, int32_t* count);
// Source 6: the views of the current model.  0.
int32_t parts_items_views(int32_t first, int32_t last, int32_t* count);

// The source that the window code names, with its arguments; the count is
// 0 when the source fails.
int32_t C_parts_getitems(int32_t code, int32_t model, int32_t file, int32_t volume, const char* group,
                         const char* user, LibRecord lib, int32_t first, int32_t last, int32_t* count);

}  // extern "C"

#endif
