// Service settings of the drawing-file client.  PATH (any case) lives in
// the process environment; every other name is a registry value of the
// module "COMMON" (QVSTANDALONE, QVVOL, QVSVPATH, any case) or "QVSERVER"
// (the rest), read through envlib and written to the key
// SOFTWARE\OstrandSystems\TARVEX\<module>\V4R0M0.  Results named "code"
// are DwgServiceCode values.
#ifndef TARVEX_IDMSYS_DWGCLIENT_PORT_SETTINGS_H
#define TARVEX_IDMSYS_DWGCLIENT_PORT_SETTINGS_H

constexpr const char* kDwgProductSuite = "OstrandSystems\\TARVEX";
constexpr int kDwgModuleCommon = 1;
constexpr int kDwgModuleServer = 2;
constexpr int kDwgSourceRegistry = 1;
constexpr int kDwgSourceEnvironment = 2;
// Room for a registry key path, NUL included.
constexpr int kDwgRegPathSize = 128;

// Reads a setting into `buffer` (size + 1 bytes): at most `size`
// characters and a NUL.  Returns the number of characters written; 0 and
// an empty buffer when the setting has no value.
int dwg_os_getenv(const char* name, char* buffer, int size);
// Writes a setting (a length below 1 deletes it).  Settings whose names
// mark them as secrets (passwords and the like) are never written to the
// registry: they give 55 and nothing is stored.
int dwg_os_setenv(const char* name, const char* value, int length);
// Deletes a setting.
int dwg_os_unsetenv(const char* name);
// 2 (environment) for PATH, 1 (registry) for every other name.
int dwg_os_setting_source(const char* name);
// 1 ("COMMON") for QVSTANDALONE, QVVOL and QVSVPATH, 2 ("QVSERVER") else.
int dwg_os_setting_module(const char* name);
// True for a setting name that holds a secret.
bool dwg_os_setting_secret(const char* name);

// The registry side.  Keys are handles of envlib.
void dwg_os_regpath(int module, char* buffer);  // kDwgRegPathSize bytes
int dwg_os_regopen(int mode, int module, int* key);  // mode 1 read, 2 write
int dwg_os_regclose(int key);
int dwg_os_regquery(int key, const char* name, char* buffer, int* length);
int dwg_os_regset(int key, const char* name, const char* value, int length);

#endif
