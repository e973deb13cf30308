// The status lines of the parts command: the active part's id, a part
// being handled, the library location, the library drawing, a drawing id
// and the current view or detail.  Operation 21 shows, 11 clears; any
// other does nothing; nothing shows in batch mode.
#ifndef TARVEX_PARTSFN_DISPLAY_STATUS_MESSAGES_H
#define TARVEX_PARTSFN_DISPLAY_STATUS_MESSAGES_H

#include <cstdint>

#include "common/elem.h"
#include "partsfn/model/upper_calls.h"

extern "C" {

// The form of library locations: 2 the workstation form (the configuration
// allows it and the parts system file switches it on), else 0 the volume
// form of the data manager.
constexpr int32_t kPartsLocationVolume = 0;
constexpr int32_t kPartsLocationWorkstation = 2;
int32_t parts_location_form(void);

// A part's id: C_parts_msgactid (7/11, only while the active model is in
// part mode) and C_parts_msgid3 (7/12) are declared with the model's
// upward calls; C_parts_msgid shows 7/97.
void C_parts_msgid(int32_t operation, const ElemPtr* part);
// The library location: host and directory (7/386), or volume, group and
// user (25/425).
void parts_msg_libloc(int32_t operation);
// The current library's name (7/21).
void parts_msg_library(int32_t operation);
// A library drawing name (7/13); empty or null: the current one.
void parts_msg_libdwg(int32_t operation, const char* name);
// A drawing id (25/471); empty or null: the current library location's
// model-name pattern.
void parts_msg_dwgid(int32_t operation, const char* id);
// The current detail (25/265) or view with its scale (25/258, then 25/259,
// or 25/267 when the view shown is not the one of the pointer context).
void parts_msg_viewstatus(void);

}  // extern "C"

#endif
