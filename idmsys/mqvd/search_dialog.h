// The criteria dialog (window 4): edits a search criteria record for model
// lists (mode 0) or drawing-file lists (mode 1), with the input history of
// its three text fields, and hands the edited record back only on OK.
#ifndef TARVEX_IDMSYS_MQVD_SEARCH_DIALOG_H
#define TARVEX_IDMSYS_MQVD_SEARCH_DIALOG_H

#include "idmsys/idm/search_criteria.h"

extern "C" {

enum MqvdSearchObject : int {
  MQVD_SEARCH_WINDOW = 4,
  MQVD_SEARCH_FROM_YEAR = 1,
  MQVD_SEARCH_TEXT_TOGGLE = 2,
  MQVD_SEARCH_USER_TOGGLE = 3,
  MQVD_SEARCH_FROM_TOGGLE = 4,
  MQVD_SEARCH_TO_TOGGLE = 5,
  MQVD_SEARCH_FROM_MONTH = 6,
  MQVD_SEARCH_FROM_DAY = 7,
  MQVD_SEARCH_TO_YEAR = 8,
  MQVD_SEARCH_KIND_W2 = 11,
  MQVD_SEARCH_KIND_W3 = 12,
  MQVD_SEARCH_KIND_LD = 13,
  MQVD_SEARCH_FLAG_PLOT = 14,
  MQVD_SEARCH_FLAG_RASTER = 15,
  MQVD_SEARCH_FLAG_OVERLAY = 16,
  MQVD_SEARCH_TO_MONTH = 17,
  MQVD_SEARCH_TO_DAY = 18,
  MQVD_SEARCH_NAME_TOGGLE = 19,
  MQVD_SEARCH_NAME = 20,
  MQVD_SEARCH_HELP = 22,
  MQVD_SEARCH_OK = 30,
  MQVD_SEARCH_CANCEL = 31,
  MQVD_SEARCH_KINDS_TOGGLE = 33,
  MQVD_SEARCH_FLAGS_TOGGLE = 34,
  MQVD_SEARCH_TEXT = 36,
  MQVD_SEARCH_USER = 37,
};

// 1 on OK with the edited criteria in *criteria; 0 on Cancel (untouched).
int MQVD_mqvd1_search_dialog(int mode, IdmSearchCriteria* criteria);

}  // extern "C"

#endif
