// Sources 2 to 6 of the list windows (a tree work file, the parts registry
// of a library, the drawings of a library location, the libraries of the
// parts system file, the views of the current model) and the dispatcher.
#include "partsfn/display/list_sources.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/sys/bit_ops.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/window_defs.h"
#include "partsfn/model/descriptions.h"
#include "partsfn/model/drawing_calls.h"
#include "partsfn/model/drawing_ids.h"
#include "partsfn/model/global_values.h"
#include "partsfn/model/mode_words.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/sysfile.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/drawing_manager.h"
#include "platform/nlslib/nlslib.h"

namespace {

// Fills one page of a list into the shared line and record slots, from a work file, the parts
// registry, a drawing location, the library file or the model's views. C_parts_getitems picks the
// source by testing the bits of the window code in a fixed order. The fillers here share one
// course: zero the count, clear the slots, check the page, move it back if the list ends before
// it, then write the page plus one look-ahead item. A moved page is reported by a negative count,
// which carries the list's length instead of the number of items written.
constexpr int32_t kServiceDown = 60;
constexpr int32_t kNoDrawings = 2046;
constexpr int32_t kListVolumeFlags = PARTS_VOL_KIND | PARTS_VOL_LOCAL_KINDS;  // 0x10001
constexpr int32_t kRegistryBatch = 10;

// A page asked for: refused when it is no page, cut to the most a page
// holds.
bool take_page(int32_t first, int32_t* last) {
  if (first < 1 || *last < first) return false;
  // A page from 5 to 50 becomes 5 to 31. With the look-ahead item that is 28 slots, the size the
  // entry and library arrays below are made for.
  if (*last - first + 1 > kPartsPageMost) *last = first + kPartsPageMost - 1;
  return true;
}

int32_t be32(const char* p) {
  int32_t v = 0;
  SYS_mem_bsw4(&v, p);
  return v;
}

// A zero-terminated copy of a fixed field.
template <size_t N>
void field_text(char (&out)[N], const char* from, size_t width) {
  // One byte is held back for the terminator: an 8-character name fills name[9] up to index 7.
  // Padding within the width is copied, not trimmed.
  size_t n = std::min(width, N - 1);
  std::memcpy(out, from, n);
  out[n] = '\0';
}

// The library record of a work-file item's library: the record of the
// parts system file with that name, else the import record.  The last one
// found is kept for the rest of the fill.
struct LibraryOfItem {
  bool found = false;
  LibRecord lib{};
  // The answer refers to lib or to PARTSLIB.import, so it holds only until the next call. Other
  // kinds return before lib is touched, which keeps the last library found for the items after
  // them.
  const LibRecord& of(int32_t kind, const char* name) {
    if (kind != PART_KIND_LIBRARY && kind != PART_KIND_PARAM_LIBRARY) return PARTSLIB.import;
    if (found && std::memcmp(lib.name, name, sizeof lib.name) == 0) return lib;
    // The scan reads into lib itself, so the kept record is lost from here on; found may vouch for
    // it again only after a name matches.
    found = false;
    for (int32_t n = 1;; ++n) {
      int32_t got = 0;
      if (C_parts_gtlibdt(n, n, &got, &lib) != PARTS_OK || got != 1) break;
      if (std::memcmp(lib.name, name, sizeof lib.name) == 0) {
        found = true;
        return lib;
      }
    }
    return PARTSLIB.import;
  }
};

// The line of a registry item or work-file item.
void item_line(int32_t slot, const ListItem& item, int32_t marks, const RefIndex& index, const LibRecord* lib) {
  char* line = parts_list_line(slot);
  C_parts_treecnst(item.level, item.kind, marks, item.id, index, line);
  // The fields are added behind what C_parts_treecnst has put in the line, so this comes second.
  // References pass no library, because their description holds a RefIndex and not text.
  if (lib) parts_append_desc_fields(line, *lib, item.description);
}

}  // namespace

