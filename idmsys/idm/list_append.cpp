/*
 * Adds zeroed records to the end of a record buffer and splits a page of names into strings.
 * Callers first secure space with mem_room, then append one record per item; the append functions
 * check no room themselves. Both advance the buffer's used count through next_record.
 */
#include "idmsys/idm/list_append.h"

#include <algorithm>
#include <cstring>

#include "idmsys/idm/idm_error.h"

namespace idm {

namespace {

char* next_record(IdmMem* buffer) {
  size_t size = idm_mem_record_size(static_cast<int>(buffer->type));
  char* rec = static_cast<char*>(buffer->storage) + static_cast<size_t>(buffer->used) * size;
  std::memset(rec, 0, size);
  ++buffer->used;
  return rec;
}

}  // namespace

int mem_room(IdmMem* buffer, uint32_t n) {
  if (buffer->storage && buffer->allocated - buffer->used >= n) return 0;
  // Keeps used + n from wrapping round 32 bits and asking for too small an allocation.
  if (n > UINT32_MAX - buffer->used) return IDM_MEMORY_ALLOCATE_ERROR;
  return IDM_idm_idmmem_reallocate(buffer, buffer->used + n) ? 0 : IDM_MEMORY_ALLOCATE_ERROR;
}

void mem_append_text(IdmMem* buffer, size_t offset, size_t width, const char* text, size_t length) {
  char* rec = next_record(buffer);
  std::memcpy(rec + offset, text, std::min(length, width));
}

// On false, *out may hold the names read before the bad one. In a fixed field of width 4, "AB"
// with two blanks gives "AB", and the next name starts 4 bytes on.
bool take_page_names(const char* page, size_t size, int count, bool terminated, size_t width, size_t field,
                     std::vector<std::string>* out) {
  out->clear();
  size_t at = 0;
  for (int i = 0; i < count; ++i) {
    if (at >= size || (!terminated && size - at < width)) return false;
    size_t room = terminated ? size - at : width;
    size_t n = strnlen(page + at, room);
    if (terminated && n == room) return false;  // no end within the page
    size_t kept = n;
    if (!terminated)
      while (kept > 0 && page[at + kept - 1] == ' ') --kept;
    if (kept > field) return false;
    out->emplace_back(page + at, kept);
    at += terminated ? n + 1 : width;
  }
  return true;
}

// Only the low byte of the volume id is kept.
void mem_append_volume(IdmMem* buffer, int vol) { next_record(buffer)[0] = static_cast<char>(vol & 0xFF); }

}  // namespace idm
