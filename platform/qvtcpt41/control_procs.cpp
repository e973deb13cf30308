// Start-up, versions, server type, client id and settings of the transport.
// The server answers for its hosts; the interface version and the settings
// are the library's own.
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "common/result_codes.h"
#include "platform/envlib/envlib.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"
#include "platform/qvtcpt41/server_link.h"

namespace {

// Version of the interface.
constexpr int16_t kVersionMajor = 4;
constexpr int16_t kVersionMinor = 10;

bool common_setting(const char* name) {
  for (const char* n : {"QVSTANDALONE", "QVVOL", "QVSVPATH"})
    if (strcasecmp(name, n) == 0) return true;
  return false;
}

// The server's type and versions for the host: its code, 0 with the three
// values set.
int server_type(QvText host, int32_t values[3]) {
  qvwire::Message a;
  int code = qvaddr::ask(host, qvwire::Builder::request(qvwire::kSvType).text(host), a);
  if (code != DWG_OK) return code;
  for (size_t i = 0; i < 3; ++i) {
    if (!a.is(i, qvwire::kInt)) return DWG_ERR_SERVER;
    values[i] = a.num(i);
  }
  return DWG_OK;
}

}  // namespace

extern "C" {

int32_t _C_DLL33(void) {
  QV_ENTER("_C_DLL33");
  return DWG_OK;
}

// Starts the transport: 0 once a drawing server answers (started now when
// none did), 60 when none comes up.
int32_t _C_DLL16(void) {
  QV_ENTER("_C_DLL16");
  return qvlink::ensure_server();
}

int32_t _C_CTL01(QvText host, int32_t major, int32_t minor) {
  QV_ENTER("_C_CTL01");
  qvwire::Message a;
  return qvaddr::ask(host, qvwire::Builder::request(qvwire::kCltVer).text(host).num(major).num(minor),
                     a);
}

// Ends this process's connection to the host; the server releases what the
// connection held (open drawings, write locks).
int32_t _C_CTL03(QvText host) {
  QV_ENTER("_C_CTL03");
  qvlink::drop(host);
  return DWG_OK;
}

int32_t _C_CTL04(QvText host) {
  QV_ENTER("_C_CTL04");
  int32_t values[3];
  int code = server_type(host, values);
  return code != DWG_OK ? code : values[0];
}

int32_t _C_CTL05(QvText host, int16_t* type, int16_t* major, int16_t* minor) {
  QV_ENTER("_C_CTL05");
  if (!type || !major || !minor) return DWG_ERR_PARAM;
  int32_t values[3];
  int code = server_type(host, values);
  if (code != DWG_OK) return code;
  *type = static_cast<int16_t>(values[0]);
  *major = static_cast<int16_t>(values[1]);
  *minor = static_cast<int16_t>(values[2]);
  return DWG_OK;
}

// The system mask, kept by the server for this connection.
int32_t _C_CTL06(QvText host, int32_t word0, int32_t word1, int32_t word2) {
  QV_ENTER("_C_CTL06");
  qvwire::Message a;
  return qvaddr::ask(
      host, qvwire::Builder::request(qvwire::kIdSet).text(host).num(word0).num(word1).num(word2), a);
}

int32_t _C_CTL07(int16_t* major, int16_t* minor) {
  QV_ENTER("_C_CTL07");
  if (!major || !minor) return DWG_ERR_PARAM;
  *major = kVersionMajor;
  *minor = kVersionMinor;
  return DWG_OK;
}

int32_t _C_CTL10(QvText host, QvText id) {
  QV_ENTER("_C_CTL10");
  qvwire::Message a;
  return qvaddr::ask(host, qvwire::Builder::request(qvwire::kIdChg).text(host).text(id), a);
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
