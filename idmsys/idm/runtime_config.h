// The data manager's run-time configuration: system, work, symbol and
// current volumes, current group and user, the client directory and
// drawing-file extension, the translator module's host and port, the
// options of the model lists and the drawing-buffer texts.
//
// IDMINI_idm_initial fills it at start-up from the two system files through
// two tables of keyword records; the setters and getters read and change it
// afterwards.  Texts are kept blank-padded to their width; text getters
// answer a NUL-terminated copy (host, port, group, user and extension cut
// at their first blank, the OS directory without its trailing blanks) that
// stays valid until the same getter is called again.
#ifndef TARVEX_IDMSYS_IDM_RUNTIME_CONFIG_H
#define TARVEX_IDMSYS_IDM_RUNTIME_CONFIG_H

#include <cstdint>

#include "idmsys/sys/system_files.h"

extern "C" {

// Widths of the text fields.
enum {
  IDMINI_GROUP_WIDTH = 4,
  IDMINI_USER_WIDTH = 6,
  IDMINI_DIR_WIDTH = 1024,
  IDMINI_EXT_WIDTH = 4,
  IDMINI_DF_WIDTH = 32,
  IDMINI_BUFFER_TEXT_SIZE = 1024,  // drawing-buffer texts: at most 1023 characters
};

// The defaults record of IDMINI_idm_system_get_defaults.
struct IdminiDefaults {
  int32_t sort, start, end, preview, short_text, date;
  int32_t mask[3];        // user id, group id, control mask
  char current_dir[1025];
  char tarvex_dir[260];   // at most 259 characters
};

// Start-up: system volume, system file 2, volume table, translator module,
// then the keywords of files 2 and 1.  1, or 0 with the data manager's error
// 188 (drive not ready, or the system volume not in the volume table) or
// 191 (no TARVEX directory).
int IDMINI_idm_initial(void);

// Stores the six list options and the 12-byte system mask; 1.
int IDMINI_idm_system_set_defaults(int sort, int start, int end, int preview, int short_text, int date,
                                   const void* mask);
// The list options, the mask, the current directory and the TARVEX
// directory of the work volume (or the system volume); 1, or 0 with error
// 189 when neither has one.
int IDMINI_idm_system_get_defaults(IdminiDefaults* out);

// Volumes (ids in the low byte).
int IDMINI_idm_cfinfo_cfssvol(int vol);
int IDMINI_idm_cfinfo_cfgsvol(void);
int IDMINI_idm_cfinfo_cfswvol(int vol);
int IDMINI_idm_cfinfo_cfgwvol(void);
int IDMINI_idm_cfinfo_cfssymvol(int vol);
int IDMINI_idm_cfinfo_cfgsymvol(void);
int IDMINI_idm_cfinfo_cfsvol(int vol);
int IDMINI_idm_cfinfo_cfgvol(void);
int IDMINI_idm_cfinfo_cfsvol_os(int vol);
int IDMINI_idm_cfinfo_cfgvol_os(void);

// Texts: setters copy at most the width and pad with blanks; 1.
int IDMINI_idm_cfinfo_cfsgrp(const char* group);
const char* IDMINI_idm_cfinfo_cfggrp(void);
int IDMINI_idm_cfinfo_cfssgp(const char* user);
const char* IDMINI_idm_cfinfo_cfgsgp(void);
int IDMINI_idm_cfinfo_cfsdir_os(const char* directory);
const char* IDMINI_idm_cfinfo_cfgdir_os(void);
int IDMINI_idm_cfinfo_cfsext_os(const char* extension);
const char* IDMINI_idm_cfinfo_cfgext_os(void);
int IDMINI_idm_cfinfo_cfsdfh(const char* host);
const char* IDMINI_idm_cfinfo_cfgdfh(void);
int IDMINI_idm_cfinfo_cfsdfp(const char* port);
const char* IDMINI_idm_cfinfo_cfgdfp(void);

// Model list options.
int IDMINI_idm_mminfo_mmssort(int value);
int IDMINI_idm_mminfo_mmgsort(void);
int IDMINI_idm_mminfo_mmsstart(int value);
int IDMINI_idm_mminfo_mmgstart(void);
int IDMINI_idm_mminfo_mmsend(int value);
int IDMINI_idm_mminfo_mmgend(void);
int IDMINI_idm_mminfo_mmsshotxt(int value);
int IDMINI_idm_mminfo_mmgshotxt(void);
int IDMINI_idm_mminfo_mmsdate(int value);
int IDMINI_idm_mminfo_mmgdate(void);
int IDMINI_idm_mminfo_mmspview(int value);
int IDMINI_idm_mminfo_mmgpview(void);
int IDMINI_idm_mminfo_mmsusrlst(int value);
int IDMINI_idm_mminfo_mmgusrlst(void);

// Drawing-buffer volume and host texts: a text of 1024 characters or more
// is refused (0, nothing stored); the getters copy the text (empty when
// none) into out (IDMINI_BUFFER_TEXT_SIZE bytes) and answer 1.
int IDMINI_idm_buffer_setdrwvol(const char* text);
int IDMINI_idm_buffer_getdrwvol(char* out);
int IDMINI_idm_buffer_setdrwhst(const char* text);
int IDMINI_idm_buffer_getdrwhst(char* out);

// Takes the translator host and port from the DFMODULE entries of system
// file 2 ("DFI_<host>,<port>", the last good one wins); 1.
int IDMINI_idm_dfmodule(void);

// Parses "v:group,user" (optionally followed by "/model"): the volume
// letter (out 2 bytes; empty unless a letter), the group (at most 4, out 5
// bytes) and the user (at most 6, out 7 bytes).  1 parsed, 0 bad form (a
// group or user that is too long included); the outputs are emptied first.
int IDMINI_idm_grpusr(const char* text, char* volume, char* group, char* user);

// Splits "host:directory" (DOS form with "\" or UNIX form with "/"): a text
// without separator is a host alone; without ":" the host is QVLOCAL; a
// last component holding "." (a file name) is dropped and the directory
// normalised.  host and directory need the text's length plus two bytes.
// 1 parsed, 0 bad form.
int IDMINI_idm_hstdir(const char* text, char* host, char* directory);

}  // extern "C"

namespace cfu {

// The keyword records: the first 5 belong to system file 1, the other 13
// to system file 2.
extern const CfuKeywordRecord kKeywordTable[18];
constexpr int kFile1Keywords = 5;
constexpr int kFile2Keywords = 13;

// Restores the configuration to its state at load (a new start-up, as in
// tests).
void reset_runtime_config();

}  // namespace cfu

#endif
