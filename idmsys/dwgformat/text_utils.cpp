/*
 * Supplies small text, path, memory and file helpers. Splitting a path into directory and name
 * rests on one backslash search, and the extension functions build on dwg_path_ext. Case change
 * and the Shift-JIS state step by dwg_sjis_lead, while dwg_str_find checks the hits of
 * dwg_str_search against character boundaries with its own wider lead test. Memory and file calls
 * answer with service codes.
 */
#include "idmsys/dwgformat/text_utils.h"

#include <fcntl.h>
#include <strings.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "idmsys/dwgformat/port_files.h"
#include "idmsys/dwgformat/service_codes.h"
#include "common/sjis.h"

namespace {

// A byte that begins a two-byte character for the boundary search, which
// is wider than dwg_sjis_lead (it also takes 0x80 and 0xFD..0xFF).
bool wide_start(unsigned char b) { return (b >= 0x80 && b <= 0x9F) || b >= 0xE0; }

char* change_case(char* text, bool upper) {
  if (!text) return text;
  unsigned char* p = reinterpret_cast<unsigned char*>(text);
  while (*p) {
    if (dwg_sjis_lead(*p)) {
      // A lead byte right before the terminator ends the loop, since a step of two would pass the
      // end of the text.
      if (p[1] == '\0') break;
      p += 2;
      continue;
    }
    if (upper && *p >= 'a' && *p <= 'z') *p = static_cast<unsigned char>(*p - 32);
    else if (!upper && *p >= 'A' && *p <= 'Z') *p = static_cast<unsigned char>(*p + 32);
    ++p;
  }
  return text;
}

// Index of the last backslash from the last character down to the second,
// or -1.
long last_separator(const char* path) {
  long n = static_cast<long>(std::strlen(path));
  // The search stops at index 1, so "\A" has no separator: its directory is empty and its name is
  // the whole path.
  for (long i = n - 1; i >= 1; --i)
    if (path[i] == '\\') return i;
  return -1;
}

}  // namespace

uint32_t dwg_swap16(uint32_t value) { return ((value & 0xFF) << 8) | ((value >> 8) & 0xFF); }

uint32_t dwg_swap32(uint32_t value) {
  return (value >> 24) | ((value >> 8) & 0xFF00) | ((value << 8) & 0xFF0000) | (value << 24);
}

void dwg_swap32_inplace(void* address) {
  unsigned char* b = static_cast<unsigned char*>(address);
  std::swap(b[0], b[3]);
  std::swap(b[1], b[2]);
}

// A size of 0 still asks for one byte, so a null result means failure and not an empty request.
int dwg_mem_alloc(size_t size, void** address) {
  *address = std::calloc(1, size ? size : 1);
  return *address ? DWG_OK : DWG_ERR_NO_MEMORY;
}

int dwg_mem_grow(void** address, size_t size, size_t more) {
  // Keeps size + more from wrapping round. As in the failed realloc below, the block is freed, so
  // after a refusal the caller holds null and must not use the old address.
  if (size > SIZE_MAX - more) {
    std::free(*address);
    *address = nullptr;
    return DWG_ERR_NO_MEMORY;
  }
  if (!*address) return dwg_mem_alloc(size + more, address);
  void* grown = std::realloc(*address, size + more ? size + more : 1);
  if (!grown) {
    // The block is given up: the caller's address becomes null.
    std::free(*address);
    *address = nullptr;
    return DWG_ERR_NO_MEMORY;
  }
  *address = grown;
  return DWG_OK;
}

void dwg_mem_free(void* address) { std::free(address); }

int dwg_path_join(char* out, size_t size, const char* dir, const char* name) {
  if (!out || size == 0) return -1;
  // Done before dir is read, so out must not be the directory's own buffer.
  out[0] = '\0';
  size_t dlen = strnlen(dir, kDwgPathJoinDirMax);
  bool sep = dlen > 0 && dir[dlen - 1] == '\\';
  size_t nlen = std::strlen(name);
  size_t total = dlen + (sep ? 0 : 1) + nlen;
  // total leaves out the terminator: "C:\A" and "B" make 4 + 1 + 1 = 6 characters and need a size
  // of 7.
  if (total + 1 > size) return -1;
  std::memcpy(out, dir, dlen);
  size_t at = dlen;
  if (!sep) out[at++] = '\\';
  std::memcpy(out + at, name, nlen + 1);
  return static_cast<int>(total);
}

void dwg_path_dir(const char* path, char* out) {
  long i = last_separator(path);
  if (i < 0) {
    out[0] = '\0';
    return;
  }
  // memmove lets out be the path itself. "C:\A" gives "C:", without the root's backslash.
  std::memmove(out, path, static_cast<size_t>(i));
  out[i] = '\0';
}

const char* dwg_path_name(const char* path) {
  long i = last_separator(path);
  return i < 0 ? path : path + i + 1;
}

const char* dwg_path_ext(const char* path) {
  const char* dot = std::strrchr(path, '.');
  if (!dot || std::strchr(dot, '\\')) return nullptr;
  return dot + 1;
}

char* dwg_path_cut_ext(char* path) {
  if (const char* ext = dwg_path_ext(path)) path[ext - 1 - path] = '\0';
  return path;
}

char* dwg_path_add_ext(char* path, size_t size, const char* ext) {
  if (dwg_path_ext(path)) return path;
  size_t n = std::strlen(path), e = std::strlen(ext);
  if (n + 1 + e + 1 > size) return path;
  path[n] = '.';
  std::memcpy(path + n + 1, ext, e + 1);
  return path;
}

