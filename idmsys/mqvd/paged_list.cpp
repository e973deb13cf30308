/*
 * Shows a long model list page by page, reading a page from the data manager only when one of its
 * rows is asked for. Opening counts the matching records and sizes a table with one word per page;
 * placeholder rows can then give the list its full length, and loading a row fills in the whole
 * page around it. A table word is 0 until its page has been read and then holds the page's first
 * row. All of this state is one static object, so two lists cannot be open side by side.
 */
#include "idmsys/mqvd/paged_list.h"

#include <cstdio>
#include <vector>

#include "idmsys/idm/cmodel_lists.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_lists.h"
#include "idmsys/idm/server_lists.h"
#include "idmsys/mqvd/list_rows.h"

namespace {

struct PagedList {
  int count = 0;
  std::vector<int32_t> table;
  IdmListPos pos{0, 0, kMqvdPageRows};
};

PagedList& paged() {
  static PagedList p;
  return p;
}

bool paged_server(int type) { return type == IDM_REC_S || type == IDM_REC_X; }
bool paged_client(int type) { return type == IDM_REC_SC || type == IDM_REC_XC; }

// The 1-based page of a row (rows from 1).
int paged_page(int row) { return row < 1 ? 0 : (row - 1) / kMqvdPageRows + 1; }
// Were a page 100 rows long, row 250 would lie on page 3, whose first row is 201. A row below 1
// gives page 0 and a start below 1, so callers must rule it out first.
int paged_first_row(int row) { return (paged_page(row) - 1) * kMqvdPageRows + 1; }

}  // namespace

extern "C" {

// A count of 0 is valid and gives a table without pages; a negative one fails and leaves the table
// empty.
int mqvd_pagelist_table_new(int count) {
  PagedList& p = paged();
  p.table.clear();
  if (count < 0) return 0;
  p.table.assign(static_cast<size_t>(paged_page(count)), 0);
  return 1;
}

void mqvd_pagelist_table_free(void) {
  paged().table.clear();
  paged().table.shrink_to_fit();
}

int mqvd_pagelist_pages(void) { return static_cast<int>(paged().table.size()); }

int mqvd_pagelist_loaded(int row) {
  const int page = paged_page(row);
  const auto& table = paged().table;
  // A row outside the table reads as not loaded. A loaded page gives its first row, which is at
  // least 1 and so serves as true.
  return page >= 1 && page <= static_cast<int>(table.size()) ? table[static_cast<size_t>(page - 1)] : 0;
}

void mqvd_pagelist_mark(int first_row) {
  const int page = paged_page(first_row);
  auto& table = paged().table;
  if (page >= 1 && page <= static_cast<int>(table.size())) table[static_cast<size_t>(page - 1)] = first_row;
}

int mqvd_pagelist_open(UiObject* label, int type, const void* location, const IdmSearchCriteria* criteria,
                       int* count) {
  PagedList& p = paged();
  p.count = 0;
  p.pos = IdmListPos{0, 0, kMqvdPageRows};
  int32_t n = 0;
  // Stays 0 for a null location or an unknown type, which then counts as a failed listing.
  int ok = 0;
  if (location != nullptr && paged_server(type))
    ok = IDM_idm_model_listm(static_cast<const IdmModelS*>(location), criteria, &n);
  else if (location != nullptr && paged_client(type))
    ok = IDM_idm_cmodel_listm(static_cast<const IdmModelSC*>(location), criteria, &n);
  // A failure is shown as an empty list: the count, the label and the table are still set, and
  // only the return value tells it from a search without matches.
  if (ok != 1 || n < 0) n = 0;
  p.count = n;
  mqvd_pagelist_table_new(n);
  if (count != nullptr) *count = n;
  if (label != nullptr) {
    char text[16];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(n));
    UI_uiapi_VaSetValues(label, UI_ATTR_LABEL, text, 0);
  }
  return ok == 1 ? 1 : 0;
}

// Every type that is not a client type closes the server list.
int mqvd_pagelist_close(int type) {
  if (paged_client(type))
    IDM_idm_cmodel_listc();
  else
    IDM_idm_model_listc();
  return 1;
}

// Clears the table, the count and the rows only; the data manager's list is ended separately by
// mqvd_pagelist_close.
void mqvd_pagelist_reset(UiObject* list) {
  mqvd_pagelist_table_free();
  paged().count = 0;
  mqvd_modellbx_clear(list);
}

int mqvd_pagelist_placeholders(UiObject* list, int count) {
  static const char* const kPlaceholder[1] = {" "};
  UI_uiapi_ListSetDisplay(list, 1);
  int ok = 1;
  for (int row = 1; row <= count; ++row) {
    if (UI_uiapi_ListAddItems(list, kPlaceholder, 1, 0, 3, row, 1) != 0) {
      ok = 0;
      // Leaves the loop instead of returning, so that the display setting made above is still
      // undone.
      break;
    }
  }
  UI_uiapi_ListSetDisplay(list, 0);
  return ok;
}

int mqvd_pagelist_fetch(int type, const void* location, IdmMem* buffer, int first_row) {
  if (!paged_server(type) && !paged_client(type)) return 0;
  if (location == nullptr || buffer == nullptr) return 0;
  // A page already read succeeds with the buffer untouched, so a caller must not take 1 to mean
  // that records were delivered.
  if (mqvd_pagelist_loaded(first_row) != 0) return 1;
  PagedList& p = paged();
  p.pos.first = first_row;
  p.pos.count = kMqvdPageRows;
  int ok = 0;
  if (paged_server(type)) {
    // The list mode is switched on for this one call and off again before the outcome is looked
    // at, so a failure cannot leave it on.
    idm_model_set_listmode(1);
    ok = IDM_idm_model_listg(static_cast<const IdmModelS*>(location), &p.pos, buffer);
    idm_model_set_listmode(0);
  } else {
    idm_cmodel_set_listmode(1);
    ok = IDM_idm_cmodel_listg(static_cast<const IdmModelSC*>(location), &p.pos, buffer);
    idm_cmodel_set_listmode(0);
  }
  // The last page of a list ends early: the records read stand.
  if (ok != 1 && !(IDM_idm_idmerr_get_error(nullptr) == IDM_EXCEED_DATA && buffer->used > 0)) return 0;
  // Marked only after a successful read, so a page that failed is tried again the next time one of
  // its rows is wanted.
  mqvd_pagelist_mark(first_row);
  return 1;
}

int mqvd_pagelist_load(UiObject* list, int date_form, int type, const void* location, int row) {
  if (row < 1) return 0;
  IdmMem buffer{};
  if (!IDM_idm_idmmem_init(&buffer, type) || !IDM_idm_idmmem_allocate(&buffer, 1)) return 0;
  // Any row of a page leads to the same first row, so the read and the filling cover whole pages
  // and agree with the table.
  const int first = paged_first_row(row);
  const int ok = mqvd_pagelist_fetch(type, location, &buffer, first);
  if (ok) mqvd_modellbx_fill(list, date_form, &buffer, first);
  IDM_idm_idmmem_free(&buffer);
  return ok;
}

}  // extern "C"
