// The paged model list: the data manager is asked only for the number of
// models of a location, the list box gets one placeholder row per model, and
// the real rows are read 120 at a time when a row of a page not yet read is
// drawn or jumped to.  Page n (from 1) holds rows 120(n - 1) + 1 to 120n;
// the page table holds one entry per page, 0 until the page is read and its
// first row after.  One paged list exists at a time.
#ifndef TARVEX_IDMSYS_MQVD_PAGED_LIST_H
#define TARVEX_IDMSYS_MQVD_PAGED_LIST_H

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/search_criteria.h"
#include "platform/uikit/uikit.h"

extern "C" {

enum { kMqvdPageRows = 120 };

// Makes the data manager's list of the location (an IdmModelS for types 1
// and 2, an IdmModelSC for 3 and 4) and the page table for its count; the
// count goes to *count and into the label (when given), 0 after a failure.
// 1, or 0.
int mqvd_pagelist_open(UiObject* label, int type, const void* location, const IdmSearchCriteria* criteria,
                       int* count);
// Closes the data manager's list.  1.
int mqvd_pagelist_close(int type);
// Frees the page table and deletes every row of the list.
void mqvd_pagelist_reset(UiObject* list);
// Sets rows 1 to count to a placeholder " " with the list's drawing off;
// 1, or 0 at the first row the list refuses.
int mqvd_pagelist_placeholders(UiObject* list, int count);
// Reads the page that begins at first_row into the buffer unless it is
// loaded, and marks it loaded.  1, or 0 for a failed read or a type
// outside 1 to 4.
int mqvd_pagelist_fetch(int type, const void* location, IdmMem* buffer, int first_row);
// Reads the page of the row and writes its rows into the list from the
// page's first row on, dates in the date form.  1, or 0 when the page
// cannot be read (its rows stay placeholders).
int mqvd_pagelist_load(UiObject* list, int date_form, int type, const void* location, int row);
// The page table entry of the row's page (0 outside the table).
int mqvd_pagelist_loaded(int row);
// Stores the first row of a page in its entry.
void mqvd_pagelist_mark(int first_row);
// Allocates the zeroed table for a model count (1, or 0) / frees it.
int mqvd_pagelist_table_new(int count);
void mqvd_pagelist_table_free(void);
// The number of entries of the page table.
int mqvd_pagelist_pages(void);

}  // extern "C"

#endif
