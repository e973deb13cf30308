// The service layer's calls for drawings held in memory, forwarded to the
// drawing format's unpacking.
#ifndef TARVEX_IDMSYS_IDM_MEMORY_UNPACK_H
#define TARVEX_IDMSYS_IDM_MEMORY_UNPACK_H

extern "C" {

// The size that a drawing held in memory has when unpacked (its own length
// when it is not packed), and the packed kinds it holds; the drawing
// format's code (0 done).
int cfu_dwg_unpack_mem_size(const void* data, int length, int* size, int* kinds);

// Unpacks a drawing held in memory into a new block (a copy when it is not
// packed) that the caller frees with free(); the drawing format's code.
int cfu_dwg_unpack_mem(const void* data, int length, int mode, void** block, int* block_length);

}  // extern "C"

#endif
