// The library search window 70.
#include "partsfn/display/library_search.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/display/callback_frame.h"
#include "partsfn/display/desc_windows.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/tree_windows.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_ids.h"
#include "platform/coredata/coredata.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// Runs search window 70: the key-ins are filled, each search collects the entries whose fields
// begin with the typed keys, and an event in the result list hands one entry to the caller. The
// event loop takes its search and pick routines from a table indexed by the mode in the flags. A
// search keeps its matches twice, in a temporary work file and in a linked list. The file is
// current in PARTSC3.work_file only until its matches are listed; the linked list lives until the
// next search or the end of the window, so that a line number can be turned back into a record.
constexpr int32_t kSrchImpModes = 16;
// One slot for the part id and up to 20 for description lines.
constexpr int32_t kSrchImpMostKeys = 21;
constexpr int32_t kSrchImpPage = 25;
// The header record has this size too, so match i of a work file, counted from 1, begins at i x
// kRecordBytes.
constexpr int32_t kRecordBytes = static_cast<int32_t>(sizeof(ListItem));
constexpr char kSearchFileExtension[] = ".XXX";

// A work file of one search, made in the parts work directory.
struct SearchFile {
  // 0 stands for no open file. Nothing closes or deletes the file when the struct goes out of
  // scope: once make() has returned true, the caller must get to parts_workfile_drop, as both
  // searches do through search_end.
  int32_t handle = 0;
  char name[SYS_PATH_SIZE] = {};
  bool make() {
    char dir[SYS_PATH_SIZE] = {};
    C_parts_gtflpath(2, dir);
    C_parts_gtflpath(0, dir);
    if (SYS_file_wfname(dir, kSearchFileExtension, 0, name) != 0) return false;
    handle = SYS_file_open(name, "w+b", 0);
    if (handle != 0) return true;
    // The name is already given out at this point, so it is deleted here; after false the caller
    // has nothing to drop.
    SYS_file_delete(name);
    return false;
  }
};

bool srchimp_text(int32_t window, uint32_t number, const char* field = nullptr) {
  int32_t rc = POP_DONE;
  char fields[1][kLabelFieldBytes] = {};
  if (field) std::snprintf(fields[0], sizeof fields[0], "%s", field);
  return parts_pop_label(&rc, window, WOD_PARTS_SRCHIMP_MSG, parts_text_id(8, number), field ? 1 : 0, fields) != 0;
}

// True when the key's characters equal the beginning of the blank-padded
// field.
bool starts(const char* field, int32_t field_length, const char* key, size_t key_length) {
  for (size_t i = 0; i < key_length; ++i) {
    // Past its end the field counts as blank: with the field AB of length 2, the key "AB " matches
    // and "ABC" does not. A key of length 0 matches any field.
    char have = static_cast<int32_t>(i) < field_length ? field[i] : ' ';
    if (have != key[i]) return false;
  }
  return true;
}

// Walks a list of matches to a 1-based line.
const ListItem* match_at(PopNode* matches, int32_t line) {
  // Relies on the list box showing the matches in the order of the linked list. A line below 1 or
  // beyond the last match gives null.
  int32_t at = 1;
  for (PopNode* n = parts_pop_lfirst(matches); n; n = n->following, ++at)
    if (at == line) return static_cast<const ListItem*>(n->data);
  return nullptr;
}

bool chosen_result_line(int32_t window, int32_t list, int32_t* line) {
  char text[256] = {};
  return DLM_pop_SelListItem(window, list, line, text) == 0;
}

