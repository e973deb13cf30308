// The logon dialog: the operator's user id and password handed to the data
// manager's privilege registry, and a short list of the caller's on/off
// options shown as toggles in the same window.
#ifndef TARVEX_IDMSYS_MQVD_LOGON_DIALOG_H
#define TARVEX_IDMSYS_MQVD_LOGON_DIALOG_H

#include <cstddef>
#include <cstdint>

#include "idmsys/idm/connection_pool.h"
#include "platform/uikit/uikit.h"

enum MqvdLogonObject : int {
  MQVD_LOGON_WINDOW = 1,
  MQVD_LOGON_USER = 1,
  MQVD_LOGON_PASSWORD = 2,
  MQVD_LOGON_OK = 3,
  MQVD_LOGON_CANCEL = 4,
  MQVD_LOGON_USER_LABEL = 5,
  MQVD_LOGON_PASSWORD_LABEL = 6,
  MQVD_LOGON_HELP = 7,
  MQVD_LOGON_FRAME = 8,
  MQVD_LOGON_OPTION = 9,  // the first option, and the template of the others
};

// Flags: the operator enters a user id and password and OK logs on; the
// options are shown and written back.
enum MqvdLogonFlag : int32_t {
  MQVD_LOGON_ASK = 1,
  MQVD_LOGON_OPTIONS = 2,
};

// One option; an array of them ends at the first empty label.
struct MqvdLogonOption {
  int32_t state;  // 0 off, 1 on, 2 unavailable
  char label[32];
};
static_assert(sizeof(MqvdLogonOption) == 36 && offsetof(MqvdLogonOption, label) == 4, "MqvdLogonOption layout");

// What the logon dialogs share.
namespace mqvd {

// Registers the help handlers of a logon window and attaches it: alone,
// with the toolkit's notice handler, when no dialog is open; else under
// the parent and placed on it when new there.  True when alone.
bool logon_window_attach(int number, UiObject* window, UiObject* help);
// Maps the window modally; when alone the event handler gets code 128
// after it.
void logon_window_run(UiObject* window, bool alone);
void logon_window_close(UiObject* window, bool alone);
// The fields' texts into the zero-filled logon record; a text longer than
// the record's 8 characters is sent empty.
void logon_fields_take(UiObject* user, UiObject* password, IdmPrivilegeId* logon);
// After a refused logon: the password emptied, the data manager's error
// shown and the focus given by it: the user id field (set back to the user
// id taken), the password field, or for any other error `other` (when
// not null).
void logon_show_refusal(UiObject* window, UiObject* user, UiObject* password, const char* user_id, UiObject* other);

}  // namespace mqvd

extern "C" {

// Logs on when the registry asks for it and shows the options: 1 after OK
// or when nothing had to be asked, 0 when cancelled or the privilege check
// failed.  A null title keeps the window's own.
int MQVD_mqvd_logon(const char* title, int32_t flags, MqvdLogonOption* options);

}  // extern "C"

#endif
