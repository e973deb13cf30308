// Application-data items of stored drawings, read and written whole
// through the host program's data manager, and the names of details.
//
// An item is opened for writing with its total length, written in pieces
// and handed to the data manager when it is closed; an item opened for
// reading is fetched whole at the open and read in pieces.  Item 5007 is
// the packed form of item 7: it is stored as a compression block of the
// drawing format and expanded when read, and writing either form takes
// the other out of the drawing.  Without a data manager every open
// answers 60, as when the server cannot be reached.
//
// Access forms: 0 a drawing on a server volume, 2 a drawing file of the
// operating system.  Results are service codes: 0 done, 31 a read or
// write that does not fit the item, 47 no such item, 55 a bad argument or
// handle, 56 no memory, 60 no data manager.
#ifndef TARVEX_PLATFORM_COREUTIL_APPDATA_ITEMS_H
#define TARVEX_PLATFORM_COREUTIL_APPDATA_ITEMS_H

#include <cstdint>
#include <string>

#include "common/elem.h"

extern "C" {

// Non-zero when the volume holds drawing files of the operating system
// (a directory volume), 0 for the volumes of drawing servers.
int32_t C_flut_getosmc(int32_t volume);

// Opens item `id` of the drawing: direction 2 writes `length` bytes, 1
// reads (length 0).  extended: 1 for the packed form (id 5007).
int32_t C_dwio_aplopen(int32_t form, int32_t extended, int32_t direction, const void* volume_data,
                       const void* volume_detail, const char* group, const char* user, const char* name, int32_t id,
                       int32_t length, int32_t* handle);
// Reads up to *count bytes; *count receives the number read, fewer only at
// the end of the item.
int32_t C_dwio_aplread(int32_t form, int32_t handle, int32_t* count, void* buffer);
// Writes count bytes; more than the length given at the open gives 31.
int32_t C_dwio_aplwrite(int32_t form, int32_t handle, const void* bytes, int32_t count);
// Closes the item; a written item is stored now, and must hold the length
// given at the open (31 otherwise, nothing stored).  *length (may be null)
// receives the item's length.
int32_t C_dwio_aplclose(int32_t form, int32_t handle, int32_t* length);

// A detail's name, 8 characters (blanks when it has none): 0, or 1 when
// the element is no detail.
int32_t C_meqry_gtdlnm(const ElemPtr* detail, char* name);
// Names a detail (8 characters): 0, or 1 when the element is no detail.
int32_t C_merpl_ptdlnm(const ElemPtr* detail, const char* name);

}  // extern "C"

namespace coreutil_host {

// How the host's data manager reaches the application data of stored
// drawings.  data and detail are the volume's texts (C_drm_dcgethv).
// Each answers a service code of appdata_items.h.
struct AppDataStore {
  // The whole item into out; 47 when the drawing has no such item.
  int (*read)(int32_t form, const char* data, const char* detail, const char* group, const char* user,
              const char* name, int32_t id, std::string& out);
  // Replaces (or adds) the item.
  int (*write)(int32_t form, const char* data, const char* detail, const char* group, const char* user,
               const char* name, int32_t id, const std::string& bytes);
  // Takes the item out; 0 also when there was none.
  int (*remove)(int32_t form, const char* data, const char* detail, const char* group, const char* user,
                const char* name, int32_t id);
};
// Null takes it away.  reset() keeps it.
void set_appdata_store(const AppDataStore* store);

}  // namespace coreutil_host

#endif