// The match on the chosen line of the result list into the request: its
// element, its line and its id (with_drawing: its drawing after the id),
// the first cleared bytes of the choice zeroed before.  1, else 0 with the
// failure in *result.
int32_t take_match(int32_t* result, int32_t window, int32_t list, PopNode* matches, WinRequest* request,
                   size_t cleared, bool with_drawing) {
  int32_t line = 0;
  // The request is changed only after both the line and its match are found, so a failed pick
  // leaves it as it was.
  if (!chosen_result_line(window, list, &line)) {
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  const ListItem* item = match_at(matches, line);
  if (!item) {
    *result = POP_NOTHING;
    return 0;
  }
  request->element.elem = item->element;
  request->line = line;
  std::memset(request->choice, 0, cleared);
  // The id is copied because the event routine frees the matches before it returns.
  std::memcpy(request->choice, &item->id, sizeof item->id);
  if (with_drawing) std::memcpy(request->choice + sizeof item->id, item->drawing, sizeof item->drawing);
  *result = POP_DONE;
  return 1;
}

// The matches of one item record: written to the file and kept in the list.
int32_t keep_match(const SearchFile& file, const ListItem& item, PopNode** matches) {
  if (SYS_file_write(file.handle, &item, kRecordBytes) != kRecordBytes) return POP_WRITE_FAILED;
  PopNode* node = nullptr;
  if (parts_pop_ladd(*matches, &item, kRecordBytes, &node) != POP_DONE) return POP_NO_MEMORY;
  // The head is set once, by the first match; it is the node the walks start from and the one
  // later passed to parts_pop_lfree.
  if (!*matches) *matches = node;
  return POP_DONE;
}

int32_t write_header(const SearchFile& file, int32_t count) {
  // The count sits in the first bytes of an otherwise zero record. The mode 1 search first writes
  // a 0 to reserve the place; search_end writes the real count when it is known.
  char header[sizeof(ListItem)] = {};
  std::memcpy(header, &count, sizeof count);
  if (SYS_file_seek(file.handle, 0, 0) != 0 || SYS_file_write(file.handle, header, kRecordBytes) != kRecordBytes)
    return POP_WRITE_FAILED;
  return POP_DONE;
}

// The end of a search of count matches: the header written, the matches
// listed in the window (list answers as the list routines do), the work
// file dropped and the one kept before made current again.  The matches,
// or null (freed) when the search failed; *result the search's result.
template <class List>
PopNode* search_end(int32_t rc, const SearchFile& file, int32_t count, int32_t kept, PopNode* matches,
                    int32_t* lines, int32_t* result, List list) {
  if (rc == POP_DONE) rc = write_header(file, count);
  // An empty result becomes a failure before anything is listed, so it also comes back as null;
  // only *result tells it from a real error.
  if (rc == POP_DONE && count == 0) rc = POP_NOT_FOUND;
  if (rc == POP_DONE) {
    WinRequest listed{};
    int32_t code = POP_DONE;
    // The listing must run before the drop, while PARTSC3.work_file still names the search's file.
    // Its return value decides: parts_pop_listlibparts returns 1 with POP_INCOMPLETE when it stops
    // part way, and that counts as success here.
    if (list(&code, &listed)) *lines = listed.line;
    else rc = code;
  }
  // Both steps run on failure as well; otherwise the global would keep the handle of a closed
  // file.
  parts_workfile_drop(file.handle, file.name);
  PARTSC3.work_file = kept;
  if (rc != POP_DONE && matches) {
    parts_pop_lfree(matches);
    matches = nullptr;
  }
  *result = rc;
  return matches;
}

}  // namespace

