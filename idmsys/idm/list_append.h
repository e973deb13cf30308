// Appending records to a caller's record buffer, as the lists of drives,
// files, groups, users, directories and volumes do: room is made behind
// the used records, then each record is written there with one field set.
#ifndef TARVEX_IDMSYS_IDM_LIST_APPEND_H
#define TARVEX_IDMSYS_IDM_LIST_APPEND_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "idmsys/idm/mem_array.h"

namespace idm {

// Grows the allocation to used + n records when it is smaller: 0, or 140.
int mem_room(IdmMem* buffer, uint32_t n);

// Appends a zeroed record holding the text's first `length` bytes (at most
// `width`; the record's zero bytes terminate it) at byte `offset`, or a
// zeroed record whose first byte is the volume id.  The room must be there.
void mem_append_text(IdmMem* buffer, size_t offset, size_t width, const char* text, size_t length);
void mem_append_volume(IdmMem* buffer, int vol);

// The names of a page that a service handed back: `count` names, each
// ended by a NUL (terminated) or in a fixed field of `width` bytes (then
// cut at a NUL or its trailing blanks), all within the page's `size`
// bytes.  False when the count does not fit the page, or a name does not
// end within it or is longer than `field`.
bool take_page_names(const char* page, size_t size, int count, bool terminated, size_t width, size_t field,
                     std::vector<std::string>* out);

// Offsets of the fields the lists fill.
constexpr size_t kGroupAt = 1, kGroupWidth = 4;
constexpr size_t kUserAt = 6, kUserWidth = 6;
constexpr size_t kPathAt = 1, kPathWidth = 1024;

}  // namespace idm

#endif