extern "C" {

int32_t parts_items_workfile(int32_t file, int32_t first, int32_t last, int32_t* count) {
  *count = 0;
  parts_list_clear();
  if (!take_page(first, &last)) return PARTS_DSP_BAD_ARG;
  char record[sizeof(ListItem)];
  // Record 0 must be there in full although only its first four bytes, the item count, are used. A
  // shorter file is refused.
  if (SYS_file_seek(file, 0, 0) != 0 || SYS_file_read(file, record, sizeof record) != sizeof record)
    return PARTS_SYSF_BAD;
  int32_t total = 0;
  std::memcpy(&total, record, sizeof total);
  if (total <= 0) return PARTS_OK;
  bool moved = parts_page_move(total, &first, &last);
  // Record 0 is the count, so item n starts at n times 344. With 40 items, a request for 55 to 81
  // moves to 28 to 54 and reading starts at byte 9632.
  if (SYS_file_seek(file, 0, first * static_cast<int32_t>(sizeof record)) != 0) return PARTS_SYSF_BAD;
  LibraryOfItem libraries;
  int32_t written = 0;
  for (int32_t i = first; i <= last + 1 && i <= total; ++i) {
    int32_t got = SYS_file_read(file, record, sizeof record);
    // A read error drops the lines already written, while a short read below just ends the list
    // with the items read so far.
    if (got < 0) {
      parts_list_clear();
      return PARTS_SYSF_BAD;
    }
    if (got != static_cast<int32_t>(sizeof record)) break;
    ListItem& item = *parts_list_item(++written);
    std::memcpy(&item, record, sizeof item);
    RefIndex index{};
    if (item.kind == PART_KIND_REFERENCE) {
      std::memcpy(&index, item.description, sizeof index);
      // Only the local copy is converted, for building the line; the description in the record
      // slot keeps the lengths as stored.
      SYS_mem_bsw4(&index.group_length, &index.group_length);
      SYS_mem_bsw4(&index.user_length, &index.user_length);
      item_line(written, item, 0, index, nullptr);
    } else {
      item_line(written, item, 0, index, &libraries.of(item.kind, item.library));
    }
  }
  *count = moved ? -total : written;
  return PARTS_OK;
}

int32_t parts_items_registry(int32_t volume, LibRecord lib, int32_t first, int32_t last, int32_t* count) {
  *count = 0;
  parts_list_clear();
  if (!take_page(first, &last)) return PARTS_DSP_BAD_ARG;
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(kListVolumeFlags, volume, data, detail); rc != PARTS_OK) return rc;
  char name[9], group[5], user[7];
  field_text(name, lib.name, 8);
  field_text(group, lib.group, 4);
  field_text(user, lib.user, 6);

  int32_t total = -1;
  bool moved = false;
  // A page that starts at 1 has nowhere to move back to, so the extra count query is spared and
  // total stays unused.
  if (first > 1) {
    int32_t n = 0;
    int32_t rc = C_par_gqrypcnt(data, name, detail, group, user, &n);
    if (rc == kServiceDown) return PARTS_DWG_2100;
    total = rc == 0 ? std::max(n, 0) : 0;
    moved = parts_page_move(total, &first, &last);
  }
  int32_t size = last - first + 1;
  int32_t written = 0;
  char records[kRegistryBatch][kPartsRegistryRecordBytes];
  // Size / 10 + 1 batches always cover the page and its look-ahead item: a page of 27 takes three
  // calls, 30 records, and stops after the 28th item written.
  for (int32_t k = 0; k <= size / kRegistryBatch && written < size + 1; ++k) {
    int32_t from = first + kRegistryBatch * k;
    int32_t got = 0;
    int32_t rc = C_par_gfndpid(data, name, detail, group, user, from, from + kRegistryBatch - 1, ' ',
                               "                    ", &got, records);
    if (rc == kServiceDown) {
      parts_list_clear();
      return PARTS_DWG_2100;
    }
    // A batch that fails in another way adds nothing, and the next one is still asked for; the
    // loop ends by its batch number.
    if (rc != 0) continue;
    got = std::clamp(got, 0, kRegistryBatch);
    for (int32_t r = 0; r < got && written < size + 1; ++r) {
      const char* rec = records[r];
      ListItem item{};
      item.level = 1;
      item.kind = be32(rec);
      std::memcpy(item.id.id, rec + 52, kPartIdChars);
      std::memcpy(item.id.suffix, rec + 68, kPartSuffixChars);
      item.id.id_length = kPartIdChars;
      item.id.suffix_length = kPartSuffixChars;
      std::memcpy(item.description, rec + 72, sizeof item.description);
      // The cast matters where char is signed: the byte would compare as a negative number and
      // never match. The copy taken then is bytes 32 to 51, and the rest of the 40-byte field
      // stays zero from the initialisation of item.
      if (static_cast<uint8_t>(rec[12]) == 0xE7)
        std::memcpy(item.drawing, rec + 12 + 20, 20);  // a kept copy: the drawing name behind the mark
      else
        std::memcpy(item.drawing, rec + 12, sizeof item.drawing);
      std::memcpy(item.library, lib.name, sizeof item.library);
      int32_t word = 0;
      std::memcpy(&word, item.drawing, sizeof word);
      // The test comes before a slot is taken, so a skipped record leaves no gap between the
      // slots.
      if (NLS_code_sbcschk(0, word) == 0) continue;
      *parts_list_item(++written) = item;
      item_line(written, item, 0, RefIndex{}, &lib);
    }
  }
  *count = moved ? -total : written;
  return PARTS_OK;
}

