// Descriptions laid out by a library's description-line table.
#include "partsfn/model/descriptions.h"

#include <algorithm>
#include <cstring>

#include "common/sjis.h"

namespace parts_desc {

// The number of layout lines, as far as the table holds them.
int32_t layout_lines(const LibRecord& lib) { return std::clamp(lib.line_count, 0, kPartDescLines); }

// Copies at most `length` bytes of the text area from the 1-based position
// into a slot, up to a terminator and never past the area or through a
// double-byte character; the slot is terminated.  The record may come
// from a file: positions and lengths outside the area are cut to it.
void take_text(const PartDesc& desc, int32_t position, int32_t length, char* slot) {
  std::memset(slot, 0, kPartDescSlotBytes);
  if (position < 1 || position > kPartDescTextBytes || length <= 0) return;
  const char* from = desc.text + (position - 1);
  size_t room = static_cast<size_t>(std::min(length, kPartDescTextBytes - (position - 1)));
  size_t n = strnlen(from, room);
  // A text cut by the length keeps only whole characters.
  std::memcpy(slot, from, n < room ? n : sys::sjis_cut(from, n + 1, n));
}

}  // namespace parts_desc

extern "C" {

int32_t C_parts_divdesc(PartDesc desc, LibRecord lib, char (*lines)[kPartDescSlotBytes]) {
  using namespace parts_desc;
  int32_t count = layout_lines(lib);
  int32_t entries = std::clamp<int32_t>(desc.line_count, 0, kPartDescLines);
  for (int32_t i = 0; i < count; ++i) {
    const LibLine& line = lib.lines[i];
    const PartDescLine* entry = std::find_if(desc.lines, desc.lines + entries,
                                             [&](const PartDescLine& e) { return e.key == line.key; });
    if (entry != desc.lines + entries)
      take_text(desc, entry->position, entry->length, lines[i]);
    else
      take_text(desc, line.column, line.length, lines[i]);
  }
  return count;
}

int32_t C_parts_descdata(LibRecord lib, PartDesc desc, char* out) {
  using namespace parts_desc;
  char lines[kPartDescLines][kPartDescSlotBytes];
  int32_t count = C_parts_divdesc(desc, lib, lines);
  std::memset(out, ' ', kPartDescTextBytes);
  for (int32_t i = 0; i < count; ++i) {
    int32_t column = lib.lines[i].column;
    if (column < 1 || column > kPartDescTextBytes || lib.lines[i].length <= 0) continue;
    size_t room = static_cast<size_t>(std::min(lib.lines[i].length, kPartDescTextBytes - (column - 1)));
    size_t n = std::strlen(lines[i]);
    std::memcpy(out + (column - 1), lines[i], sys::sjis_cut(lines[i], n, room));
  }
  return 0;
}

int32_t parts_desc_isblank(PartDesc desc) {
  return std::all_of(desc.text, desc.text + kPartDescTextBytes, [](char c) { return c == ' '; }) ? 1 : 0;
}

}  // extern "C"
