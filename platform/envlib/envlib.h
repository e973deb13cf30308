// envlib: the CAD system's configuration library, as the modules see it.
//
// Registry values live in one plain settings file named by the environment
// variable TARVEX_REGISTRY.  The file is a list of keys, each a section whose
// name is the key's path below the machine root, followed by its values:
//
//   [SOFTWARE\OstrandSystems\TARVEX\COMMON\V4R0M0]
//   QVSVPATH=/opt/tarvex/lib
//
// Key paths and value names are compared without regard to case; blanks
// around a name and before a value are not part of them.  Lines
// starting with ";" or "#" are comments; lines end with LF or CR LF.
//
// Reading: a value of the product suite is found under
//   SOFTWARE\<suite>\<module>\<version key>   (C_regist_GetModuleKey)
//   SOFTWARE\<suite>\<version key>            (C_regist_GetKey)
// where the suite is the one selected with C_regist_SetupSuite (default
// "OstrandSystems\TARVEX") and the version key is "V4R0M0".  Every value
// can be overridden from the environment: a variable of the value's name
// in upper case (QVSVPATH, QVSTANDALONE ...), when set, wins over the file.
// The file is read anew at every call; nothing is cached.
//
// Writing: the key calls below open a key by its path, query, set and
// delete values and close it again.  Every change rewrites the whole file
// through a temporary file in the same directory, created readable and
// writable by its owner only, and swapped in by a rename.  envlib never
// prints or logs a value.
#ifndef TARVEX_PLATFORM_ENVLIB_ENVLIB_H
#define TARVEX_PLATFORM_ENVLIB_ENVLIB_H

extern "C" {

// Name of the environment variable that names the settings file.
#define ENVLIB_REGISTRY_VAR "TARVEX_REGISTRY"

// Selects the product suite whose values the readers below look up.
// Returns 0 (1 for a null or over-long suite text, which leaves the
// selection unchanged).
int C_regist_SetupSuite(const char* suite);

// The text of the value `name` of `module` in the selected suite, or null
// when there is none.  The text stays valid until the next call of envlib
// on the same thread.
const char* C_regist_GetModuleKey(const char* module, const char* name);

// The text of the value `name` at the suite's own key, or null.
const char* C_regist_GetKey(const char* name);

// Results of the key calls.
enum EnvRegResult : int {
  ENV_REG_OK = 0,
  ENV_REG_NOT_FOUND = 1,   // no such key or value
  ENV_REG_ACCESS = 2,      // the settings file may not be read or written
  ENV_REG_FAILED = 3,      // anything else (no settings file configured,
                           // bad argument, input/output error)
};

// Opens the key at `path` (backslashes between its parts, below the
// machine root).  With `create` non-zero a missing key is created.  Sets
// *key to a handle (non-zero) on success.
int C_regist_OpenKey(const char* path, int create, int* key);
// Closes a key handle.
int C_regist_CloseKey(int key);
// Reads a text value: `size` bytes of buffer in, the value's length
// (without its NUL) out.  A value that does not fit gives ENV_REG_FAILED.
int C_regist_QueryValue(int key, const char* name, char* buffer, int* size);
// Writes a text value of `length` bytes.  A value holding a line end
// cannot be kept in the file and gives ENV_REG_FAILED.
int C_regist_SetValue(int key, const char* name, const char* value, int length);
// Deletes a value; ENV_REG_NOT_FOUND when there was none.
int C_regist_DeleteValue(int key, const char* name);

}  // extern "C"

#endif