int32_t parts_items_drawings(int32_t volume, const char* group, const char* user, int32_t first, int32_t last,
                             int32_t* count) {
  *count = 0;
  parts_list_clear();
  if (!take_page(first, &last)) return PARTS_DSP_BAD_ARG;
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  if (int32_t rc = C_parts_dwghtvol(kListVolumeFlags, volume, data, detail); rc != PARTS_OK) return rc;
  char pattern[21] = {};
  C_parts_paglval(PARTS_GV_GET, 5, pattern);
  // Entries first to last + 1 of the largest page.
  static char entries[kPartsPageMost + 1][kPartsDrawingEntryBytes];
  int32_t size = last - first + 1;
  bool moved = false, asked_again = false;
  // The service gets copies because it writes its own range back; first and last must survive to
  // be compared with it.
  int32_t from = first, to = last + 1, got = 0;
  int32_t rc = C_dwg_list(data, detail, group, user, pattern, PARTSC3.list_word, 1, &from, &to, &got, entries);
  // If the page 28 to 54 is asked for and the service answers 40 with to = 12, the page moves to 1
  // to 27, the list is asked for again and the count becomes -12.
  if (rc == 40 && !asked_again && (to < first || to > last + 1) && to >= 0) {
    // The service says where the list ends: the page that holds it.
    asked_again = true;
    moved = parts_page_move(to, &first, &last);
    size = last - first + 1;
    from = first, to = last + 1, got = 0;
    rc = C_dwg_list(data, detail, group, user, pattern, PARTSC3.list_word, 1, &from, &to, &got, entries);
  }
  if (rc == kServiceDown) return PARTS_DWG_2100;
  // Code 2 means an empty location only for a page starting at 1; on a later page it is a success
  // with no items.
  if ((rc == 2 && first == 1) || rc == 3) return kNoDrawings;
  if (rc == 2) return PARTS_OK;
  if (rc != 0 && rc != 40) return PARTS_DWG_2100;
  // Bounds the loop by the page and its look-ahead item, whatever number the service reports.
  got = std::clamp(got, 0, size + 1);
  for (int32_t i = 0; i < got; ++i) {
    const char* entry = entries[i];
    ListItem& item = *parts_list_item(i + 1);
    std::memset(item.drawing, ' ', sizeof item.drawing);
    std::memcpy(item.drawing, entry, 20);
    char state[13] = {}, name[21] = {};
    std::memcpy(state, entry + 20, 12);
    std::memcpy(name, entry, 20);
    char* line = parts_list_line(i + 1);
    size_t at = 0;
    line[at++] = ' ';
    const struct {
      int32_t kind;
      const char* text;
    } fields[] = {{3, state}, {4, state}, {1, name}, {5, state}, {6, state}};
    // The one 12-byte state text feeds four of the five columns; the kind tells C_parts_cvtdwid
    // what to make of it. Each column is followed by a blank, also when its text is empty.
    for (const auto& f : fields) {
      char out[kPartsDwgIdChars + 1] = {};
      C_parts_cvtdwid(f.kind, f.text, out);
      size_t n = strnlen(out, kPartsDwgIdChars);
      std::memcpy(line + at, out, n);
      at += n;
      line[at++] = ' ';
    }
    line[at] = '\0';
  }
  char ruler[kPartsDwgIdChars + 1] = {};
  C_parts_cvtdwid(0, "", ruler);
  std::snprintf(parts_list_line(0), kPartsLineBytes, "     %.*s ", kPartsDwgIdChars, ruler);
  *count = moved ? -to : got;
  return PARTS_OK;
}