int dwg_file_put(const void* buffer, size_t length, const char* path) {
  // The mask belongs to the whole process, so it is put back right after the open, before the
  // result is tested.
  int old = dwg_os_umask(0);
  int fd = dwg_os_open(path, O_WRONLY | O_CREAT, 0600);
  dwg_os_umask(old);
  if (fd < 0) return dwg_errcode_get();
  const char* p = static_cast<const char*>(buffer);
  int code = DWG_OK;
  while (length > 0) {
    int piece = static_cast<int>(length < 16384 ? length : 16384);
    // A short write ends the loop and is not resumed. 40,000 bytes go out as 16,384, 16,384 and
    // 7,232.
    if (dwg_os_write(fd, p, piece) != piece) {
      code = DWG_ERR_IO;
      break;
    }
    p += piece;
    length -= static_cast<size_t>(piece);
  }
  dwg_os_close(fd);
  return code;
}

void dwg_strcpy(char* destination, const char* source) { std::strcpy(destination, source); }

char* dwg_strcpy_ret(char* destination, const char* source) {
  return std::strcpy(destination, source);
}

int dwg_stricmp(const char* a, const char* b) { return strcasecmp(a, b); }
int dwg_strcmpi(const char* a, const char* b) { return strcasecmp(a, b); }
int dwg_strnicmp(const char* a, const char* b, size_t n) { return strncasecmp(a, b, n); }

char* dwg_str_lower(char* text) { return change_case(text, false); }
char* dwg_str_upper(char* text) { return change_case(text, true); }

int dwg_sjis_lead(int byte) {
  return sys::sjis_lead(static_cast<unsigned char>(byte)) ? 1 : 0;
}

const char* dwg_str_search(const char* text, const char* pattern) {
  int i = 0, j = 0;
  while (text[i] != '\0' && pattern[j] != '\0') {
    if (pattern[j] == ',' || pattern[j] == text[i]) {
      ++j;
    } else {
      // Goes back to where this try began; the ++i below then starts the next try one byte later.
      // For "ab" in "aab" the try at 0 fails at i = 1, i returns to 0 and becomes 1, and the match
      // is found there.
      i -= j;
      j = 0;
    }
    ++i;
  }
  return pattern[j] == '\0' ? text + i - j : nullptr;
}

int dwg_str_find(const char* a, const char* b, const char** match) {
  if (!a || !b || !*a || !*b) return -1;
  if (match) *match = nullptr;
  const char* pattern = a;
  const char* text = b;
  if (std::strlen(b) < std::strlen(a)) {
    pattern = b;
    text = a;
  }
  const char* start = text;
  for (;;) {
    const char* found = dwg_str_search(start, pattern);
    if (!found) return -1;
    const char* p = start;
    while (p < found) p += wide_start(static_cast<unsigned char>(*p)) && p[1] ? 2 : 1;
    // The walk from start goes by whole characters, so it meets found only at a boundary. For "A"
    // in the bytes 83 41 41 the first hit is index 1, the walk lands on 2, and the search resumes
    // there and succeeds.
    if (p == found) {
      if (match) *match = found;
      return 0;
    }
    start = p;  // a double-byte character covers the match: go on after it
  }
}

int dwg_sjis_state(const char* text, int n) {
  if (n < 1 || static_cast<size_t>(n) > std::strlen(text)) return 0;
  int state = 0;
  for (int k = 0; k < n; ++k) {
    unsigned char b = static_cast<unsigned char>(text[k]);
    if (state == 1) {
      // A byte that cannot follow a lead byte drops the state to 0. The bytes 83 41 42 give the
      // states 1, 2, 0.
      state = b >= 0x40 && b <= 0xFC && b != 0x7F ? 2 : 0;
    } else {
      state = dwg_sjis_lead(b) ? 1 : 0;
    }
  }
  return state;
}

// Two JIS rows share one lead byte: odd rows take the lower second bytes, skipping 0x7F, and even
// rows those from 0x9F. 0x2521 becomes 0x8340 and 0x2421 becomes 0x829F.
uint32_t dwg_jis_to_sjis(uint32_t code) {
  unsigned h = (code >> 8) & 0xFF, l = code & 0xFF;
  if (h & 1) {
    l = (l + 0x1F) & 0xFF;
    if (l >= 0x7F) l = (l + 1) & 0xFF;
  } else {
    l = (l + 0x7E) & 0xFF;
  }
  h = ((h - 0x21) / 2 + 0x81) & 0xFF;
  if (h >= 0xA0) h = (h + 0x40) & 0xFF;
  return h * 256 + l;
}

uint32_t dwg_sjis_to_jis(uint32_t code) {
  unsigned h = (code >> 8) & 0xFF, l = code & 0xFF;
  // Lead bytes from 0xF0 up are not converted. Below that, 0x8340 gives 0x2521: h goes 0x13, 0x26,
  // 0x25, and l goes from 0x40 to 0x21.
  if (h >= 0xF0) return code;
  h = h < 0xA0 ? h - 0x70 : h - 0xB0;
  if (l >= 0x80) l -= 1;
  h *= 2;
  if (l >= 0x9E) l -= 0x5E;
  else h -= 1;
  l -= 0x1F;
  return (h & 0xFF) * 256 + (l & 0xFF);
}

// Three ranges: 0x41 stays, 0xB1 becomes 0x8EB1, and 0x2421 becomes 0xA421.
uint32_t dwg_code_widen(uint32_t code) {
  if (code < 0x80) return code;
  if (code <= 0xFF) return code + 0x8E00;
  return code + 0x8000;
}

uint32_t dwg_code_narrow(uint32_t code) {
  return code >= 0x8E00 ? code - 0x8E00 : code - 0x8000;
}

int dwg_fmt_false() { return 0; }
int dwg_fmt_true() { return 1; }
