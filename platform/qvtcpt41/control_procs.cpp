// Start-up, versions and settings of the transport.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/result_codes.h"
#include "platform/envlib/envlib.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"

namespace {

// Version of the interface and of the local server.
constexpr int16_t kVersionMajor = 4;
constexpr int16_t kVersionMinor = 10;
// Server type of a local service.
constexpr int16_t kServerTypeLocal = 1;

bool g_started = false;

bool common_setting(const char* name) {
  for (const char* n : {"QVSTANDALONE", "QVVOL", "QVSVPATH"})
    if (strcasecmp(name, n) == 0) return true;
  return false;
}

}  // namespace

extern "C" {

int32_t _C_DLL33(void) {
  QV_ENTER("_C_DLL33");
  g_started = false;
  return DWG_OK;
}

int32_t _C_DLL16(void) {
  QV_ENTER("_C_DLL16");
  g_started = true;
  return DWG_OK;
}

int32_t _C_CTL01(QvText host, int32_t major, int32_t minor) {
  QV_ENTER("_C_CTL01");
  return major == kVersionMajor ? DWG_OK : DWG_ERR_NO_FUNCTION;
}

int32_t _C_CTL03(QvText host) {
  QV_ENTER("_C_CTL03");
  return DWG_OK;  // a local service keeps no connection
}

int32_t _C_CTL04(QvText host) {
  QV_ENTER("_C_CTL04");
  return kServerTypeLocal;
}

int32_t _C_CTL05(QvText host, int16_t* type, int16_t* major, int16_t* minor) {
  QV_ENTER("_C_CTL05");
  if (!type || !major || !minor) return DWG_ERR_PARAM;
  *type = kServerTypeLocal;
  *major = kVersionMajor;
  *minor = kVersionMinor;
  return DWG_OK;
}

int32_t _C_CTL07(int16_t* major, int16_t* minor) {
  QV_ENTER("_C_CTL07");
  if (!major || !minor) return DWG_ERR_PARAM;
  *major = kVersionMajor;
  *minor = kVersionMinor;
  return DWG_OK;
}

int32_t _C_CTL09(int32_t mode, int32_t a, int32_t b) {
  QV_ENTER("_C_CTL09");
  return DWG_OK;  // local files need no fast-input switch
}

// Settings come from the same registry as the client's (envlib): the
// module "COMMON" for QVSTANDALONE, QVVOL and QVSVPATH, else "QVSERVER".
// An absent setting reads as an empty text.
int32_t _C_CTL13(QvText host, QvText name, int16_t size, char* buffer) {
  QV_ENTER("_C_CTL13");
  if (!name || !buffer || size < 0) return DWG_ERR_PARAM;
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  const char* value = C_regist_GetModuleKey(common_setting(name) ? "COMMON" : "QVSERVER", name);
  std::snprintf(buffer, static_cast<size_t>(size) + 1, "%.*s", static_cast<int>(size),
                value ? value : "");
  return DWG_OK;
}

}  // extern "C"
