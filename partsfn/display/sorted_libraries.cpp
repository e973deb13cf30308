// The sorted library list of window 65: the lines of the last fill, each a
// copy of its 26,000-byte line slot in a pop-up list, with their addresses
// in the shown order and in the order of the parts system file.  A shown
// line is mapped back to the system file by the address of its copy, so
// two equal lines keep their own numbers.
#include "partsfn/display/sorted_libraries.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "partsfn/display/list_sources.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/pop_lists.h"
#include "partsfn/display/window_records.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

constexpr int32_t kSortPage = 25;
constexpr int32_t kSortWindow = 75;

struct SortedLibraries {
  bool active = false;
  PopNode* copies = nullptr;
  int32_t lines = 0;
  const char** shown = nullptr;
  const char** file_order = nullptr;
};
SortedLibraries g_sorted;

void free_sorted() {
  if (g_sorted.copies) parts_pop_lfree(g_sorted.copies);
  delete[] g_sorted.shown;
  delete[] g_sorted.file_order;
  g_sorted = SortedLibraries{};
}

// Every kept line in the shown order into the list, emptied first.
bool show_lines(int32_t window, int32_t list) {
  if (DLM_pop_DelListItem(window, list, 0, 0) != 0) return false;
  for (int32_t i = 0; i < g_sorted.lines; ++i)
    if (DLM_pop_LBoxAddEnd(window, list, g_sorted.shown[i]) != 0) return false;
  return true;
}

}  // namespace

extern "C" {

int32_t parts_pop_sortactive(void) { return g_sorted.active ? 1 : 0; }

int32_t parts_pop_sortorig(int32_t line) {
  if (!g_sorted.active || !g_sorted.shown) return line;
  if (line < 1 || line > g_sorted.lines) return g_sorted.lines + 1;
  const char* copy = g_sorted.shown[line - 1];
  if (copy == g_sorted.file_order[line - 1]) return line;
  for (int32_t j = 0; j < g_sorted.lines; ++j)
    if (g_sorted.file_order[j] == copy) return j + 1;
  return g_sorted.lines + 1;
}

int32_t parts_pop_sortshow(int32_t* result, int32_t window, int32_t list, int32_t order) {
  *result = POP_DONE;
  if (g_sorted.shown) {
    const char** begin = g_sorted.shown;
    const char** end = begin + g_sorted.lines;
    if (order == kSortAscending)
      std::stable_sort(begin, end, [](const char* a, const char* b) { return std::strcmp(a, b) < 0; });
    else if (order == kSortDescending)
      std::stable_sort(begin, end, [](const char* a, const char* b) { return std::strcmp(a, b) > 0; });
    else
      std::copy(g_sorted.file_order, g_sorted.file_order + g_sorted.lines, begin);
  }
  if (show_lines(window, list)) return 1;
  *result = POP_DLGMGR_FAILED;
  return 0;
}

int32_t parts_pop_sortlist(int32_t* result, int32_t window, int32_t list, WinRequest* request) {
  free_sorted();
  g_sorted.active = true;
  *result = POP_DONE;
  for (int32_t first = 1;; first += kSortPage) {
    int32_t count = 0;
    if (parts_items_libraries(first, first + kSortPage - 1, &count) != 0 || count <= 0) break;
    int32_t taken = std::min(count, kSortPage);
    bool failed = false;
    for (int32_t i = 1; i <= taken; ++i) {
      PopNode* node = nullptr;
      int32_t rc = parts_pop_ladd(g_sorted.copies, parts_list_line(i), kPartsLineBytes, &node);
      if (rc != POP_DONE) {
        if (g_sorted.lines == 0) {
          free_sorted();
          *result = rc;
          return 0;
        }
        failed = true;
        break;
      }
      if (!g_sorted.copies) g_sorted.copies = node;
      ++g_sorted.lines;
    }
    if (failed || taken < kSortPage || count == kSortPage) break;
  }
  request->line = g_sorted.lines;
  if (g_sorted.lines == 0) {
    free_sorted();
    *result = POP_NOTHING_TO_LIST;
    return 0;
  }
  g_sorted.shown = new (std::nothrow) const char*[static_cast<size_t>(g_sorted.lines)];
  g_sorted.file_order = new (std::nothrow) const char*[static_cast<size_t>(g_sorted.lines)];
  if (!g_sorted.shown || !g_sorted.file_order) {
    // No room to sort: the lines go to the list in file order, and no
    // sorted list is kept.
    bool ok = true;
    for (PopNode* n = parts_pop_lfirst(g_sorted.copies); n && ok; n = n->following)
      ok = DLM_pop_LBoxAddEnd(window, list, static_cast<const char*>(n->data)) == 0;
    free_sorted();
    if (ok) return 1;
    *result = POP_DLGMGR_FAILED;
    return 0;
  }
  int32_t i = 0;
  for (PopNode* n = parts_pop_lfirst(g_sorted.copies); n; n = n->following) {
    g_sorted.file_order[i] = static_cast<const char*>(n->data);
    g_sorted.shown[i] = g_sorted.file_order[i];
    ++i;
  }
  ListWinDef sort{};
  parts_pop_getrec(kSortWindow, &sort);
  return parts_pop_sortshow(result, window, list, parts_sort_order(sort.flags));
}

void parts_pop_sortfree(void) { free_sorted(); }

}  // extern "C"
