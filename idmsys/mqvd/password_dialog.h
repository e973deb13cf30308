// The password command: the password of a selection's models set or
// removed one at a time or on all remaining ones, each typed password
// confirmed in a second window first, each model with an entry in the
// PASSWORD section of the report.  A password is handed to the data manager
// only: never shown back, written into the report or kept after use.
#ifndef TARVEX_IDMSYS_MQVD_PASSWORD_DIALOG_H
#define TARVEX_IDMSYS_MQVD_PASSWORD_DIALOG_H

#include <cstddef>
#include <cstdint>

#include "idmsys/idm/mem_array.h"

enum MqvdPasswordObject : int {
  MQVD_PASSWORD_WINDOW = 8,
  MQVD_PASSWORD_ONE = 1,
  MQVD_PASSWORD_ALL = 2,
  MQVD_PASSWORD_SKIP = 3,
  MQVD_PASSWORD_CANCEL = 4,
  MQVD_PASSWORD_NEW = 5,
  MQVD_PASSWORD_CURRENT = 6,
  MQVD_PASSWORD_CONTROL = 7,
  MQVD_PASSWORD_SET = 8,
  MQVD_PASSWORD_REMOVE = 9,
  MQVD_PASSWORD_LABEL = 10,
  MQVD_PASSWORD_HELP = 13,
};

enum MqvdPasswordConfirmObject : int {
  MQVD_CONFIRM_WINDOW = 9,
  MQVD_CONFIRM_LABEL = 1,
  MQVD_CONFIRM_FIELD = 2,
  MQVD_CONFIRM_OK = 3,
  MQVD_CONFIRM_CANCEL = 4,
  MQVD_CONFIRM_HELP = 5,
};

// The longest password the data manager takes.
constexpr int kMqvdPasswordMax = 8;

// What the confirmation window works on.
struct MqvdPasswordConfirm {
  int32_t resource;
  int32_t window;     // the confirmation window's dialog number, filled by it
  char password[12];  // the password to type again, zero-terminated
  int32_t kind;       // 1 the new password, 2 the current one
  int32_t result;     // 1 confirmed, 0 not
};
static_assert(sizeof(MqvdPasswordConfirm) == 28 && offsetof(MqvdPasswordConfirm, window) == 4 &&
                  offsetof(MqvdPasswordConfirm, password) == 8 && offsetof(MqvdPasswordConfirm, kind) == 20 &&
                  offsetof(MqvdPasswordConfirm, result) == 24,
              "MqvdPasswordConfirm layout");

extern "C" {

// Runs the dialog over a selection of server records.  *mode: 1 set a
// password, 2 remove it; written back when the result is 1.  1 when the
// last action was a completed This model, All or Skip, else 0.
int MQVD_mqvd_password(int32_t* mode, IdmMem* selection, const char* report);
// Runs the confirmation window for the record: 1 when the operator typed
// the record's password again identically, else 0.
int mqvd_password_confirm(MqvdPasswordConfirm* confirm);

}  // extern "C"

#endif
