// The file selection: an operating-system file picked for opening or
// saving through the toolkit's file dialog, handed back as a directory and
// a file name.
#ifndef TARVEX_IDMSYS_MQVD_FILE_SELECTION_H
#define TARVEX_IDMSYS_MQVD_FILE_SELECTION_H

// Sizes of the caller's buffers: the system's path limit with its
// terminator.
enum {
  kMqvdFileDirSize = 260,
  kMqvdFileNameSize = 260,
};

extern "C" {

// Runs the file dialog titled "File Selection" over the top window of the
// parent stack: mode 1 opens an existing file, any other mode asks for a
// file to save.  directory (kMqvdFileDirSize bytes) holds the starting
// directory and receives the chosen one (a bare drive "C:" as "C:\"); name
// (kMqvdFileNameSize bytes) holds the proposed file name and receives the
// chosen one.  The chosen path is split at its last backslash; a path
// without one is a file name alone and leaves the directory as it was.
// 1 when a file was chosen (both buffers unchanged when the dialog gave no
// path back); 0 with both buffers unchanged after a cancel, a failing
// dialog, or a directory or name that does not fit its buffer.
int MQVD_mqvd_filesel(int mode, char* directory, char* name);

}  // extern "C"

#endif
