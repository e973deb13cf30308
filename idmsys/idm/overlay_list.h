// The overlays of a drawing: the names of the drawings that its
// overlay-reference record lists, read from the drawing on its server.
// Version-2 drawings are read field by field (16-bit little-endian
// numbers); later versions are read whole, unpacked, and walked in memory
// (big-endian numbers).  Every position that the drawing's numbers give is
// checked against its size before it is read.
#ifndef TARVEX_IDMSYS_IDM_OVERLAY_LIST_H
#define TARVEX_IDMSYS_IDM_OVERLAY_LIST_H

#include <cstdint>
#include <string>

#include "idmsys/idm/mem_array.h"

extern "C" {

// The overlays of the model into records (type 1 or 2, empty): one record
// per overlay with its 20-character name.  1, or 0 with the last error set
// (215 for a drawing without the overlay flag, 103 for a drawing whose
// structure does not hold together).
int IDM_idm_overlay_list(const IdmModelS* model, IdmMem* records);

// The readers over an open drawing: 1, or the code.
int idm_overlay_read_fields(int handle, IdmMem* records);
int idm_overlay_read_memory(int handle, IdmMem* records);
// The drawing open on handle, whole and unpacked: 1, or 103.
int idm_dwg_read_unpacked(int handle, std::string* buffer);

}  // extern "C"

namespace idm {

// At most this many overlays are read from one drawing.
constexpr int kOverlayMax = 200;
// A later-version drawing whose stored or unpacked form is larger is
// refused with 103.
constexpr int64_t kOverlayDrawingMax = 64 << 20;

// The bytes of a drawing: positioned reads, and its size.
class DrawingBytes {
 public:
  virtual ~DrawingBytes() = default;
  // False when the whole length cannot be read from the position.
  virtual bool read_at(int64_t at, void* out, int64_t length) = 0;
  // The size, or -1 when it cannot be had.
  virtual int64_t size() = 0;
};

// The readers over any byte source: 1, or the code.
int overlay_read_fields(DrawingBytes& drawing, IdmMem* records);
int overlay_read_memory(DrawingBytes& drawing, IdmMem* records);

}  // namespace idm

#endif
