// How a model instance lies in a drawing file (not exported; the host
// calls are coreutil_host::save_drawing and load_drawing).
//
// A model is written as a version-3 drawing of the drawing format and then
// packed by it, so that the file is what the drawing-file services and the
// data manager read:
//
//   offset 0      preamble (five words; word 0 always big-endian)
//   offset 20     version-3 header, 400 bytes (name, users, dates, version
//                 text "31", kind byte 1); a loaded drawing keeps its
//                 header and a save changes only the update user and date
//   offset 420    the model record, kModelRecordWords words (below)
//   list 1        the header area, words 1 .. header end
//   list 2        the data area, words 1 .. data end - 1, with every data
//                 and application-data block as it lies in the model
//   table 10000   the views: kViewRecordWords words each, in ring order
//                 (a model record of version 1 has them in table 7;
//                 table 7 is the parts list of the application data)
//   table 100     the side records of elements (work and marker words,
//                 links, set names, members and parent sets)
//
// Both lists and both tables are packable kinds of the format: the file
// holds them as tables 5001, 5002, 15000 and 5100.  Every word after the
// header is a 32-bit number in the byte order of the preamble (a file
// written here is big-endian; a little-endian drawing reads as well).  A
// double (a view's axis) is two words, the high half of its bit pattern
// first.  Element references hold the element pointer alone: a drawing
// holds one model, and a reference into another instance cannot be kept.
#ifndef TARVEX_PLATFORM_COREUTIL_DRAWING_IO_H
#define TARVEX_PLATFORM_COREUTIL_DRAWING_IO_H

#include <cstdint>

namespace cu {

// The model record that follows the drawing header.
enum ModelRecordWord : int {
  kMrSignature = 0,     // words 0-1: the bytes "QVMODEL " (a text, in any byte order)
  kMrVersion = 2,       // 2 (1: the views in table 7)
  kMrLength = 3,        // words of the record (kModelRecordWords)
  kMrAttributes = 4,    // model attribute word
  kMrHeaderEnd = 5,     // last header word in use (a multiple of 12)
  kMrDataEnd = 6,       // first data word never used
  kMrFreeHead = 7,      // head of the chain of free header slots, 0 none
  kMrModelHeader = 8,   // the model header element (3001)
  kMrCurrentView = 9,
  kMrCurrentPart = 10,
  kMrStoreElem = 11,    // current storing element (0: the current view)
};
constexpr int kModelRecordWords = 12;
constexpr char kModelSignature[8] = {'Q', 'V', 'M', 'O', 'D', 'E', 'L', ' '};
constexpr int32_t kModelRecordVersion = 2;
constexpr int32_t kOldModelRecordVersion = 1;

// Table ids.
constexpr int32_t kViewTable = 10000;
constexpr int32_t kOldViewTable = 7;
constexpr int32_t kSideTable = 100;

// A view: element pointer, id (first character in bits 8-15, second in
// bits 0-7), then origin x, y, cos, sin, scale as word pairs.
constexpr int kViewRecordWords = 12;

// A side record: element pointer, work, marker, up, down, utility, bits
// (1 a set, 2 named), the 20-character name in five words (first character
// in the high byte), member count M, parent count P, then M member and P
// parent pointers.
enum SideRecordWord : int {
  kSrElem = 0,
  kSrWork = 1,
  kSrMarker = 2,
  kSrUp = 3,
  kSrDown = 4,
  kSrUtility = 5,
  kSrBits = 6,
  kSrName = 7,
  kSrMembers = 12,
  kSrParents = 13,
};
constexpr int kSideRecordFixedWords = 14;
constexpr int32_t kSideIsSet = 1;
constexpr int32_t kSideNamed = 2;

}  // namespace cu

#endif
