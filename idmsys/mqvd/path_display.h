// Host directory paths in list columns: shortening a path to a column width
// (long components cut, then the middle, then the tail elided, a drive
// prefix kept) and joining a file name to a directory with the host's
// separator.  Only path volumes take part: client volumes of index kind 4 on
// hosts that are not GX hosts.  Every text here is at most 511 characters
// with its terminator in a 512-character buffer.
#ifndef TARVEX_IDMSYS_MQVD_PATH_DISPLAY_H
#define TARVEX_IDMSYS_MQVD_PATH_DISPLAY_H

extern "C" {

enum { kMqvdPathText = 512 };

// 0 when dest received the path or a shortened form; 1 when the volume is
// no path volume, the path is longer than the working texts or no form fits
// the width; dest is untouched then.
int mqvd_path_shorten(int vol, const char* path, int width, char* dest);
// Appends the separator (unless dir already ends with it) and the name to
// dir, a buffer of kMqvdPathText; 1, or 0 with dir unchanged when the volume
// is no path volume, dir is empty or the result would not fit.
int mqvd_path_join(int vol, char* dir, const char* name);

// The shortening steps.  Each writes its result into dest (kMqvdPathText)
// and answers 1, or 0 with dest untouched when the result would not fit.
// Cut: components after the first separator longer than 8 characters keep
// 8 and get "...".
int mqvd_path_cut(const char* text, char sep, char* dest);
// Middle: with 3 or more separators, up to the second separator, "...",
// then the last separator and what follows.
int mqvd_path_mid(const char* text, char sep, char* dest);
// Tail: with 2 or more separators, up to the second separator and "...".
int mqvd_path_tail(const char* text, char sep, char* dest);
// 1-based position of the first ch in text, 0 when absent.
int mqvd_path_find(const char* text, char ch);

}  // extern "C"

#endif
