// GX volumes: volumes whose host belongs to the other drawing system (host
// kind 8 or 16).  They need a logon of their own, kept apart from the
// privilege registry's (padded to 8 characters, wiped when replaced and
// when the library unloads), and their drawings come into and go out of
// the managed drawings through the transport's transfers.  A transfer that
// the GX host answers with a number of 1000 or more records error 4 and
// keeps the number as the host error.
#ifndef TARVEX_IDMSYS_IDM_GX_TRANSFER_H
#define TARVEX_IDMSYS_IDM_GX_TRANSFER_H

#include <cstddef>
#include <cstdint>

#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/mem_array.h"
#include "platform/qvtcpt41/qvtcpt41.h"

extern "C" {

// The request of a transfer from a GX host (16-bit numbers in the
// platform's order, texts blank padded).
struct GxTransferRequest {
  int16_t word30;          // 30
  int16_t word10;          // 10
  int16_t option0, option1;
  int16_t zero;
  int16_t option2, option2_again;
  int16_t count;           // number of selected models
  char target_group[4];
  char target_user[6];
  char gx_user_id[8];
  char gx_password[8];
  char source_group[4];    // of the first selected model
  char source_user[6];
  char names[320][20];
};
static_assert(sizeof(GxTransferRequest) == 6452, "GX transfer request");
static_assert(offsetof(GxTransferRequest, option0) == 4 && offsetof(GxTransferRequest, zero) == 8 &&
                  offsetof(GxTransferRequest, option2) == 10 && offsetof(GxTransferRequest, option2_again) == 12 &&
                  offsetof(GxTransferRequest, count) == 14 && offsetof(GxTransferRequest, target_group) == 16 &&
                  offsetof(GxTransferRequest, target_user) == 20 && offsetof(GxTransferRequest, gx_user_id) == 26 &&
                  offsetof(GxTransferRequest, gx_password) == 34 && offsetof(GxTransferRequest, source_group) == 42 &&
                  offsetof(GxTransferRequest, source_user) == 46 && offsetof(GxTransferRequest, names) == 52,
              "GX transfer request layout");
static_assert(sizeof(GxTransferRequest) == kQvGxRequestSize, "the transport reads the same request");

// Logs on to the GX host of the record's volume (its first byte): the
// caller's logon is padded in place; on success it becomes the GX logon and
// the volume's.  186 for a volume not on a GX host.
int IDM_idm_gxsystem_setprivilege(const void* record, IdmPrivilegeId* logon);
// Copies the GX logon; 182 / 183 when its user id / password is empty.
int IDM_idm_gxsystem_getprivilege(IdmPrivilegeId* out);

// Marks the GX host of vol connected once it answers; 1, or 0 with *error
// (184 not a GX volume, 200 no host, the registry's mapped code).  Does not
// touch the last error.
int IDM_idm_gxsocket_connect(int vol, int* error);
// Closes the GX host's connection (1 also when it was not open); 0 with
// *error 184 or 200.
int IDM_idm_gxsocket_disconnect(int vol, int* error);

// A new list for the record's group and user on its GX volume.
int IDM_idm_gxmodel_lnew(const void* record);

// Copies the selected models (from the selection cursor's position on, at
// most 320: a larger selection is refused with 164 before anything is sent)
// from their GX host to the target record's group and user; `text` names
// the managed target ("HOST:DIRECTORY"), `result_file` (may be null) is
// made anew and receives a line per model.  options: three 32-bit words.
int IDM_idm_transfer_fromgx(IdmMemArray* selection, const int32_t* options, const void* target,
                            const char* text, const char* result_file);
// Copies a drawing to the GX host of the record's volume; the two arguments
// go to the transport as they are.
int IDM_idm_transfer_togx(const void* record, const char* arg1, const char* arg2);

// Builds the request of a transfer of the selection from the cursor's
// position on (the caller checked that it holds at most 320 models): the
// options, the target's group and user, the GX logon, the first model's
// group and user and every model's name.
void idm_gx_request(IdmMemArray* selection, const int32_t* options, const void* target,
                    const IdmPrivilegeId* logon, const char* group, const char* user,
                    GxTransferRequest* request);

}  // extern "C"

namespace idm {

// Wipes the GX logon (for tests).
void forget_gx_logon();

}  // namespace idm

#endif
