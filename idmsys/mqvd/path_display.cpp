/*
 * Shortens host directory paths to a column width and joins file names to directories. The volume
 * decides whether a path takes part and which separator it uses. mqvd_path_shorten tries up to
 * three forms, each built from the one before: long components cut, then the middle elided, then
 * the tail. Results are built in strings of their own and reach the caller's buffer through
 * path_store, so a failed call leaves that buffer as it was.
 */
#include "idmsys/mqvd/path_display.h"

#include <cstring>
#include <string>
#include <string_view>

#include "idmsys/idm/volume_table.h"

namespace {

constexpr std::string_view kPathEllipsis = "...";
constexpr size_t kPathComponentKeep = 8;
constexpr int kPathHostUnix = 1;

// Strictly less, to leave room for the terminator: 511 characters fit, 512 do not.
bool path_fits_text(size_t length) { return length < static_cast<size_t>(kMqvdPathText); }

bool path_volume(int vol) {
  const int host = IDM_idm_vvtbl_vvtype(vol, 0);
  return IDM_idm_vvtbl_vvtype(vol, 4) == 4 && host != 8 && host != 16;
}

char path_separator(int vol) { return IDM_idm_vvtbl_vvtype(vol, 0) == kPathHostUnix ? '/' : '\\'; }

// Copies size() + 1 bytes, so the terminator goes along.
int path_store(const std::string& result, char* dest) {
  if (!path_fits_text(result.size())) return 0;
  std::memcpy(dest, result.c_str(), result.size() + 1);
  return 1;
}

// Positions of the separators in the text, first, second and last.
struct PathSeps {
  size_t count = 0;
  size_t second = std::string_view::npos;
  size_t last = std::string_view::npos;
};

// With fewer than two separators second stays npos, so callers test count before using it as a
// position.
PathSeps path_seps(std::string_view text, char sep) {
  PathSeps s;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != sep) continue;
    if (++s.count == 2) s.second = i;
    s.last = i;
  }
  return s;
}

// What stands before the first separator is kept whole; later components are cut on their own.
// With '/', "/users/longdirectory/x" becomes "/users/longdire.../x". A component of 9 characters
// turns into 11, so the result can be longer than the text and its size must be checked again.
std::string path_cut_text(std::string_view text, char sep) {
  std::string out;
  out.reserve(text.size() + kPathEllipsis.size());
  size_t start = 0;
  const size_t first = text.find(sep);
  if (first != std::string_view::npos) {
    out.append(text.substr(0, first + 1));
    start = first + 1;
  }
  while (true) {
    size_t end = text.find(sep, start);
    // After a trailing separator start equals the text's size; substr then gives an empty
    // component, and the separator is kept.
    const std::string_view component = text.substr(start, end == std::string_view::npos ? end : end - start);
    if (component.size() > kPathComponentKeep) {
      out.append(component.substr(0, kPathComponentKeep));
      out.append(kPathEllipsis);
    } else {
      out.append(component);
    }
    if (end == std::string_view::npos) break;
    out.push_back(sep);
    start = end + 1;
  }
  return out;
}

std::string path_mid_text(std::string_view text, char sep) {
  const PathSeps s = path_seps(text, sep);
  // With two separators the second is also the last, and nothing lies between them to leave out.
  // "/usr/local/share/doc" has four and becomes "/usr/.../doc".
  if (s.count < 3) return std::string(text);
  std::string out(text.substr(0, s.second + 1));
  out.append(kPathEllipsis);
  out.append(text.substr(s.last));
  return out;
}

// Also works on the output of path_mid_text, whose first two separators are unchanged:
// "/usr/.../doc" becomes "/usr/...".
std::string path_tail_text(std::string_view text, char sep) {
  const PathSeps s = path_seps(text, sep);
  if (s.count < 2) return std::string(text);
  std::string out(text.substr(0, s.second + 1));
  out.append(kPathEllipsis);
  return out;
}

}  // namespace

extern "C" {

int mqvd_path_cut(const char* text, char sep, char* dest) {
  if (text == nullptr || dest == nullptr) return 0;
  return path_store(path_cut_text(text, sep), dest);
}

int mqvd_path_mid(const char* text, char sep, char* dest) {
  if (text == nullptr || dest == nullptr) return 0;
  return path_store(path_mid_text(text, sep), dest);
}

int mqvd_path_tail(const char* text, char sep, char* dest) {
  if (text == nullptr || dest == nullptr) return 0;
  return path_store(path_tail_text(text, sep), dest);
}

int mqvd_path_find(const char* text, char ch) {
  if (text == nullptr) return 0;
  const char* at = std::strchr(text, ch);
  // strchr finds the terminator when asked for '\0', so that case is answered as absent.
  return at == nullptr || ch == '\0' ? 0 : static_cast<int>(at - text) + 1;
}

// For "c:\projects\gearbox\housing" (27 characters) and width 23, the prefix "c:" is set aside and
// 21 characters remain for the rest. Cutting changes nothing, and the middle form
// "\projects\...\housing" has exactly 21, so it is used. At width 20 the room is 18, and the tail
// form gives "c:\projects\...".
int mqvd_path_shorten(int vol, const char* path, int width, char* dest) {
  if (path == nullptr || dest == nullptr || !path_volume(vol)) return 1;
  // Bounded, so a path without a terminator is read for 512 characters at most and then refused.
  const std::string_view whole(path, strnlen(path, kMqvdPathText));
  if (!path_fits_text(whole.size())) return 1;
  const char sep = path_separator(vol);
  if (static_cast<long>(whole.size()) < width) return path_store(std::string(whole), dest) ? 0 : 1;

  const bool unix_host = sep == '/';
  std::string_view prefix;
  std::string_view rest = whole;
  if (!unix_host) {
    const size_t colon = whole.find(':');
    if (colon != std::string_view::npos) {
      prefix = whole.substr(0, colon + 1);
      rest = whole.substr(colon + 1);
    }
  }
  // The 2 is the space of a drive prefix such as "c:"; it is taken off even when the path has no
  // colon.
  const long room = unix_host ? width : static_cast<long>(width) - 2;
  const auto fits = [&](const std::string& s) {
    return static_cast<long>(s.size()) <= room && path_fits_text(s.size());
  };
  std::string step = path_cut_text(rest, sep);
  if (!path_fits_text(step.size())) return 1;
  if (!fits(step)) {
    step = path_mid_text(step, sep);
    if (!fits(step)) step = path_tail_text(step, sep);
  }
  if (!fits(step)) return 1;
  std::string out(prefix);
  out.append(step);
  return path_store(out, dest) ? 0 : 1;
}

int mqvd_path_join(int vol, char* dir, const char* name) {
  if (dir == nullptr || name == nullptr || !path_volume(vol)) return 0;
  const size_t length = strnlen(dir, kMqvdPathText);
  // Refusing an empty directory also keeps out.back() below valid.
  if (length == 0 || !path_fits_text(length)) return 0;
  const char sep = path_separator(vol);
  std::string out(dir, length);
  if (out.back() != sep) out.push_back(sep);
  out.append(name);
  return path_store(out, dir);
}

}  // extern "C"
