// Drawing calls and volume checks: library drawings called from the
// drawing manager into a scratch model instance and closed again, the
// active model filed into the library, the volume kind, state and control
// mode tested, and the operator's privilege asked.  The services' codes are
// turned into parts result codes; the pop-up call kinds and the filing
// kinds 3 and 4 show the matching message.
#ifndef TARVEX_PARTSFN_MODEL_DRAWING_CALLS_H
#define TARVEX_PARTSFN_MODEL_DRAWING_CALLS_H

#include <cstdint>

#include "platform/coreutil/drawing_manager.h"

extern "C" {

// The drawing-call record of C_parts_dwgcall, passed by value.
struct DwgCallRecord {
  int32_t kind;          // 1 normal call; 2 to 5 pop-up call
  int32_t volume;        // the drawing-manager volume
  char group[4];
  char user[8];          // 6 used
  char name[40];         // 20 used
  int32_t group_length;  // used length, cut to 4
  int32_t user_length;   // used length, cut to 6
  int32_t* instance;     // receives the called drawing's model instance (0 first)
};

// The volume checks of C_parts_dwghtvol, by flag.
enum PartsVolumeFlags : int32_t {
  PARTS_VOL_LOCAL_KINDS = 0x1,   // kinds 2, 3, 6 accepted
  PARTS_VOL_HOST_KINDS = 0x2,    // kinds 12, 13, 16 accepted
  PARTS_VOL_KIND = 0x10000,      // volume kind
  PARTS_VOL_STATE = 0x20000,     // volume state
  PARTS_VOL_CONTROL = 0x40000,   // control mode (read-only)
};
// The control-mode request of the volume check.
constexpr int32_t kPartsCtlModeBytes = 108;

// Checks and calls a drawing; a parts result code.
int32_t C_parts_dwgcall(DwgCallRecord record);
// The normal and the pop-up call (the default callback answers 0).
int32_t C_parts_dwgcalln(int32_t volume, const char* group, const char* user, const char* name,
                         DrmProgress progress, int32_t* instance);
int32_t C_parts_dwgcallp(int32_t kind, int32_t volume, const char* group, const char* user, const char* name,
                         DrmProgress progress, int32_t* instance);
// Closes a called drawing (or the saved copy of scratch model 7001); 0 or
// 2033.
int32_t C_parts_dwgclose(int32_t instance);
// Files the active model (kind 1 asks the size alone, 2 is silent, 3 and 4
// show a message); the result code, the raw service code and the size the
// default callback recorded.
int32_t C_parts_dwgfile(int32_t kind, int32_t volume, const char* group, const char* user, const char* name,
                        DrmProgress progress, int32_t* service_code, int32_t* size);
// Volume checks chosen by flags; 0, 2001 or 2006.  data and detail hold
// kDrmVolumeDataBytes and kDrmVolumeDetailBytes.
int32_t C_parts_dwghtvol(int32_t flags, int32_t volume, char* data, char* detail);
int32_t C_parts_ckdwgvol(int32_t flags, int32_t volume);
// Whether a volume may take parts drawings: 0, 2001 or 2006.
int32_t C_parts_dwgv3vol(int32_t volume);
// The operator's privilege for an operation (0 to 15); 0 or 2038.
int32_t C_parts_ckdwgprv(int32_t operation, int32_t volume, const char* group, const char* user);

}  // extern "C"

#endif
