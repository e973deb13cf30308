// Drawings held in memory: sizes and unpacking through the drawing format.
#include "idmsys/idm/memory_unpack.h"

#include <cstdint>

#include "idmsys/dwgformat/drawing_pack.h"

extern "C" {

int cfu_dwg_unpack_mem_size(const void* data, int length, int* size, int* kinds) {
  int32_t packed = 0, unpacked = 0;
  int rc = dwg_unpack_mem_size(data, length, &packed, 0, &unpacked);
  if (size) *size = unpacked;
  if (kinds) *kinds = packed;
  return rc;
}

int cfu_dwg_unpack_mem(const void* data, int length, int mode, void** block, int* block_length) {
  int32_t out_length = 0;
  int rc = dwg_unpack_mem(data, length, mode, block, &out_length);
  if (block_length) *block_length = out_length;
  return rc;
}

}  // extern "C"
