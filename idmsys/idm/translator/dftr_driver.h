// The translator driver: hands managed drawings to the outside translator
// program and takes drawings back from it.  It asks the translator for its
// defaults, writes a batch parameter file naming the options and the
// drawings, drives the start, interchange and end steps of the multi-step
// exchange, and lists the drawings of a transfer file.
//
// The driver keeps its own last error, apart from the data manager's; every
// export except the transfer list clears it first.  Exports give 1 on
// success and 0 on failure.
#ifndef TARVEX_IDMSYS_IDM_TRANSLATOR_DFTR_DRIVER_H
#define TARVEX_IDMSYS_IDM_TRANSLATOR_DFTR_DRIVER_H

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/idm/search_criteria.h"
#include "idmsys/idm/volume_table.h"

extern "C" {

enum KvtrDftrError : int {
  KVTR_OK = 0,
  KVTR_NO_MEMORY = 140,       // the list buffer cannot be grown
  KVTR_NO_LOGON = 180,        // no current logon, or the privilege volume text incomplete
  KVTR_NOT_AVAILABLE = 500,   // program missing, socket library not loaded, translator code 10
  KVTR_START_REFUSED = 501,   // code 20 at the start of a translation
  KVTR_BAD_REQUEST = 502,     // translator code 1
  KVTR_BAD_VERSION = 503,     // a version other than 4100
  KVTR_LIST_FAILED = 510,     // list answered 1, 10 or 20; no drawing of the selection in the transfer file
  KVTR_BAD_DIRECTION = 511,   // direction not 1 to 4
  KVTR_CODE_90 = 512,
  KVTR_LIST_31 = 513,
  KVTR_COMMUNICATION = 520,   // code 60, or another failing code for version or defaults
  KVTR_DEFAULTS_30 = 532,
  KVTR_BATCH_FILE = 533,      // batch file not created, or a text that would add lines of its own
  KVTR_LIST_80 = 534,
};

enum { KVTR_VERSION = 4100, KVTR_POSITIONS = 299, KVTR_LIST_ROOM = 300 };

// The translation parameters shared with the caller.
struct KvtrParams {
  int32_t direction;  // 1 automatic QV to GX, 2 QV to GX, 3 automatic GX to QV, 4 GX to QV
  IdmVolId volume;    // volume receiving drawings (GX to QV)
  char group[5];
  char user[7];
  char transfer_file[256];
  char message_file[256];
  // QV to GX: code, full disk, GX precision, overlay, duplicate drawing,
  // conversion type.
  int32_t qvgx_code, qvgx_full_disk, qvgx_precision, qvgx_overlay, qvgx_duplicate, qvgx_conversion;
  char gx_info[2][9];
  // GX to QV: code, full disk, QV precision, unit, ignore, overlay,
  // duplicate drawing, conversion type.
  int32_t gxqv_code, gxqv_full_disk, gxqv_precision, gxqv_unit, gxqv_ignore, gxqv_overlay, gxqv_duplicate,
      gxqv_conversion;
  int32_t positions[KVTR_POSITIONS];  // 1-based places in the transfer file, ended by 0
  char texts[5][12];
};

// The defaults block that leads the first parameter block of the translator.
struct KvtrDefaults {
  int32_t code, full_disk, overlay, duplicate, gx_precision, conversion, qv_precision, unit, ignore;
  char transfer_file[256];
  char message_file[256];
  char work_directory[256];
  char texts[5][12];
};
static_assert(sizeof(KvtrDefaults) == 864, "the defaults block is 864 bytes");
static_assert(offsetof(KvtrDefaults, transfer_file) == 36 && offsetof(KvtrDefaults, message_file) == 292 &&
                  offsetof(KvtrDefaults, work_directory) == 548 && offsetof(KvtrDefaults, texts) == 804,
              "defaults block offsets");

int DFTR_dftr_dftrerr_get_error(int* code);
int DFTR_dftr_kvtrif_kvtr_check(void);
int DFTR_dftr_kvtrif_version_check(void);
int DFTR_dftr_kvtrif_get_defaults(KvtrParams* params);
int DFTR_dftr_kvtrif_get_trfilename(char* out);
int DFTR_dftr_kvtrif_get_workpath(char* out);
// Selection: a buffer of model records of type 1 or 2.
int DFTR_dftr_kvtr_execute(IdmMem* selection, KvtrParams* params);
int DFTR_dftr_transfer_list(const char* file, IdmSearchCriteria* criteria, IdmMem* out);
int DFTR_dftr_kvtr_free_dll(void);
int DFTR_dftr_kvtr_terminate(void);

// The translator host and port of the configuration (33-byte buffers, left
// as they are when not configured); 1.
int idmini_get_dfhost(char* host, char* port, int* error);

}  // extern "C"

namespace dftr {

// The batch file name in the work directory: "DFWK" and the first free
// number 0000 to 9999 with the extension, created exclusively so that no
// planted file or link is used; "KVTRPARM.BCH" when the directory does not
// exist or no number is free.
std::string make_batch_name(const std::string& work_directory, const char* extension);

// The defaults as the translator sends them: leading a parameter block of
// DFIF_PARAM_BLOCK bytes, the rest zero.
inline std::string defaults_block(const KvtrDefaults& d) {
  std::string block(DFIF_PARAM_BLOCK, '\0');
  std::memcpy(block.data(), &d, sizeof d);
  return block;
}

// Forgets the kept names and the last error (for the tests).
void reset_for_tests();

}  // namespace dftr

#endif
