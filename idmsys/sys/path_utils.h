// Model names and OS paths.  On drawing servers a model name is a field of
// 20 characters padded with blanks; on client volumes the same model is an
// OS file with an extension.  These calls convert between the two, check
// names, build paths on client volumes (DOS form with "\", UNIX form with
// "/"), tidy and shorten directory texts, and find client volumes by host.
//
// A client volume is a volume of the volume table with index kind 4; its
// host kind 1 (UNIX hosts) uses "/", every other kind "\"; kinds 8 and 16
// have no OS paths.
//
// Output buffers: addext and cvname need the input's length plus the
// extension plus one; delext at least 21 bytes and the input's length plus
// one; clndir the input's length plus two; cvthst and cvtdir n + 1; mkpath
// the host, the directory, the file name and three more.
#ifndef TARVEX_IDMSYS_SYS_PATH_UTILS_H
#define TARVEX_IDMSYS_SYS_PATH_UTILS_H

#include <cstddef>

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

// Path of a file in a directory of a client volume: with mode 1 the host
// name (up to its first blank), ":" and the directory, else the directory;
// then the separator and the file name when one is given.  0, or 1 when the
// volume is no client volume or of kind 8 or 16.
int CFU_osut_mkpath(int mode, int vol, const char* dir, const char* file, char* out);

// The host name of a client volume up to its first blank, at most n
// characters; 0, or 1 when it had to be cut or the volume is no client
// volume or of kind 8 or 16.
int CFU_osut_cvthst(int vol, int n, char* out);

// out = the host text up to its first blank; 0.
int CFU_osut_clnhost(const char* host, char* out);

// The id of the first client volume whose host name (up to its first blank,
// upper-cased) equals the text (the same way); 0 when none.
int CFU_osut_getdrv(const char* host);

// Normalises a directory: DOS form (one ":" and "\") or UNIX form ("/"),
// runs of separators collapsed, a trailing separator dropped when there are
// two or more; "C:" becomes "C:\".  0, or 1 for a bad form (out empty).
int CFU_osut_clndir(const char* dir, char* out);

// Shortens a directory for display to at most n characters; form 1 DOS,
// 2 UNIX.  0, or 1 for a bad form or when nothing fits.
int CFU_osut_cvtdir(int form, const char* dir, int n, char* out);

// The size that a drawing held in memory has when unpacked (its own length
// when it is not packed), and the packed kinds it holds; the drawing
// format's code (0 done).
int cfu_dwg_unpack_mem_size(const void* data, int length, int* size, int* kinds);

// Unpacks a drawing held in memory into a new block (a copy when it is not
// packed) that the caller frees with free(); the drawing format's code.
int cfu_dwg_unpack_mem(const void* data, int length, int mode, void** block, int* block_length);

}  // extern "C"

#endif
