// Model names and OS paths.  On drawing servers a model name is a field of
// 20 characters padded with blanks; on client volumes the same model is an
// OS file with an extension.  These calls convert between the two, check
// names, and tidy and shorten host and directory texts (DOS form with "\",
// UNIX form with "/").  Paths on the client volumes of the volume table are
// built in idmsys/idm/volume_paths.h.
//
// Output buffers: addext and cvname need the input's length plus the
// extension plus one; delext at least 21 bytes and the input's length plus
// one; clndir the input's length plus two; cvtdir n + 1.
#ifndef TARVEX_IDMSYS_SYS_PATH_UTILS_H
#define TARVEX_IDMSYS_SYS_PATH_UTILS_H

#include <cstddef>
#include <string>

extern "C" {

constexpr int kModelNameLength = 20;

// out = the name without trailing blanks, then the extension (with its
// dot), letters upper-cased; 0.
int CFU_osut_addext(const char* name, const char* ext, char* out);

// out = the file name without the extension when its last "." starts
// exactly that extension and lies within the last four characters, padded
// with blanks to 20 characters, letters upper-cased; 0.
int CFU_osut_delext(const char* file, const char* ext, char* out);

// 0 when the model name is valid, 1 when not.
int CFU_osut_ckname(const char* name);

// out = the name with every blank before the trailing blanks turned into
// "_"; 0.
int CFU_osut_cvname(const char* name, char* out);

// out = the host text up to its first blank; 0.
int CFU_osut_clnhost(const char* host, char* out);

// Normalises a directory: DOS form (one ":" and "\") or UNIX form ("/"),
// runs of separators collapsed, a trailing separator dropped when there are
// two or more; "C:" becomes "C:\".  0, or 1 for a bad form (out empty).
int CFU_osut_clndir(const char* dir, char* out);

// Shortens a directory for display to at most n characters; form 1 DOS,
// 2 UNIX.  0, or 1 for a bad form or when nothing fits.
int CFU_osut_cvtdir(int form, const char* dir, int n, char* out);

}  // extern "C"

namespace cfu {

// A host text up to its first blank (the host name without the extra text
// that may follow it).
std::string host_word(const char* host);

}  // namespace cfu

#endif
