// The result list: models or files that the caller hands over, shown one a
// row, rows removed or chosen by the operator, the answer marked in the
// caller's records (application value 1: 1 chosen, 0 listed, 2 removed).
#ifndef TARVEX_IDMSYS_MQVD_RESULT_LIST_DIALOG_H
#define TARVEX_IDMSYS_MQVD_RESULT_LIST_DIALOG_H

#include <cstdint>

#include "idmsys/idm/mem_array.h"

enum MqvdResultListObject : int {
  MQVD_QVCAPS_WINDOW = 16,
  MQVD_QVCAPS_LIST = 1,
  MQVD_QVCAPS_CHOOSE = 2,  // mode 1 only
  MQVD_QVCAPS_REMOVE = 3,
  MQVD_QVCAPS_CANCEL = 4,
  MQVD_QVCAPS_HELP = 5,
};

extern "C" {

// Mode 1: a choice list; any other mode: the list of models that failed.
// 1 when the operator chose rows, 0 on cancel; the caller's records are
// marked in both cases.
int MQVD_mqvd_qvcaps(int32_t mode, IdmMem* models);

}  // extern "C"

#endif
