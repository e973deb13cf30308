// Description key-ins, window labels with fields, blank labels, the chosen
// library of the library list and the width of the tree lists.
#include "partsfn/display/key_labels.h"

#include <algorithm>
#include <cstring>

#include "partsfn/display/list_sources.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/sorted_libraries.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_pick.h"
#include "partsfn/model/sysfile.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kSearchIdLabel = 2;
constexpr MsgId kSearchIdText = parts_text_id(8, 3);

// Lets a dialog manager failure be reported and returned in one statement; the false becomes the 0
// of the calling function.
bool fail(int32_t* result) {
  *result = POP_DLGMGR_FAILED;
  return false;
}

// A line's title, made zero-ended.
void title_of(const LibLine& line, char (&out)[21]) {
  std::memcpy(out, line.title, 20);
  out[20] = '\0';
}

// Takes over key, position and length of a library line, narrowed to the 16-bit fields of the
// description.
void set_entry(PartDesc& desc, int32_t i, const LibLine& line) {
  desc.lines[i].key = static_cast<int16_t>(line.key);
  desc.lines[i].position = static_cast<int16_t>(line.column);
  desc.lines[i].length = static_cast<int16_t>(line.length);
}

// Keeps a length from the library record within 0 and the size of a description text before it is
// used as a key-in limit.
int32_t line_length(const LibLine& line) { return std::clamp(line.length, 0, kPartDescTextBytes); }

// Windows 68 and 70: the first key-in is the part id (object id_keyin),
// key-in j after it is object 99 + j under label 199 + j.
int32_t search_keys(int32_t* result, int32_t window, int32_t id_keyin, int32_t keys, const LibRecord* lib,
                    WinRequest* request) {
  *result = POP_DONE;
  // The count includes the part id, hence the one extra. With keys 3 the key-ins are id_keyin, 100
  // and 101, and the description gets two lines.
  keys = std::clamp(keys, 0, kPartDescLines + 1);
  char slots[kPartDescLines + 1][kKeySlotBytes] = {};
  if (int32_t rc = parts_pop_keytexts(2, lib, slots); rc != 0) {
    *result = rc;
    return 0;
  }
  PartDesc desc{};
  desc.mark = kPartDescMark;
  std::memset(desc.text, ' ', sizeof desc.text);
  if (!parts_pop_label(result, window, kSearchIdLabel, kSearchIdText, 0, nullptr)) return 0;
  for (int32_t j = 0; j < keys; ++j) {
    int32_t object = j == 0 ? id_keyin : 99 + j;
    int32_t most = j == 0 ? kKeyPartIdChars : line_length(lib->lines[j - 1]);
    if (DLM_pop_SetKeyinMax(window, object, most) != 0) return fail(result);
    // Each pass sets key-in j and the label of the key-in after it, so label 200 + j belongs to
    // key-in 100 + j. The last key-in has no successor, and its pass skips this.
    if (j < keys - 1) {
      char title[21];
      title_of(lib->lines[j], title);
      if (DLM_pop_SetLabel(window, 200 + j, title) != 0) return fail(result);
      set_entry(desc, j, lib->lines[j]);
    }
    // The test also cuts trailing blanks from the slot. It may write one byte past the length it
    // is given, hence the limit of kKeySlotBytes - 1.
    if (!parts_pop_isblank(slots[j], std::min<int32_t>(most, kKeySlotBytes - 1)) &&
        DLM_pop_SetKeyinText(window, object, slots[j]) != 0)
      return fail(result);
  }
  desc.line_count = static_cast<int16_t>(std::max(keys - 1, 0));
  // The request is filled only after every control was set, so a failure leaves its choice
  // untouched.
  std::memcpy(request->choice, &desc, sizeof desc);
  return 1;
}

}  // namespace

