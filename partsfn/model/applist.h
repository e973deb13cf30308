// The parts list of a drawing kept in its application data (item 7, or
// 5007 in the packed form): written from the current model for the CAD
// main program, and read back from a stored drawing, without calling it,
// into a work file of list records.
//
// The item, every integer big-endian:
//   header (28 bytes)   length 28, version 1, item total, view sections
//                       (the model's views), their length, detail sections
//                       (the occupied detail slots), their length
//   sections            views, then details; each a 20-byte header (its
//                       length 20 + 468 x items, sequence number, 8-byte
//                       name, item count) and its items
//   item (468 bytes)    kind, element pointer, child count, level, id (16),
//                       suffix (4), PartDesc (424; for a reference part its
//                       RefIndex at item byte 40), library name (8).  Data
//                       of another version has items of 460 bytes, without
//                       the library name.
// The word of the PartDesc at its bytes 262-263 carries the item flags:
// 2 every part but a reference part, 1 a part not marked in work buffer 5
// or one whose id a filing found in another drawing.
//
// The item comes from outside: the reader holds every count and length to
// the bytes the item really has (a header whose length word is not 28, a
// section that does not fit its items or runs past the data, data that
// ends before the header's item total: 4002).
#ifndef TARVEX_PARTSFN_MODEL_APPLIST_H
#define TARVEX_PARTSFN_MODEL_APPLIST_H

#include <cstdint>

extern "C" {

constexpr int32_t kAplHeaderBytes = 28;
constexpr int32_t kAplSectionBytes = 20;
constexpr int32_t kAplItemBytes = 468;
constexpr int32_t kAplOldItemBytes = 460;
constexpr int32_t kAplRecordBytes = 344;
constexpr int32_t kAplPlainItem = 7;
constexpr int32_t kAplPackedItem = 5007;
constexpr int32_t kAplExtendedFlag = 0x100000;
constexpr int32_t kAplNoList = 4002;

// Writes the parts list of the current model instance into the application
// data of the drawing (volume, group, user, name of 20 characters);
// *length receives 28 plus the section bytes.  0 (also for a model without
// parts: nothing is written), 205, 212, 213, 261, 2001, 2006, or the
// answer of the general error dialog.  Outside batch mode a failure shows
// its dialog, whose retry button writes again.
int32_t C_parts_aplgen(int32_t flags, int32_t volume, const char* group, const char* user, const char* name,
                       int32_t* length);

// Reads the parts list of the drawing into a new work file (".XXX" in the
// parts work directory): record 0 holds the item count, record i item i.
// The file is left open at its start; its handle, its name (SYS_PATH_SIZE bytes)
// and the count are given out, and the caller closes and deletes it.
// form: 0 a server drawing, 2 a drawing file; volume_data and
// volume_detail as C_parts_dwghtvol gives them.  0, 205, 261, 4002, or the
// code of a failed application-data read.
int32_t C_parts_aplextrc(int32_t operation, int32_t form, const char* volume_data, const char* volume_detail,
                         const char* group, const char* user, const char* name, int32_t* work_file,
                         char* work_name, int32_t* count);

}  // extern "C"

// Where the reader takes the item's bytes from, and where its records go.
struct PartsAplSource {
  void* context;
  // Up to *count bytes; *count the number given, fewer only at the end.
  // 0, or a code that ends the reading as its result.
  int32_t (*read)(void* context, void* buffer, int32_t* count);
};
struct PartsAplSink {
  void* context;
  // One record of kAplRecordBytes; 0, or 205.
  int32_t (*put)(void* context, const void* record);
};

// The reader: record 0 with the item total, then one record per item.
// *count receives the total.  0, 4002, 205 or the source's code.
int32_t parts_applist_read(const PartsAplSource& source, const PartsAplSink& sink, int32_t* count);

#endif
