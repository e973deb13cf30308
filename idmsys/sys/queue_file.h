// Model queue files: a list of models or drawing files that one program
// writes for another to open one after the other, each entry optionally
// with the windows (views) to show.
//
// A file holds entries of one style only:
//   column lines   "VOL :GRP ,USER  :MODELNAME...........:" (one model each)
//   keyword lines  QV_MODEL (vol:group,user/model)
//                  QV_FILE (host:path)
//                  each optionally followed by a block of window lines:
//                  {
//                    QV_WINDOW (view,w1,w2,w3,w4,w5,w6,w8,angle in degrees)
//                  }
// The writer holds the file exclusively locked; readers and writers that
// find it locked retry every 500 ms, at most 20 times.
#ifndef TARVEX_IDMSYS_SYS_QUEUE_FILE_H
#define TARVEX_IDMSYS_SYS_QUEUE_FILE_H

#include <cstdint>

extern "C" {

// Results.
enum QueResult : int {
  QUE_OK = 0,
  QUE_END = 1,           // end of the file
  QUE_ERR_CLOSE = 12,    // closing failed
  QUE_ERR_READ = 13,     // reading failed
  QUE_ERR_WRITE = 14,    // writing failed
  QUE_ERR_HANDLE = 19,   // no handle
  QUE_ERR_FORMAT = 20,   // bad format; the handle refuses every later read
};

// Open modes.
enum { QUE_MODE_READ = 1, QUE_MODE_WRITE = 2 };
// Entry kinds.
enum { QUE_KIND_MODEL = 0, QUE_KIND_FILE = 1 };

// The most windows one entry may carry.  QUE_que_GetQueue writes at most
// this many window records; a block with more is a format error.
enum { QUE_MAX_WINDOWS = 256 };

// Texts are NUL-terminated within their arrays.
struct QueModel {
  char volume[5];   // at most 4 characters
  char group[5];    // 4; empty is "*"
  char user[7];     // 6; empty is "*"
  char model[21];   // 20
};

struct QueFile {
  char host[121];       // 120
  char directory[261];  // 260
  char name[25];        // 24
};

// w1 to w8 belong to the programs that write and read the queue; w7 is an
// angle in radians.
struct QueWindow {
  int32_t view;
  double w1, w2, w3, w4, w5, w6, w7, w8;
};

typedef struct QueHandle QueHandle;

// Opens a queue file (system path) for reading (1) or writing (2, emptied
// and locked).  Returns a handle, or null.
QueHandle* QUE_que_FileOpen(const char* path, int mode);
// Closes and frees the handle.  0, or 12 when closing failed.
int QUE_que_FileClose(QueHandle* handle);

// Writes one entry: kind 0 a model entry from `model`, kind 1 a file entry
// from `file`, then the block of `window_count` windows when there are any.
// 0, or 14.
int QUE_que_PutQueue(QueHandle* handle, int kind, QueModel model, QueFile file,
                     int window_count, const QueWindow* windows);
// Reads the next entry.  `windows` must have room for QUE_MAX_WINDOWS
// records; they come sorted by view number.  0, 1 at the end, 13, 19 or 20.
int QUE_que_GetQueue(QueHandle* handle, int* kind, QueModel* model, QueFile* file,
                     int* window_count, QueWindow* windows);
// Sorts windows by view number, ascending.
void QUE_que_SortWindow(int window_count, QueWindow* windows);

}  // extern "C"

#endif
