// Pack and unpack of drawing data.  A packed drawing holds its two word
// lists and its packable tables (7, 100, 10000, 20000) as compression
// blocks in tables 5001, 5002 and the table id plus 5000; the head is kept
// as it is but for the preamble words, and preamble and directory keep the
// byte order of the source.
//
// The engines dwg_pack and dwg_unpack read a drawing from a file (read
// whole into memory, so that another process that cuts the file cannot
// fault the reader) or from memory and write the result to a file, to
// memory, or only count its length.  A file target is written beside its
// name and renamed over it only when complete (file_replace.h): a failure
// or a kill leaves an existing target as it was, and the source itself,
// under its own name or a hard link, is refused as a target before
// anything is opened for writing.  An existing target is replaced under
// its change lock, like a table change (the engines answer DWG_ERR_BUSY
// when another changer keeps it too long).  The six entries serve the configuration layer and the data
// manager: they copy a drawing that has nothing to pack or unpack and
// reduce the engines' codes to the few their callers know.
#ifndef TARVEX_IDMSYS_DWGCLIENT_DRAWING_PACK_H
#define TARVEX_IDMSYS_DWGCLIENT_DRAWING_PACK_H

#include <cstdint>

extern "C" {

enum DwgPackSourceKind : int { DWG_SRC_FILE = 1, DWG_SRC_MEM = 2 };
enum DwgPackTargetKind : int { DWG_TGT_FILE = 1, DWG_TGT_MEM = 2, DWG_TGT_SIZE = 3 };

// Mask that stands for every kind (a mask of 0 means the same).
constexpr int32_t DWG_KIND_ALL = 0x0FFFFFFF;

struct DwgPackSource {
  const char* path;   // source kind 1
  const void* data;   // source kind 2, with its length
  int32_t length;
};

// The engines' codes, and the one the six entries add (below).
enum DwgPackCode : int {
  DWG_PACK_OK = 0,
  DWG_PACK_BAD_SOURCE = 21,       // the source cannot be read, is cut short or inconsistent
  DWG_PACK_READ_FAILED = 22,      // lists and their packed tables both present, or a read error while copying
  DWG_PACK_CANNOT_CREATE = 24,    // the target cannot be created, or is the source itself
  DWG_PACK_WRITE_FAILED = 25,     // a write or size check failed, or a packed table could not be expanded
  DWG_PACK_ENTRY_VERSION2 = 27,   // a version-2 drawing, as the six entries answer it
  DWG_PACK_OVERFLOW = 48,         // more than 16 directory entries
  DWG_PACK_NOTHING_TO_PACK = 50,
  DWG_PACK_NOTHING_TO_UNPACK = 51,
  DWG_PACK_VERSION2 = 52,         // a version-2 drawing
  DWG_PACK_OUT_OF_RANGE = 55,     // a kind or mode out of range
  DWG_PACK_NO_MEMORY = 56,
  DWG_PACK_BAD_BLOCK = 57,        // a packed table is not a block of version 1, or mode 0 with a list to pack
  DWG_PACK_NOT_DRAWING = 59,
};

struct DwgPackTarget {
  const char* path;   // target kind 1: created, or replaced when it exists
  void* address;      // target kind 2: the result, freed by the caller with free()
  int32_t length;     // the source length at the start, the result's on success
  int32_t packed;     // out: the kinds the source already holds packed
};

// Results are DwgPackCode values.
int dwg_pack(int source_kind, const DwgPackSource* source, int mode, int32_t mask,
             int target_kind, DwgPackTarget* target);
int dwg_unpack(int source_kind, const DwgPackSource* source, int32_t mask, int target_kind,
               DwgPackTarget* target);

// The six entries.  Codes: 0 (also when there was nothing to pack or
// unpack and the drawing was copied or measured instead), 21 to 26,
// DWG_PACK_ENTRY_VERSION2 for a version-2 drawing, 56, 59; anything else
// becomes 24.
int dwg_unpack_mem_size(const void* buffer, int32_t length, int32_t* packed, int32_t mask,
                        int32_t* size);
int dwg_unpack_mem(const void* buffer, int32_t length, int32_t mask, void** out,
                   int32_t* out_length);
int dwg_pack_mem(const void* buffer, int32_t length, int mode, int32_t mask, void** out,
                 int32_t* out_length);
int dwg_unpack_file_size(const char* path, int32_t* packed, int32_t mask, int32_t* size);
int dwg_unpack_file(const char* source_path, const char* target_path, int32_t mask,
                    int32_t* size);
int dwg_pack_file(const char* source_path, const char* target_path, int mode, int32_t mask,
                  int32_t* size);

// Path entries: directory and file name of source and target.  Codes
// 21 to 26 become 31; the others reach the caller as they are.
int dwg_pack_path(const char* source_dir, const char* source_name, const char* target_dir,
                  const char* target_name, int mode, int32_t mask);
int dwg_unpack_path(const char* source_dir, const char* source_name, const char* target_dir,
                    const char* target_name, int32_t mask);

// Copies a file in pieces of 4,096 bytes, through a temporary file renamed
// over the target; `count` receives the bytes written.  21 when a file
// cannot be opened, 22 a read error, 24 the target is the source, 25 a
// short write, 56 no memory.
int dwg_file_copy(const char* source_path, const char* target_path, int32_t* count);

}  // extern "C"

#endif
