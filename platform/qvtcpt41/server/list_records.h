// The lists of models and of drawing files: what a list knows of each
// drawing (taken from its header and the bookkeeping), the records it hands
// out (220 bytes for a volume's models, 240 for a directory's drawing
// files), the list parameter record that filters it and the sort that
// orders it.  The layouts are those of platform/qvtcpt41/qvtcpt41.h.
//
// A record: 0 name (20 bytes, blank padded; a directory's list: 24 bytes of
// the file name, and every later field 20 bytes further on), 20 "P" plot, 21
// read status "1" to "4", 22 "O" overlay, 23 "1" raster or "M" for a W2
// drawing of a finer kind, 24 the kind characters ("3" and a digit, "LD";
// for "M" byte 24 bit 0x20 marks W23), 26 an LD drawing's version, 30 bit 7
// W2D, 48 the model text (57 bytes), 148 update date (YYDDD of a version-2
// header, YYYYDDD of a version-3 one), 156 its time HHMM, 160 the updating
// user id (8), 168, 176 and 180 the same of the creation, 188 the size and
// 200 the compression word (32-bit little-endian; 0 here).  The password
// field at 192 stays blank: no record carries a password.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_LIST_RECORDS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_LIST_RECORDS_H

#include <cstdint>
#include <string>
#include <vector>

namespace qvserver {

struct ListedDrawing {
  std::string name;     // model name, or file name in a directory's list
  std::string record;   // the 220-byte record
  int kind = 0;         // 1 W2S, 2 W2D, 4 W23, 8 W3, 16 LD; 0 none
  int flags = 0;        // 1 overlay, 2 plot, 4 raster
  std::string text;     // model text without its trailing blanks
  std::string updater;  // 8 characters, blank padded
  int64_t updated = 0;  // YYYYMMDDhhmm
  int64_t created = 0;
};

// Reads the header of the drawing file open on fd (its position is kept):
// false when the file holds no drawing header.
bool describe_drawing(int fd, const std::string& name, int status, int64_t size,
                      ListedDrawing& out);

// The 240-byte record of a directory's list.
std::string client_record(const ListedDrawing& d);

// The list parameter record, decoded.
struct ListFilter {
  int32_t flags = 0, kinds = 31, flag_mask = 0;
  int64_t from = 0, to = 0;  // YYYYMMDDhhmm
  std::string name, text, filter;
};
// False for a record shorter than its layout, or a layout other than 3, 4.
bool decode_list_params(const std::string& block, int layout, ListFilter& out);
// Whether the drawing is listed.  server_names: the name pattern is in the
// server's form (20 positions, "," any character), else "*" and "?".
bool listed(const ListFilter& f, const ListedDrawing& d, bool server_names);

// The sort of the lists, from the sort and range records.
struct ListSort {
  int order = 0;  // 1 ascending, 2 descending, else by name
  int key = 0;    // 1 name, 2 update, 3 creation
  int first = 0, last = 0;  // positions of the name compared (1-based; 0 all)
};
ListSort decode_sort(const std::string& sort, const std::string& range);
void sort_drawings(std::vector<ListedDrawing>& list, const ListSort& s);

}  // namespace qvserver

#endif