extern "C" {

void parts_workfile_drop(int32_t file, const char* name) {
  // Closed first, since some systems refuse to delete an open file. A handle of 0 or an empty name
  // skips its own step only.
  if (file != 0) SYS_file_close(file);
  if (name && name[0] != '\0') SYS_file_delete(name);
}

int32_t parts_srchimp_content(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                              int32_t flags, ListWinCallback, ListWinCallback, void* extra, WinRequest* request) {
  if (!extra) {
    *result = POP_BAD_ARG;
    return 0;
  }
  if (!parts_pop_keylayout(result, window, flags)) return 0;
  // The width field of the flags carries the number of key-ins, the part id included. The event
  // routine applies the same limits, so both work on the same slots.
  const int32_t keys = std::clamp(list_win_width(flags), 1, kSrchImpMostKeys);
  return parts_pop_srchimpkeys(result, window, keys, static_cast<const LibRecord*>(extra), request);
}

int32_t parts_srchimp_match(const ListItem* record, const char (*keys)[kKeySlotBytes], int32_t n,
                            const PartDesc* desc) {
  const char* key = keys[0];
  const size_t length = strnlen(key, kKeyPartIdChars);
  const char separator = PARTSCOM.separator[0];
  // With the separator "-", the key "ABC-01" gives an id part of length 3 and a suffix part of 6 -
  // 3 - 1 = 2. Without a separator in the first 17 characters the whole key is the id part.
  const char* at = separator ? static_cast<const char*>(std::memchr(key, separator, std::min<size_t>(length, 17)))
                             : nullptr;
  size_t id_length = length, suffix_length = 0;
  const char* suffix = nullptr;
  if (at) {
    id_length = static_cast<size_t>(at - key);
    suffix = at + 1;
    suffix_length = std::min<size_t>(length - id_length - 1, kPartSuffixChars);
  }
  id_length = std::min<size_t>(id_length, kPartIdChars);
  if (!starts(record->id.id, kPartIdChars, key, id_length)) return 0;
  // "ABC-" has a suffix part of length 0 and so accepts any suffix, while "-01" has an empty id
  // part and tests the suffix alone.
  if (suffix && !starts(record->id.suffix, kPartSuffixChars, suffix, suffix_length)) return 0;
  for (int32_t i = 1; i < std::min(n, kSrchImpMostKeys); ++i) {
    const size_t key_length = strnlen(keys[i], kPartDescTextBytes);
    if (key_length == 0) continue;
    const PartDescLine& line = desc->lines[i - 1];
    // Positions count from 1, so position 5 becomes offset 4. The clamps keep the field within the
    // description text even when the layout's position or length is out of range.
    const int32_t from = std::clamp<int32_t>(line.position, 1, kPartDescTextBytes) - 1;
    const int32_t field_length = std::clamp<int32_t>(line.length, 0, kPartDescTextBytes - from);
    if (!starts(record->description + from, field_length, keys[i], key_length)) return 0;
  }
  return 1;
}

PopNode* parts_srchimp_filter(int32_t* result, int32_t window, int32_t list, int32_t n, const PartDesc* desc,
                              const char (*keys)[kKeySlotBytes], int32_t* lines) {
  *lines = 0;
  // Remembered so that search_end can put it back; the two early returns below come before the
  // global is changed.
  const int32_t kept = PARTSC3.work_file;
  if (SYS_file_seek(kept, 0, 0) != 0) {
    *result = POP_READ_FAILED;
    return nullptr;
  }
  SearchFile file;
  if (!file.make()) {
    *result = POP_WRITE_FAILED;
    return nullptr;
  }
  PARTSC3.work_file = file.handle;
  PopNode* matches = nullptr;
  int32_t count = 0, rc = POP_DONE;
  ListItem record{};
  // The old header goes into the new file as a placeholder, to be overwritten with the number of
  // matches, and its first bytes give the number of records to read.
  if (SYS_file_read(kept, &record, kRecordBytes) != kRecordBytes) rc = POP_READ_FAILED;
  else if (SYS_file_write(file.handle, &record, kRecordBytes) != kRecordBytes) rc = POP_WRITE_FAILED;
  int32_t total = 0;
  std::memcpy(&total, &record, sizeof total);
  // Testing rc first matters: after a failed header read the total means nothing.
  for (int32_t i = 0; rc == POP_DONE && i < total; ++i) {
    if (SYS_file_read(kept, &record, kRecordBytes) != kRecordBytes) {
      rc = POP_READ_FAILED;
      break;
    }
    if (!parts_srchimp_match(&record, keys, n, desc)) continue;
    rc = keep_match(file, record, &matches);
    if (rc == POP_DONE) ++count;
  }
  return search_end(rc, file, count, kept, matches, lines, result, [&](int32_t* code, WinRequest* listed) {
    // The width is cosmetic, so a failure to set it does not stop the listing.
    parts_pop_treewidth(window, list);
    return parts_pop_listtree(code, window, list, listed);
  });
}

int32_t parts_srchimp_pick(int32_t* result, int32_t window, int32_t list, PopNode* matches, WinRequest* request) {
  return take_match(result, window, list, matches, request, sizeof request->choice, false);
}

int32_t parts_pop_listlibparts(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  // The event routine of window 70 sets this word to 1 while it runs, which makes a mode 1 search
  // list its matches and not the whole registry.
  const bool from_file = C_parts_gtwinrec() == 1;
  int32_t lines = 0;
  *result = POP_DONE;
  // Entries 1 to 25, then 26 to 50 and so on. With exactly 50 entries a third call is made,
  // because a full page does not show that it is the last.
  for (int32_t first = 1;; first += kSrchImpPage) {
    int32_t count = 0;
    const int32_t last = first + kSrchImpPage - 1;
    const int32_t rc = from_file ? parts_items_workfile(PARTSC3.work_file, first, last, &count)
                                 : parts_items_registry(PARTSLIB.volume_id, PARTSLIB.current, first, last, &count);
    // These codes fail the listing even when earlier pages are already in the list. Another
    // nonzero code, like an empty page, ends it with the lines so far and a return of 1.
    if (rc == 205 || rc == 2001 || rc == 2100) {
      PARTSC3.list_count = 0;
      request->line = 0;
      *result = rc == 205 ? POP_READ_FAILED : POP_NOTHING;
      return 0;
    }
    if (rc != 0 || count <= 0) break;
    const int32_t page = std::min(count, kSrchImpPage);
    for (int32_t i = 1; i <= page; ++i) {
      // The index is the place within the page, not in the whole list. A failure on the very first
      // line is an error; after that the lines already added stand and the result is
      // POP_INCOMPLETE.
      if (DLM_pop_LBoxAddEnd(window, list, parts_list_line(i)) != 0) {
        if (lines == 0) {
          *result = POP_DLGMGR_FAILED;
          return 0;
        }
        *result = POP_INCOMPLETE;
        break;
      }
      ++lines;
    }
    // The break above leaves only the page's loop, so the result has to be tested again to end the
    // paging.
    if (*result != POP_DONE || count < kSrchImpPage) break;
  }
  PARTSC3.list_count = lines;
  request->line = lines;
  char library[16] = {};
  C_parts_paglval(PARTS_GV_GET, 7, library);
  std::memset(request->choice, 0, sizeof request->choice);
  std::memcpy(request->choice, library, sizeof library);
  return 1;
}

PopNode* parts_srchimp_search(int32_t* result, int32_t window, int32_t list, int32_t n, const PartDesc* desc,
                              const char (*keys)[kKeySlotBytes], int32_t* lines) {
  *lines = 0;
  const int32_t kept = PARTSC3.work_file;
  PARTSC3.list_count = 0;
  SearchFile file;
  if (!file.make()) {
    *result = POP_WRITE_FAILED;
    return nullptr;
  }
  PARTSC3.work_file = file.handle;
  PopNode* matches = nullptr;
  int32_t count = 0;
  int32_t rc = write_header(file, 0);
  // At least 1, since first would otherwise never advance.
  const int32_t page = std::max(PARTSCOM.tree_size[1], 1);
  for (int32_t first = 1; rc == POP_DONE; first += page) {
    int32_t entries = 0;
    // A page that cannot be read counts as empty, which ends the search with the matches found so
    // far.
    if (parts_items_registry(PARTSLIB.volume_id, PARTSLIB.current, first, first + page - 1, &entries) != 0)
      entries = 0;
    for (int32_t i = 1; rc == POP_DONE && i <= std::min(entries, page); ++i) {
      const ListItem& item = *parts_list_item(i);
      if (!parts_srchimp_match(&item, keys, n, desc)) continue;
      if (SYS_file_seek(file.handle, 2, 0) != 0) rc = POP_WRITE_FAILED;
      if (rc == POP_DONE) rc = keep_match(file, item, &matches);
      if (rc == POP_DONE) ++count;
    }
    if (entries <= page) break;
  }
  return search_end(rc, file, count, kept, matches, lines, result, [&](int32_t* code, WinRequest* listed) {
    return parts_pop_listlibparts(code, window, list, listed);
  });
}

int32_t parts_srchimp_pickres(int32_t* result, int32_t window, int32_t list, PopNode* matches,
                              WinRequest* request) {
  // Clears only the first 513 bytes of the choice, where the mode 2 pick clears it all, and puts
  // the drawing behind the id.
  return take_match(result, window, list, matches, request, 513, true);
}

void parts_pop_srchimptable(SrchImpActions* table) {
  // The caller's table needs room for all 16 modes. Modes other than 1 and 2 keep null actions,
  // which the event routine tests for before each call.
  for (int32_t i = 0; i < kSrchImpModes; ++i) table[i] = SrchImpActions{};
  table[1] = SrchImpActions{&parts_srchimp_pickres, &parts_srchimp_search};
  table[2] = SrchImpActions{&parts_srchimp_pick, &parts_srchimp_filter};
}

int32_t parts_srchimp_event(int32_t* result, int32_t window, int32_t, int32_t, int32_t, int32_t, const char*,
                            int32_t flags, ListWinCallback, ListWinCallback, void* extra, WinRequest* request) {
  // The layout arrives in the choice and is copied out because a pick overwrites the choice, while
  // the key-ins are read by this layout once more after the loop.
  PartDesc desc{};
  std::memcpy(&desc, request->choice, sizeof desc);
  C_parts_stwinrec(1);
  SrchImpActions table[kSrchImpModes];
  parts_pop_srchimptable(table);
  const SrchImpActions actions = table[list_win_mode(flags)];
  const int32_t n = std::clamp(list_win_width(flags), 1, kSrchImpMostKeys);
  srchimp_text(window, 303);
  PopNode* matches = nullptr;
  char keys[kSrchImpMostKeys][kKeySlotBytes] = {};
  int32_t rc = 0;
  for (;;) {
    PopWindowEvent event{};
    int32_t code = POP_DONE;
    if (!parts_pop_next_event(window, kPopAttnMode, 0, &event, &code)) {
      *result = code;
      break;
    }
    const bool run = (event.kind == DLM_KIND_BUTTON && event.object == WOD_PARTS_SRCHIMP_PBT_EXEC) ||
                     (event.kind == DLM_KIND_KEYIN && event.code == DLM_EVENT_KEYED);
    if (run) {
      // Old matches and old lines go together: a line counted against another set of matches would
      // pick the wrong entry.
      if (matches) parts_pop_lfree(matches);
      matches = nullptr;
      DLM_pop_DelListItem(window, WOD_PARTS_SRCHIMP_LST_RESULT, 0, 0);
      int32_t ignored = POP_DONE;
      // The result is not looked at, so a key that does not fit its field does not prevent the
      // search.
      parts_pop_readkeys(&ignored, window, flags, &desc, keys);
      if (!actions.search) continue;
      int32_t found = POP_DONE, lines = 0;
      matches = actions.search(&found, window, WOD_PARTS_SRCHIMP_LST_RESULT, n, &desc, keys, &lines);
      if (matches) {
        char count[16];
        std::snprintf(count, sizeof count, "%ld", static_cast<long>(lines));
        srchimp_text(window, 342, count);
      } else {
        // A failed search only changes the message; the window stays open for another try.
        srchimp_text(window, found == POP_NOT_FOUND ? 341 : found == POP_WRITE_FAILED ? 343 : 344);
      }
      continue;
    }
    if (event.kind == DLM_KIND_BUTTON && event.object == WOD_PARTS_SRCHIMP_PBT_CANCEL) {
      *result = POP_CANCELLED;
      break;
    }
    if (event.kind == DLM_KIND_LIST && actions.pick) {
      // A pick ends the window whether it succeeds or not, with its code in *result.
      rc = actions.pick(result, window, event.object, matches, request);
      break;
    }
  }
  C_parts_stwinrec(0);
  int32_t ignored = POP_DONE;
  // Read again to catch what was typed after the last search. This also happens on cancel, and it
  // must come before the part id key-in is emptied below, or an empty id would be stored.
  parts_pop_readkeys(&ignored, window, flags, &desc, keys);
  if (extra) parts_pop_keytexts(1, static_cast<const LibRecord*>(extra), keys);
  char emptied[kKeySlotBytes] = {};
  DLM_pop_SetKeyinText(window, WOD_PARTS_SRCHIMP_KEY_DESC1, "");
  DLM_pop_GetKeyinText(window, WOD_PARTS_SRCHIMP_KEY_DESC1, emptied);
  if (matches) parts_pop_lfree(matches);
  return rc;
}

}  // extern "C"
