// OS paths on the client volumes of the volume table.  A client volume is a
// volume with index kind 4; its host kind 1 (UNIX hosts) uses "/", every
// other kind "\"; kinds 8 and 16 have no OS paths.
//
// Output buffers: cvthst needs n + 1 bytes; mkpath the host, the directory,
// the file name and three more.
#ifndef TARVEX_IDMSYS_IDM_VOLUME_PATHS_H
#define TARVEX_IDMSYS_IDM_VOLUME_PATHS_H

extern "C" {

// Path of a file in a directory of a client volume: with mode 1 the host
// name (up to its first blank), ":" and the directory, else the directory;
// then the separator and the file name when one is given.  0, or 1 when the
// volume is no client volume or of kind 8 or 16.
int CFU_osut_mkpath(int mode, int vol, const char* dir, const char* file, char* out);

// The host name of a client volume up to its first blank, at most n
// characters; 0, or 1 when it had to be cut or the volume is no client
// volume or of kind 8 or 16.
int CFU_osut_cvthst(int vol, int n, char* out);

// The id of the first client volume whose host name (up to its first blank,
// upper-cased) equals the text (the same way); 0 when none.
int CFU_osut_getdrv(const char* host);

}  // extern "C"

#endif