extern "C" {

// Each run of carets in the text is one field: a longer value is cut and a shorter one padded with
// blanks. "1.500000" in a run of five becomes "1.500". Runs beyond count keep their carets, and
// two fields need another character between them. The buffer is static, so each call overwrites
// the text of the one before.
int32_t parts_pop_label(int32_t* result, int32_t window, int32_t object, MsgId text, int32_t count,
                        const char (*fields)[kLabelFieldBytes]) {
  static char buffer[kPartsLineBytes];
  buffer[0] = '\0';
  C_parts_gttxtdat(text, buffer);
  if (count > 0 && fields) {
    int32_t field = 0;
    for (char* p = buffer; *p && field < count;) {
      if (*p != '^') {
        ++p;
        continue;
      }
      size_t given = strnlen(fields[field], kLabelFieldBytes);
      size_t k = 0;
      for (; *p == '^'; ++p, ++k) *p = k < given ? fields[field][k] : ' ';
      ++field;
    }
  }
  *result = POP_DONE;
  if (DLM_pop_SetLabel(window, object, buffer) == 0) return 1;
  *result = POP_DLGMGR_FAILED;
  return 0;
}

void parts_pop_blanklabels(int32_t window, int32_t count, const int32_t* objects) {
  for (int32_t i = 0; i < count; ++i) DLM_pop_SetLabel(window, objects[i], " ");
}

// Besides testing, this shortens the text: "AB  " becomes "AB". The buffer must have room for
// length + 1 bytes, as the zero can land at text[length]. A blank text is left unchanged.
bool parts_pop_isblank(char* text, int32_t length) {
  int32_t last = -1;
  for (int32_t i = 0; i < length && text[i] != '\0'; ++i)
    if (text[i] != ' ') last = i;
  if (last < 0) return true;
  text[last + 1] = '\0';
  return false;
}

int32_t parts_pop_desckeys(int32_t* result, int32_t window, int32_t lines, const LibRecord* lib,
                           WinRequest* request) {
  *result = POP_DONE;
  LibRecord layout = *lib;
  lines = std::clamp(lines, 0, kPartDescLines);
  PartDesc desc{};
  C_parts_gtdesc(1, &request->element, &desc);
  char slots[kPartDescLines][kPartDescSlotBytes] = {};
  C_parts_divdesc(desc, layout, slots);
  for (int32_t i = 0; i < lines; ++i) {
    int32_t keyin = i == 0 ? 4 : 99 + i;
    int32_t label = i == 0 ? 2 : 199 + i;
    const LibLine& line = layout.lines[i];
    char title[21];
    title_of(line, title);
    if (DLM_pop_SetKeyinMax(window, keyin, line_length(line)) != 0 || DLM_pop_SetLabel(window, label, title) != 0)
      return fail(result);
    if (!parts_pop_isblank(slots[i], kPartDescTextBytes) && DLM_pop_SetKeyinText(window, keyin, slots[i]) != 0)
      return fail(result);
    // The entry is replaced only after the text has been divided, so the split still works with
    // the description as it was read.
    set_entry(desc, i, line);
  }
  desc.line_count = static_cast<int16_t>(lines);
  std::memcpy(request->choice, &desc, sizeof desc);
  return 1;
}

int32_t parts_pop_srchkeys(int32_t* result, int32_t window, int32_t keys, const LibRecord* lib,
                           WinRequest* request) {
  return search_keys(result, window, 5, keys, lib, request);
}

int32_t parts_pop_srchimpkeys(int32_t* result, int32_t window, int32_t keys, const LibRecord* lib,
                              WinRequest* request) {
  return search_keys(result, window, 4, keys, lib, request);
}

// Slot 0 is the part id under number 0, and slot i holds the text for the key of library line i -
// 1, so the caller needs one slot more than there are lines. The first failure stops the loop and
// its code is returned.
int32_t parts_pop_keytexts(int32_t mode, const LibRecord* lib, char (*slots)[kKeySlotBytes]) {
  int32_t lines = std::clamp(lib->line_count, 0, kPartDescLines);
  for (int32_t i = 0; i <= lines; ++i) {
    int32_t number = i == 0 ? 0 : lib->lines[i - 1].key;
    int32_t rc = parts_textslot(mode == 1 ? 1 : 2, number, slots[i]);
    if (rc != 0) return rc;
    slots[i][kKeySlotBytes - 1] = '\0';
  }
  return 0;
}

// Goes through all key-ins even after a failure, so that the slots are filled as far as possible
// while result reports POP_INCOMPLETE. An unreadable key-in becomes empty and one that is too long
// is cut to its limit.
int32_t parts_pop_readkeys(int32_t* result, int32_t window, int32_t flags, const PartDesc* desc,
                           char (*slots)[kKeySlotBytes]) {
  *result = POP_DONE;
  int32_t keys = std::min(list_win_width(flags), kPartDescLines + 1);
  int32_t object = window == 68 ? 5 : 4;
  // The object is recomputed after j has grown, so the second key-in is 99 + 1 = 100, matching the
  // numbers used when the window was filled.
  for (int32_t j = 0; j < keys; ++j, object = 99 + j) {
    if (DLM_pop_GetKeyinText(window, object, slots[j]) != 0) {
      slots[j][0] = '\0';
      *result = POP_INCOMPLETE;
      continue;
    }
    size_t most = j == 0 ? kKeyPartIdChars : static_cast<size_t>(std::clamp<int32_t>(desc->lines[j - 1].length, 0, 256));
    if (strnlen(slots[j], kKeySlotBytes) > most) {
      slots[j][most] = '\0';
      *result = POP_INCOMPLETE;
    }
  }
  return *result == POP_DONE ? 1 : 0;
}

int32_t parts_pop_picklib(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  int32_t line = 0;
  char text[256] = {};
  if (DLM_pop_SelListItem(window, list, &line, text) != 0) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  // The list is shown sorted, so the selected line must be turned back into the library's own
  // number before its record is read.
  int32_t number = parts_pop_sortorig(line);
  LibRecord lib{};
  if (number < 1 || C_parts_getlibdt(number, &lib) != PARTS_OK) {
    *result = POP_NOTHING_TO_LIST;
    return 0;
  }
  // The request changes only once the library is found; clearing the element here drops one left
  // from an earlier choice.
  std::memset(request->choice, 0, 8);
  std::memcpy(request->choice, lib.name, sizeof lib.name);
  request->line = number;
  request->element.elem = 0;
  *result = POP_DONE;
  return 1;
}

int32_t parts_pop_treewidth(int32_t window, int32_t list) {
  // Worked out in 64 bits so that a large indent or depth is refused instead of wrapping. Indent 2
  // and depth 10 give 7 * (20 + 297) = 2219.
  int64_t width = 7 * (static_cast<int64_t>(PARTSCOM.tree_indent) * PARTSC3.tree_depth + 297);
  if (width <= 0 || width > INT32_MAX) return 0;
  return DLM_pop_SetListWidth(window, list, static_cast<int32_t>(width)) == 0 ? 1 : 0;
}

}  // extern "C"
