/*
 * Examines a drawing's destination before it is written and maps service failures to data-manager
 * codes. The presence check must run first, because it fills the existence flag and read status
 * that the limit and mode checks rely on.
 */
#include "idmsys/idm/target_checks.h"

#include <cstring>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/model_walk.h"
#include "idmsys/idm/service_error_map.h"

namespace idm {

int target_presence(TargetModel& t) {
  char attr[64] = {}, status[4] = {};
  int rc = C_dwg_attr(t.host, t.dir, t.group, t.user, t.name, 1, attr, status);
  t.exists = rc == 0;
  t.no_directory = false;
  t.status = t.exists ? status_of(status) : 0;
  if (rc == 0) return 0;
  int code = idm_svcerr(rc);
  // These two codes mean the model is absent, which is an answer and not a failure.
  if (code != IDM_GRPUSR_NO_EXIST && code != IDM_DWG_NO_EXIST) return code;
  t.no_directory = code == IDM_GRPUSR_NO_EXIST;
  return 0;
}

int target_make_directory(const TargetModel& t) {
  int rc = C_dwg_mkdir(t.host, t.dir, t.group, t.user);
  return rc != 0 ? idm_svcerr(rc) : 0;
}

int target_count(const TargetModel& t) {
  int counts[2] = {0, 0};
  int rc = C_dwg_dwgcnt(t.host, t.dir, t.group, t.user, counts);
  if (rc != 0 && rc != 2) return idm_svcerr(rc);
  // With 50 models and a limit of 50, a new model makes 51 and is refused, while replacing an
  // existing one passes.
  if (rc == 2) counts[0] = 0;
  // The transport gives a negative limit when there is none.
  return counts[1] > 0 && !t.exists && counts[0] + 1 > counts[1] ? IDM_MODEL_LIMIT : 0;
}

int target_mode(const TargetModel& t, int mode) {
  if (!t.exists) return 0;
  if (mode == 1) return IDM_FAILED_EXISTS;
  if (mode != 2) return 0;
  switch (t.status) {
    case 2: return IDM_FAILED_PW;
    case 3: return IDM_FAILED_RO;
    case 4: return IDM_FAILED_LK;
    default: return 0;
  }
}

void target_attribute_text(unsigned char flags[4], char text[11]) {
  for (int i = 0; i < 4; ++i) {
    unsigned char c = flags[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))) flags[i] = ' ';
    text[i] = static_cast<char>(flags[i]);
  }
  // Seven bytes include the NUL, filling all 11.
  std::memcpy(text + 4, "......", 7);
}

}  // namespace idm
