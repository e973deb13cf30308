// Byte-order swaps, memory blocks, path splitting and joining, texts that
// may hold Shift-JIS double-byte characters, a search with a one-byte
// wildcard, and JIS / Shift-JIS code conversions.  Paths use the
// backslash as their separator.
#ifndef TARVEX_IDMSYS_DWGCLIENT_TEXT_UTILS_H
#define TARVEX_IDMSYS_DWGCLIENT_TEXT_UTILS_H

#include <cstddef>
#include <cstdint>

// Byte order.
uint32_t dwg_swap16(uint32_t value);   // the two low bytes exchanged
uint32_t dwg_swap32(uint32_t value);   // the four bytes reversed
void dwg_swap32_inplace(void* address);

// Memory; results are DwgServiceCode values (0 or 56).
int dwg_mem_alloc(size_t size, void** address);              // zero-filled
int dwg_mem_grow(void** address, size_t size, size_t more);  // new bytes not cleared
void dwg_mem_free(void* address);

// Longest directory taken by dwg_path_join.
constexpr int kDwgPathJoinDirMax = 255;

// Joins the first 255 characters of the directory, a backslash unless the
// directory already ends in one, and the file name into `out` of `size`
// bytes.  Returns the length written, or -1 (out emptied) when the result
// does not fit.
int dwg_path_join(char* out, size_t size, const char* dir, const char* name);
// The characters before the last backslash (searched from the last
// character down to the second); `out` needs room for the path.
void dwg_path_dir(const char* path, char* out);
// The character after the last backslash (searched down to the second
// character), or the whole path.
const char* dwg_path_name(const char* path);
// The character after the last "." that has no backslash after it, or null.
const char* dwg_path_ext(const char* path);
// Cuts the extension (its "." becomes the terminator); returns the path.
char* dwg_path_cut_ext(char* path);
// Appends "." and the extension when the path has none and it fits into
// `size` bytes; a path that has an extension is left as it is.
char* dwg_path_add_ext(char* path, size_t size, const char* ext);

// Writes the buffer to the path (created when missing, mode 0600 with the
// permission mask cleared, not truncated) in pieces of at most 16,384
// bytes.  A failed open gives the last service code; a short write 31.
int dwg_file_put(const void* buffer, size_t length, const char* path);

// Texts.
void dwg_strcpy(char* destination, const char* source);
char* dwg_strcpy_ret(char* destination, const char* source);
int dwg_stricmp(const char* a, const char* b);
int dwg_strcmpi(const char* a, const char* b);
int dwg_strnicmp(const char* a, const char* b, size_t n);
// In place: single-byte letters change case, double-byte characters are
// stepped over whole.
char* dwg_str_lower(char* text);
char* dwg_str_upper(char* text);
// 1 for a lead byte of a double-byte character (0x81..0x9F, 0xE0..0xFC).
int dwg_sjis_lead(int byte);
// The first place where the pattern matches; "," matches any byte.
const char* dwg_str_search(const char* text, const char* pattern);
// Finds the shorter text inside the longer one, at a character boundary:
// 0 with *match set, or -1.
int dwg_str_find(const char* a, const char* b, const char** match);
// Shift-JIS state after the first n bytes: 0 single-byte character, 1 a
// lead byte, 2 the second byte of a double-byte character.
int dwg_sjis_state(const char* text, int n);

// Character codes: first byte in bits 8-15, second in bits 0-7.
uint32_t dwg_jis_to_sjis(uint32_t code);
uint32_t dwg_sjis_to_jis(uint32_t code);
uint32_t dwg_code_widen(uint32_t code);
uint32_t dwg_code_narrow(uint32_t code);

int dwg_fmt_false();
int dwg_fmt_true();

#endif
