// The item buffers of PARTSC3, the paging rule every source keeps, the line
// of a tree item and the description fields that follow it.
#include <algorithm>
#include <cstring>

#include "partsfn/display/list_sources.h"
#include "partsfn/model/part_model.h"

namespace {

// Appends up to n bytes of text (stopping at a NUL) and then pads with
// blanks to n, within the line's room; at is the line's length.
void put_field(char* line, size_t* at, size_t room, const char* text, size_t used, size_t width) {
  for (size_t i = 0; i < width && *at < room; ++i) {
    char c = i < used ? text[i] : ' ';
    if (c == '\0') c = ' ';
    line[(*at)++] = c;
  }
}

void put_blanks(char* line, size_t* at, size_t room, size_t n) { put_field(line, at, room, "", 0, n); }

size_t used_length(int32_t length, size_t most) {
  return length < 0 ? 0 : std::min(static_cast<size_t>(length), most);
}

// The kind label of PARTSCOM for a kind, null for another kind.
const char* kind_label(int32_t kind) {
  switch (kind) {
    case PART_KIND_OWN: return PARTSCOM.kind_labels[0];
    case PART_KIND_PARAMETRIC: return PARTSCOM.kind_labels[1];
    case PART_KIND_LIBRARY: return PARTSCOM.kind_labels[2];
    case PART_KIND_PARAM_LIBRARY: return PARTSCOM.kind_labels[3];
    case PART_KIND_REFERENCE: return PARTSCOM.kind_labels[4];
    default: return nullptr;
  }
}

}  // namespace

extern "C" {

ListItem* parts_list_item(int32_t slot) { return reinterpret_cast<ListItem*>(PARTSC3.records[slot]); }
char* parts_list_line(int32_t slot) { return PARTSC3.lines[slot]; }

void parts_list_clear(void) {
  for (int32_t i = 0; i < kPartsListSlots; ++i) PARTSC3.lines[i][0] = '\0';
  std::memset(PARTSC3.records, 0, sizeof PARTSC3.records);
}

bool parts_page_move(int32_t n, int32_t* first, int32_t* last) {
  if (n >= *first) return false;
  int32_t size = *last - *first + 1;
  *first = (std::max(n - 1, 0) / size) * size + 1;
  *last = *first + size - 1;
  return true;
}

char* C_parts_treecnst(int32_t level, int32_t kind, int32_t marks, PartId id, RefIndex index, char* line) {
  constexpr size_t room = kPartsTreeLineMost;
  size_t at = 0;
  level = std::clamp(level, 1, 100);
  size_t indent = static_cast<size_t>(level - 1) * static_cast<size_t>(std::max(PARTSCOM.tree_indent, 0));
  put_blanks(line, &at, room, std::min<size_t>(indent, room));

  size_t mark_length = strnlen(PARTSCOM.shared_mark, sizeof PARTSCOM.shared_mark);
  if (marks & 1)
    put_field(line, &at, room, PARTSCOM.shared_mark, mark_length, mark_length);
  else
    put_blanks(line, &at, room, mark_length);

  const char* label = kind_label(kind);
  if (label)
    put_field(line, &at, room, label, strnlen(label, 4), strnlen(label, 4));
  else
    put_blanks(line, &at, room, strnlen(PARTSCOM.kind_labels[0], 4));

  if (kind == PART_KIND_REFERENCE) {
    put_field(line, &at, room, index.group, used_length(index.group_length, kRefIndexGroupChars), 4);
    put_field(line, &at, room, ",", 1, 1);
    put_field(line, &at, room, index.user, used_length(index.user_length, kRefIndexUserChars), 6);
    put_field(line, &at, room, ",", 1, 1);
    size_t name = strnlen(index.drawing, 20);
    put_field(line, &at, room, index.drawing, name, name);
  } else {
    put_field(line, &at, room, id.id, used_length(id.id_length, kPartIdChars), kPartIdChars);
    // A separator of 0 would end the line here: the id and suffix then join.
    if (PARTSCOM.separator[0] != '\0') put_field(line, &at, room, PARTSCOM.separator, 1, 1);
    put_field(line, &at, room, id.suffix, used_length(id.suffix_length, kPartSuffixChars), kPartSuffixChars);
  }
  line[at] = '\0';
  return line;
}

void parts_append_desc_fields(char* line, const LibRecord& lib, const char* text) {
  const size_t room = kPartsLineBytes - 1;
  size_t at = strnlen(line, room);
  int32_t shown = std::clamp(lib.line_count, 0, 20);
  for (int32_t number : lib.display_order) {
    if (number < 1 || number > shown) break;
    const LibLine& l = lib.lines[number - 1];
    put_blanks(line, &at, room, 1);
    // The line's bytes within the 256-byte area.
    int32_t from = std::clamp(l.column, 1, 257) - 1;
    int32_t length = std::clamp(l.length, 0, 256 - from);
    put_field(line, &at, room, text + from, static_cast<size_t>(length), static_cast<size_t>(length));
  }
  line[at] = '\0';
}

}  // extern "C"
