// The drawing manager's checks of library drawing names and paths: a name
// or a name pattern for a volume and group, the full pattern built from a
// library id, the name patterns kept for the library list, and a
// workstation path split into drive and directory.
#ifndef TARVEX_PLATFORM_COREUTIL_LIBRARY_NAMES_H
#define TARVEX_PLATFORM_COREUTIL_LIBRARY_NAMES_H

#include <cstdint>
#include <string>

extern "C" {

// A drawing or file name of length characters for the volume and group:
// 0 when it is 1 to 27 characters of letters, digits and "_-.$#", else
// 2005 (a name the data manager does not take).
int32_t C_flut_chkpnfn(int32_t volume, const char* group, const char* name, int32_t length);
// A name pattern: 0 with the pattern (up to 20 characters and a NUL; room
// for 21 bytes) when the name holds a "*" and otherwise what
// C_flut_chkpnfn takes (also "?"), else 1.
int32_t C_flut_wildck(int32_t volume, const char* group, const char* name, char* pattern);
// The full pattern of a library id (40 characters, fixed form): the
// pattern blank-padded over the id's first 20 characters, the rest of the
// id kept; out has room for 41 bytes.  0, or 1 for a pattern longer than
// 20 characters.
int32_t C_flut_pnfnlex(int32_t volume, const char* group, const char* id, const char* pattern, char* out);
// Keeps a name pattern for a list slot (slot 6: the library list), in the
// data-manager and the workstation form.  0, or 1 for a slot outside 1 to
// 16.
int32_t C_flut_drwwld(int32_t slot, const char* pattern);
int32_t C_flut_drwwld_os(int32_t slot, const char* pattern);
// Splits a workstation path "DRIVE:\dir\..." into the drive (the word
// before the first ":", up to 63 characters; room for 64 bytes) and the
// directory (room for 256 bytes).  0, or 1 when the path has no drive or
// its directory is longer than 255 characters.
int32_t C_flut_pathck_os(const char* path, char* drive, char* directory);

}  // extern "C"

namespace coreutil_host {
// The name pattern kept for a slot (form 0 data-manager, 1 workstation);
// empty when none was kept.
std::string name_pattern(int form, int32_t slot);
}  // namespace coreutil_host

#endif
