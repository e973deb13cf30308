// The location texts that operators type: "v:group,user" and
// "host:directory", and the small text tools their parsers use.  None
// touches the last error.
#ifndef TARVEX_IDMSYS_IDM_LOCATION_PARSE_H
#define TARVEX_IDMSYS_IDM_LOCATION_PARSE_H

extern "C" {

// Room of the parsers' outputs, terminator included.
enum {
  IDM_PARSE_VOLUME_SIZE = 2,
  IDM_PARSE_GROUP_SIZE = 5,
  IDM_PARSE_USER_SIZE = 7,
  IDM_PARSE_HOST_SIZE = 33,
  IDM_PARSE_DIR_SIZE = 1025,
};

// "v:group,user", every part optional: the one-letter volume, the group (at
// most 4) and the user (at most 6), emptied first.  1; 4 when a comma has
// nothing behind it; 0 for a bad form (more than one colon or comma, a
// volume part longer than one character, a part too long) or when nothing
// is given.
int idm_parse_volgrpusr(const char* text, char* volume, char* group, char* user);

// "host:C:\dir", "C:\dir" (the local host) or "host:/dir": the host (at most
// 32) and the cleaned directory (at most 1024).  1; 0 for a bad form or a
// text without a separator (then the host alone is copied).
int idm_parse_hostdir(const char* text, char* host, char* directory);

// 1-based position of the first character of the text that is in the set;
// length + 1 when there is none.
int idm_str_span(const char* text, const char* set);
// The same, 0 when there is none.
int idm_str_find_any(const char* text, const char* set);
// Copies "QVLOCAL" (8 bytes with the terminator).
void idm_local_host_name(char* host);
// 1 when the text is empty or longer than 2 characters.
int idm_vol_text_bad(const char* text);

}  // extern "C"

#endif
