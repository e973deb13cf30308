// The system files: KEY=VALUE text files in the directory TARVEX of the
// system volume, read once into a cache, queried by key, and applied
// through tables of keyword records.
//
//   1 TARVEX4.SYS   model list and display settings
//   2 QVFILE4.SYS   servers, connections, volumes, masks, translator
//   3 QVHC4.SYS     read on request only
//   4 to 6          TARVEX4.DEF, QVFILE4.DEF, QVHC4.DEF: default copies of
//                   1 to 3, read only when asked for by number
//
// A line is "KEY=VALUE"; "*" begins a comment; a key written with a leading
// "#" is found like the key without it; keys compare up to their first
// blank, the cached key's letters counting as upper case; two-byte
// characters are dropped from lines.
//
// The system volume is a drive: the setting QVVOL (registry module COMMON)
// when it names a usable drive, else the drive of the current directory.
// Module-wide state (cache, scan position, system volume) is for one
// thread.
#ifndef TARVEX_IDMSYS_SYS_SYSTEM_FILES_H
#define TARVEX_IDMSYS_SYS_SYSTEM_FILES_H

#include <cstdint>
#include <string>

extern "C" {

// The numbers of the system files (their defaults are 3 higher).
enum CfuSystemFile { CFU_FILE_TARVEX4 = 1, CFU_FILE_QVFILE4 = 2, CFU_FILE_QVHC4 = 3 };

enum { CFU_VALUE_FIELDS = 6, CFU_VALUE_FIELD_SIZE = 256, CFU_DEFAULT_SIZE = 80 };

// One accepted line of a system file.
struct CfuFileEntry {
  char key[12];     // at most 11 characters
  char value[256];  // at most 255 characters
  int32_t mark;     // 1 when the key began with "#"
};

// The value area handed to a keyword handler: six fields of 256 bytes.
// Without splitting, the whole value is field 0.
typedef char CfuValueArea[CFU_VALUE_FIELDS][CFU_VALUE_FIELD_SIZE];

// A keyword handler, called with call kind 1 and the value area.
typedef void (*CfuKeywordHandler)(int kind, CfuValueArea area);

// Flag words of a keyword record (index into flags).
enum CfuKeywordFlag {
  CFU_KW_REAPPLY = 0,     // takes part in CFU_init_ReInitSystemFile
  CFU_KW_UNUSED = 1,
  CFU_KW_NO_BLANKS = 2,   // remove every blank from the value
  CFU_KW_UPPER = 3,       // upper-case the value
  CFU_KW_SPLIT = 4,       // split the value into fields at commas
};

struct CfuKeywordRecord {
  char name[12];
  int32_t flags[5];
  CfuKeywordHandler handler;  // may be null
  int32_t defaults_count;     // 0 to 6
  char defaults[CFU_VALUE_FIELDS][CFU_DEFAULT_SIZE];
};

// States of the system volume.
enum CfuSvolState { CFU_SVOL_OK = 0, CFU_SVOL_NOT_READY = 1, CFU_SVOL_NO_TARVEX = 2 };

// The system volume's name (one letter, out needs 2 bytes) and its state,
// determined at the first call and kept.
int CFU_init_GetSvol(char* name);
// Sets the system volume to the drive of the text's first letter and
// determines its state as CFU_init_GetSvol does.
int CFU_init_SetSvol(const char* drive);
// Sets the system volume for reading the default files: 0 usable, 2 no
// TARVEX directory or not formatted, 3 removable drive not ready.
int CFU_init_SetSvol_Defaults(const char* drive);

// The path of system file n (1 to 6): "<volume>:\TARVEX\<file>".  0, or -1
// when the system volume is not usable or n has no file.  path needs 32
// bytes.
int CFU_init_MakePath(int n, char* path);

// Reads system file n into the cache: 0, -1 when it is cached already, -4
// when it cannot be opened.
int CFU_init_ReadFileData(int n);
// The last value of a key (empty when missing) into value (256 bytes): 0,
// or -1 when the file is not cached.
int CFU_init_QueryFileData(int n, const char* key, char* value);
// k = 0: the first value of the key; k > 0: the next one after the previous
// match.  0, -1 file not cached, -2 key missing (k = 0), -3 no further value.
int CFU_init_QueryFileData2(int n, const char* key, int k, char* value);

// Applies each record: the last value of its key (or its defaults when the
// key is missing or the file not cached) goes to its handler; 0.
int CFU_init_InitSystemFile(int n, const CfuKeywordRecord* records, int count);
// Calls the handler of every re-apply record once per line of its key, in
// file order; missing keys call nothing; 0.
int CFU_init_ReInitSystemFile(int n, const CfuKeywordRecord* records, int count);

// Free one file's cache, or every file's; 0.
int CFU_init_ResetFileData(int n);
int CFU_init_Reset(void);
// Does nothing; 0.
int CFU_init_Initial(void);

// 0 when the text is one letter followed by ":", else -1.
int CFU_init_CheckVname(const char* volume);
}  // extern "C"

namespace cfu {

// The directory TARVEX of a drive, in the system's form: "<letter>:\TARVEX".
std::string tarvex_dir(char letter);

// Applies one lookup to file n (k as CFU_init_QueryFileData2) with the
// shaping flags of a record (no blanks, upper case, split at commas); the
// shaped value goes to area.  0, -1, -2 or -3 as CFU_init_QueryFileData2.
int lookup(int n, const char* key, int k, bool no_blanks, bool upper, bool split, CfuValueArea area);

// Forgets the system volume so that the next CFU_init_GetSvol determines it
// again (a new configuration, as in tests).
void forget_system_volume();

}  // namespace cfu

#endif