int32_t parts_items_libraries(int32_t first, int32_t last, int32_t* count) {
  *count = 0;
  parts_list_clear();
  if (!take_page(first, &last)) return PARTS_DSP_BAD_ARG;
  int32_t total = -1;
  bool moved = false;
  if (first > 1) {
    if (C_parts_gtlibcnt(&total) != PARTS_OK) total = 0;
    total = std::max(total, 0);
    moved = parts_page_move(total, &first, &last);
  }
  char data[kDrmVolumeDataBytes] = {}, detail[kDrmVolumeDetailBytes] = {};
  // A failed volume check does not end the fill: the libraries are still listed, with ** in place
  // of their part counts.
  bool volume_ok = C_parts_dwghtvol(kListVolumeFlags, PARTSLIB.volume_id, data, detail) == PARTS_OK;
  LibRecord libs[kPartsPageMost + 1];
  int32_t got = 0;
  // A failed read shows as an empty list, not as an error.
  if (C_parts_gtlibdt(first, last + 1, &got, libs) != PARTS_OK) got = 0;
  got = std::clamp(got, 0, last - first + 2);
  for (int32_t i = 0; i < got; ++i) {
    const LibRecord& lib = libs[i];
    ListItem& item = *parts_list_item(i + 1);
    std::memcpy(item.library, lib.name, sizeof item.library);
    char name[9], title[41];
    field_text(name, lib.name, 8);
    field_text(title, lib.title, 40);
    char* line = parts_list_line(i + 1);
    if (!volume_ok) {
      // Keeps the titles aligned with the counted lines: 8 + 10 + 2 + 2 characters here and 8 + 2
      // + 10 + 2 there both put the title after 22.
      std::snprintf(line, kPartsLineBytes, "%-8s          **  %-s", name, title);
      continue;
    }
    char group[5], user[7];
    field_text(group, lib.group, 4);
    field_text(user, lib.user, 6);
    int32_t parts = 0;
    // This is one registry query per library shown, the look-ahead one included. A query that
    // fails is shown as 0 parts.
    if (C_par_gqrypcnt(data, name, detail, group, user, &parts) != 0) parts = 0;
    std::snprintf(line, kPartsLineBytes, "%-8s  %10d  %-s", name, parts, title);
  }
  *count = moved ? -total : got;
  return PARTS_OK;
}

int32_t parts_items_views(int32_t first, int32_t last, int32_t* count) {
  *count = 0;
  parts_list_clear();
  if (!take_page(first, &last)) return PARTS_DSP_BAD_ARG;
  int32_t total = 0;
  if (C_cel_gtavcnt(&total) != 0) return PARTS_OK;
  bool moved = parts_page_move(total, &first, &last);
  int32_t written = 0;
  for (int32_t i = first; i <= last + 1 && i <= total; ++i) {
    CelInfo info{};
    // The views read before a failure stay in the list, and the fill still succeeds.
    if (C_cel_gtavinf(0, i, &info, nullptr) != 0) break;
    ListItem& item = *parts_list_item(++written);
    item.element = info.element;
    std::memcpy(item.library, info.name, 2);
    // The precision reads at most two characters of the name, so it needs no terminator there;
    // they are padded to four.
    std::snprintf(parts_list_line(written), kPartsLineBytes, "    %-4.2s", info.name);
  }
  *count = moved ? -total : written;
  return PARTS_OK;
}

int32_t C_parts_getitems(int32_t code, int32_t model, int32_t file, int32_t volume, const char* group,
                         const char* user, LibRecord lib, int32_t first, int32_t last, int32_t* count) {
  *count = 0;
  // A code that names no source keeps this value: it succeeds with count 0 and leaves the slots as
  // the previous fill left them.
  int32_t rc = PARTS_OK;
  // The first matching bit wins, here and among the tree bits. Under 0x4 the answer of
  // C_parts_gtwinrec decides between the work file and the registry.
  if (code & PARTS_WIN_TREE) {
    if (code & (0x1 | 0x10 | 0x20))
      rc = C_parts_getmdtre(model, first, last, count);
    else if (code & 0x2)
      rc = parts_items_workfile(file, first, last, count);
    else if (code & 0x4)
      rc = C_parts_gtwinrec() != 0 ? parts_items_workfile(file, first, last, count)
                                   : parts_items_registry(volume, lib, first, last, count);
  } else if (code & PARTS_WIN_UNSUPPORTED) {
    rc = parts_items_drawings(volume, group, user, first, last, count);
  } else if (code & PARTS_WIN_LIBRARY) {
    rc = parts_items_libraries(first, last, count);
  } else if (code & PARTS_WIN_VIEWS) {
    rc = parts_items_views(first, last, count);
  }
  if (rc != PARTS_OK) *count = 0;
  return rc;
}

}  // extern "C"
