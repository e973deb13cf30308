// Libraries loaded by name at run time, and the library error that goes with
// them (separate from the file error of SYS_file_error).
//
// A library name is looked for in this order:
//   1. a name ending in ".dll" (any case) loses that ending;
//   2. a last component without a "." becomes "lib<name>.so" (in the same
//      directory when the name has one), found through the loader's search
//      path (LD_LIBRARY_PATH, the run path of the loading object);
//   3. the name as given (with the ".dll" already dropped);
//   4. for a name without a directory, the names of 2 and 3 in the
//      directory of this library (where the build puts every library).
// So "WXLP410", "WXLP410.DLL" and "libWXLP410.so" load the same library;
// the letters keep their case.
#ifndef TARVEX_IDMSYS_SYS_LIBRARY_H
#define TARVEX_IDMSYS_SYS_LIBRARY_H

extern "C" {

// Library errors, read with SYS_mem_error.
enum SysLibraryError : int {
  SYS_LIB_OK = 0,
  SYS_LIB_NOT_LOADED = -1,   // not loaded, for any other reason
  SYS_LIB_NO_PROC = -2,      // procedure not found
  SYS_LIB_NO_MEMORY = -3,    // not enough memory
  SYS_LIB_SHARING = -4,      // sharing violation
};

// Loads a library by name: its module handle, or null with the library
// error set.  Success sets the error to 0.
void* SYS_mem_load(const char* name);

// The address of a procedure of a loaded library, or null with the library
// error -2 (also for a null handle or name).  Success leaves the error alone.
void* SYS_mem_symfind(void* module, const char* name);

// Unloads a library: non-zero when it was unloaded, 0 when the handle was
// null or unloading failed.
int SYS_mem_unload(void* module);

// The library error of the last load or procedure look-up.
int SYS_mem_error(void);

}  // extern "C"

#endif
