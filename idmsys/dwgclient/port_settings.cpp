/*
 * Reads, stores and deletes named settings, choosing the store from the name: PATH goes to the
 * process environment, everything else to a registry module. Reads ask envlib for the module's
 * value directly, while writes open the module's key, change one value and close the key again.
 * Deleting is a write with a length below 1, so both share one route. Names that carry a secret
 * mark can be deleted but not stored.
 */
#include "idmsys/dwgclient/port_settings.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "idmsys/dwgformat/service_codes.h"
#include "idmsys/dwgformat/text_utils.h"
#include "platform/envlib/envlib.h"

namespace {

// Matched without regard to case, so "qvvol" also selects COMMON. Adding a name here moves both
// its reads and its writes to the other module.
constexpr const char* kCommonNames[] = {"QVSTANDALONE", "QVVOL", "QVSVPATH"};

// Parts of setting names that mark a secret.
constexpr const char* kSecretMarks[] = {"PASSWORD", "PASSWD", "PWD", "SECRET"};

bool is_path(const char* name) { return dwg_stricmp(name, "PATH") == 0; }

const char* module_text(int module) {
  return module == kDwgModuleCommon ? "COMMON" : "QVSERVER";
}

// Only refused access keeps a code of its own; any other failure, a value not found included,
// becomes DWG_ERR_IO.
int registry_code(int env_result) {
  return env_result == ENV_REG_ACCESS ? DWG_ERR_ACCESS : DWG_ERR_IO;
}

// Opens the module's key for writing, stores or deletes the value, closes
// the key: the code of the first step that fails, else 0.
int write_registry(const char* name, const char* value, int length) {
  int key = 0;
  int code = dwg_os_regopen(2, dwg_os_setting_module(name), &key);
  if (code != DWG_OK) return code;
  code = dwg_os_regset(key, name, value, length);
  // The key is closed even when the set failed, so the handle isn't leaked; the set's code then
  // wins over the close's.
  int closed = dwg_os_regclose(key);
  return code != DWG_OK ? code : closed;
}

}  // namespace

int dwg_os_setting_source(const char* name) {
  return is_path(name) ? kDwgSourceEnvironment : kDwgSourceRegistry;
}

int dwg_os_setting_module(const char* name) {
  for (const char* common : kCommonNames)
    if (dwg_stricmp(name, common) == 0) return kDwgModuleCommon;
  return kDwgModuleServer;
}

bool dwg_os_setting_secret(const char* name) {
  // Works on an uppercased copy because the marks are uppercase and may sit anywhere: "MyPwdFile"
  // becomes "MYPWDFILE", which contains "PWD". `name` must not be null.
  std::string upper(name);
  dwg_str_upper(upper.data());
  for (const char* mark : kSecretMarks)
    if (upper.find(mark) != std::string::npos) return true;
  return false;
}

int dwg_os_getenv(const char* name, char* buffer, int size) {
  if (!buffer) return 0;
  buffer[0] = '\0';
  if (!name || size < 0) return 0;
  const char* value;
  if (is_path(name)) {
    value = std::getenv("PATH");
  } else {
    // Selects the product suite before the lookup, which itself passes just the module and the
    // value name.
    C_regist_SetupSuite(kDwgProductSuite);
    value = C_regist_GetModuleKey(module_text(dwg_os_setting_module(name)), name);
  }
  if (!value) return 0;
  // With size 4 and "ABCDEF", the precision cuts the text to "ABCD" and the fifth byte takes the
  // NUL; the result is 4.
  int n = std::snprintf(buffer, static_cast<size_t>(size) + 1, "%.*s", size, value);
  return n < 0 ? 0 : (n > size ? size : n);
}

int dwg_os_setenv(const char* name, const char* value, int length) {
  if (!name || !value) return DWG_ERR_PARAM;
  if (is_path(name)) return setenv("PATH", value, 1) == 0 ? DWG_OK : DWG_ERR_IO;
  // The length test lets a deletion through, so a secret already in the registry can still be
  // removed.
  if (length >= 1 && dwg_os_setting_secret(name)) return DWG_ERR_PARAM;
  return write_registry(name, value, length);
}

int dwg_os_unsetenv(const char* name) {
  if (!name) return DWG_ERR_PARAM;
  if (is_path(name)) return unsetenv("PATH") == 0 ? DWG_OK : DWG_ERR_IO;
  // "Dummy" is never stored: it gets past no null check here, and length 0 makes dwg_os_regset
  // delete the value.
  return write_registry(name, "Dummy", 0);
}

void dwg_os_regpath(int module, char* buffer) {
  std::snprintf(buffer, kDwgRegPathSize, "%s\\%s\\%s\\V%1.1dR%cM%c", "SOFTWARE", kDwgProductSuite,
                module_text(module), 4, '0', '0');
}

// `*key` is 0 after every failure. Modes 1 and 2 become envlib's flags 0 and 1, and the caller
// must close the key it gets.
int dwg_os_regopen(int mode, int module, int* key) {
  *key = 0;
  if (mode != 1 && mode != 2) return DWG_ERR_IO;
  char path[kDwgRegPathSize];
  dwg_os_regpath(module, path);
  int handle = 0;
  int rc = C_regist_OpenKey(path, mode == 2 ? 1 : 0, &handle);
  if (rc != ENV_REG_OK) return registry_code(rc);
  *key = handle;
  return DWG_OK;
}

int dwg_os_regclose(int key) {
  return C_regist_CloseKey(key) == ENV_REG_OK ? DWG_OK : DWG_ERR_IO;
}

int dwg_os_regquery(int key, const char* name, char* buffer, int* length) {
  int rc = C_regist_QueryValue(key, name, buffer, length);
  return rc == ENV_REG_OK ? DWG_OK : registry_code(rc);
}

int dwg_os_regset(int key, const char* name, const char* value, int length) {
  if (length < 1) {
    int rc = C_regist_DeleteValue(key, name);
    // Deleting a value that isn't there counts as success, so an unset can be repeated.
    return rc == ENV_REG_OK || rc == ENV_REG_NOT_FOUND ? DWG_OK : DWG_ERR_IO;
  }
  return C_regist_SetValue(key, name, value, length) == ENV_REG_OK ? DWG_OK : DWG_ERR_IO;
}
