// Model queue files over the line-file layer.
#include "idmsys/sys/queue_file.h"

#include <sys/statvfs.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>

#include "common/drive_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_clock.h"

// Writing uses only file; the other fields belong to the reading side and carry its state from one
// QUE_que_GetQueue call to the next.
struct QueHandle {
  int file = 0;           // the line file
  // Set by the first entry read; an entry of the other style after that is a format error.
  int style = 0;          // 0 not yet known, 1 column lines, 2 keyword lines
  bool at_end = false;    // the line file has no more lines
  bool failed = false;    // a format error was met: every later read is refused
  bool given_back = false;
  std::string held;       // the line given back for the next entry
};

namespace {

constexpr int kOpenAttempts = 20;
constexpr int64_t kRetryMs = 500;
constexpr double kMinFreeKb = 512.0;
// The longest line that a line file keeps; every line this module writes
// fits (a file entry takes at most 416 characters).
constexpr size_t kLineMax = 1023;
// The last colon tested is at index 37, so a shorter line must be refused before the fixed
// positions are read.
constexpr size_t kColumnLineMin = 38;
// Turns degrees into radians and reverses the sign: 90 in the file becomes about -1.5708 in w7,
// and kStoredToDeg turns that back into 90.
constexpr double kDegToStored = -0.0174532925199433;
constexpr double kStoredToDeg = -57.29577951308232;

constexpr std::string_view kModelKey = "QV_MODEL";
constexpr std::string_view kFileKey = "QV_FILE";
constexpr std::string_view kWindowKey = "QV_WINDOW";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
  return s;
}

bool starts_with(std::string_view s, std::string_view key) { return s.substr(0, key.size()) == key; }

// Folds only s, so key must be in upper case. Window keywords are matched this way, while entry
// keywords must match in exact case.
bool starts_with_nocase(std::string_view s, std::string_view key) {
  if (s.size() < key.size()) return false;
  for (size_t i = 0; i < key.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(s[i])) != key[i]) return false;
  return true;
}

// Tests the prefix only: "QV_MODELX (" passes here and is refused later by parse_entry_line, which
// wants "(" as the first non-blank after the keyword.
bool is_entry_line(std::string_view line) {
  return starts_with(line, kModelKey) || starts_with(line, kFileKey);
}

// Stores a field trimmed and cut to the array's width.
template <size_t N>
void store(char (&dst)[N], std::string_view src) {
  // A field that is too long is cut without an error: the volume "DISK1" is kept as "DISK", since
  // the array holds four characters and the NUL.
  src = trim(src);
  size_t n = std::min(src.size(), N - 1);
  memcpy(dst, src.data(), n);
  dst[n] = '\0';
}

// A field of a caller's record: the text up to its NUL, at most N-1 bytes.
template <size_t N>
std::string_view field(const char (&src)[N]) {
  return std::string_view(src, strnlen(src, N - 1));
}

enum class Read { kLine, kEnd, kFail };

// The next line, trimmed; a line given back comes first.
Read next_line(QueHandle& q, std::string& line) {
  if (q.given_back) {
    q.given_back = false;
    line = std::move(q.held);
    return Read::kLine;
  }
  if (q.at_end) return Read::kEnd;
  char buf[kLineMax + 1];
  // Here -1 means the end of the file and any other non-zero result a failure. Only the end is
  // remembered, so a call after a failure asks the line file again.
  int r = SYS_file_getln(q.file, buf, sizeof buf);
  if (r == -1) {
    q.at_end = true;
    return Read::kEnd;
  }
  if (r != 0) return Read::kFail;
  line.assign(trim(buf));
  return Read::kLine;
}

bool parse_int(std::string_view text, int32_t& out) {
  std::string s(text);
  char* end = nullptr;
  errno = 0;
  long v = std::strtol(s.c_str(), &end, 10);
  // The whole text must be a number, so "12x" and an empty text fail. errno is cleared beforehand
  // because strtol sets it on overflow but does not reset it on success.
  if (end == s.c_str() || *end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool parse_double(std::string_view text, double& out) {
  std::string s(text);
  char* end = nullptr;
  out = std::strtod(s.c_str(), &end);
  return end != s.c_str() && *end == '\0';
}

// "QV_WINDOW (view,w1,w2,w3,w4,w5,w6,w8,degrees)": the text between the
// first "(" and the last ")" holds nine non-empty fields.
bool parse_window(std::string_view line, QueWindow& w) {
  size_t open = line.find('(');
  size_t close = line.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return false;
  std::string_view body = line.substr(open + 1, close - open - 1);
  std::string_view fields[9];
  size_t n = 0;
  for (;;) {
    size_t comma = body.find(',');
    // Tested before the store, so a tenth field ends the parse instead of being written past the
    // array. A trailing comma fails too, as it leaves an empty last field.
    if (n == 9) return false;
    fields[n] = trim(body.substr(0, comma));
    if (fields[n++].empty()) return false;
    if (comma == std::string_view::npos) break;
    body.remove_prefix(comma + 1);
  }
  if (n != 9) return false;
  double v[8];
  // w is filled in as the parse goes on, so a refused line can leave a partly changed record;
  // read_block does not count such a record.
  if (!parse_int(fields[0], w.view)) return false;
  for (int i = 0; i < 8; ++i)
    if (!parse_double(fields[i + 1], v[i])) return false;
  w.w1 = v[0];
  w.w2 = v[1];
  w.w3 = v[2];
  w.w4 = v[3];
  w.w5 = v[4];
  w.w6 = v[5];
  // The file has w8 before the angle, so the last two values change places:
  // "(3,0,0,1,1,0,0,2.5,90)" gives view 3, w8 = 2.5 and w7 of about -1.5708.
  w.w8 = v[6];
  w.w7 = v[7] * kDegToStored;
  return true;
}

// Column line: volume 1-4, ":" 5, group 6-9, "," 10, user 11-16, ":" 17,
// model name 18-37, ":" 38 (columns from 1).
bool parse_column_line(std::string_view line, QueModel& m) {
  // The length test comes first and keeps the index tests within the line. Text after column 38 is
  // ignored.
  if (line.size() < kColumnLineMin || line[4] != ':' || line[9] != ',' || line[16] != ':' ||
      line[37] != ':')
    return false;
  store(m.volume, line.substr(0, 4));
  store(m.group, line.substr(5, 4));
  store(m.user, line.substr(10, 6));
  store(m.model, line.substr(17, 20));
  return true;
}

// How much of the window block has been seen so far. parse_entry_line fills it from the entry
// line, and read_block goes on from that state.
struct Block {
  bool opened = false;
  bool closed = false;
};

// Braces after the entry's ")": nothing, "{", or "{" and "}" with only
// blanks around them.
bool parse_tail(std::string_view tail, Block& b) {
  // b is carried in as well as out: read_block calls this with opened already set, so a second "{"
  // is refused there.
  for (char c : tail) {
    if (is_blank(c)) continue;
    if (c == '{' && !b.opened) b.opened = true;
    else if (c == '}' && b.opened && !b.closed) b.closed = true;
    else return false;
  }
  return true;
}

// "QV_MODEL (vol:group,user/model)" or "QV_FILE (host:path)" and the braces
// after it.
bool parse_entry_line(std::string_view line, int& kind, QueModel& m, QueFile& f, Block& b) {
  kind = starts_with(line, kModelKey) ? QUE_KIND_MODEL : QUE_KIND_FILE;
  size_t key = kind == QUE_KIND_MODEL ? kModelKey.size() : kFileKey.size();
  size_t open = line.find_first_not_of(" \t", key);
  // The last ")" ends the body, so names may contain parentheses; whatever follows it must be
  // braces or blanks.
  size_t close = line.rfind(')');
  if (open == std::string_view::npos || line[open] != '(' || close == std::string_view::npos ||
      close < open)
    return false;
  std::string_view body = line.substr(open + 1, close - open - 1);
  if (!parse_tail(line.substr(close + 1), b)) return false;

  if (kind == QUE_KIND_MODEL) {
    size_t colon = body.find(':');
    // Each search starts after the separator found before it, and a missing one passes npos down
    // to the single test below. Only the first "/" after the comma separates, so
    // "VOL:GRP,USER/A/B" gives the model "A/B".
    size_t comma = colon == std::string_view::npos ? colon : body.find(',', colon + 1);
    size_t slash = comma == std::string_view::npos ? comma : body.find('/', comma + 1);
    if (slash == std::string_view::npos) return false;
    store(m.volume, body.substr(0, colon));
    store(m.group, body.substr(colon + 1, comma - colon - 1));
    store(m.user, body.substr(comma + 1, slash - comma - 1));
    store(m.model, body.substr(slash + 1));
    return true;
  }
  // The first colon ends the host, so a drive colon stays in the path: "HOST:D:\A\B.DRW" gives
  // host "HOST", directory "D:\A" and name "B.DRW".
  size_t colon = body.find(':');
  if (colon == std::string_view::npos) return false;
  store(f.host, body.substr(0, colon));
  std::string_view path = trim(body.substr(colon + 1));
  size_t sep = path.find_last_of("/\\");
  if (sep == std::string_view::npos) {
    store(f.directory, "");
    store(f.name, path);
  } else {
    store(f.directory, path.substr(0, sep));
    store(f.name, path.substr(sep + 1));
  }
  return true;
}

// Free space where the file is to be written, in kilobytes.
double free_space_kb(const char* path) {
  if (std::isalpha(static_cast<unsigned char>(path[0])) && path[1] == ':')
    return SYS_file_dspace(path);
  // A path without a drive letter: the file system that holds it.
  std::string host;
  // The -1 returned on failure is below kMinFreeKb, so an unknown amount of space refuses the open
  // just as a full disk does.
  if (!sys::path_to_host(path, host)) return -1.0;
  size_t slash = host.rfind('/');
  std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : host.substr(0, slash);
  struct statvfs vfs;
  if (statvfs(dir.c_str(), &vfs) != 0) return -1.0;
  // Multiplied as doubles, so that a large file system cannot overflow the product.
  return static_cast<double>(vfs.f_bavail) * static_cast<double>(vfs.f_frsize) / 1024.0;
}

bool put(QueHandle* q, const std::string& line) {
  return line.size() <= kLineMax && SYS_file_putln(q->file, line.c_str()) == 0;
}

std::string model_line(const QueModel& m) {
  auto or_star = [](std::string_view s) { return s.empty() ? std::string("*") : std::string(s); };
  std::string_view model = field(m.model);
  std::string line = "QV_MODEL (";
  line += or_star(field(m.volume));
  line += ':';
  line += or_star(field(m.group));
  line += ',';
  line += or_star(field(m.user));
  line += '/';
  // An empty model becomes "*" padded with blanks to the full 20 characters. The reader trims the
  // blanks but keeps the "*", so it does not get an empty text back.
  line += model.empty() ? std::string("*") + std::string(19, ' ') : std::string(model);
  line += ')';
  return line;
}

std::string file_line(const QueFile& f) {
  std::string_view dir = field(f.directory);
  std::string path;
  // The separator follows the directory's own style, with "/" tested first: "D:\A" and "B.DRW"
  // give "D:\A\B.DRW".
  if (dir.find('/') != std::string_view::npos) path = std::string(dir) + "/";
  else if (dir.find_first_of(":\\") != std::string_view::npos) path = std::string(dir) + "\\";
  path += field(f.name);
  return "QV_FILE (" + std::string(field(f.host)) + ":" + path + ")";
}

std::string window_line(const QueWindow& w) {
  const char* format = "(%d,%4.2f,%4.2f,%4.2f,%4.2f,%9.3f,%9.3f,%9.3f,%9.3f)";
  double degrees = w.w7 * kStoredToDeg;
  // This first call only measures, since wide values can exceed the field widths; the second one
  // prints into a string of exactly that length.
  int n = std::snprintf(nullptr, 0, format, w.view, w.w1, w.w2, w.w3, w.w4, w.w5, w.w6, w.w8,
                        degrees);
  std::string text(n > 0 ? static_cast<size_t>(n) : 0, '\0');
  std::snprintf(text.data(), text.size() + 1, format, w.view, w.w1, w.w2, w.w3, w.w4, w.w5, w.w6,
                w.w8, degrees);
  // The widths in the format pad with blanks, which are taken out here: "    2.500" becomes
  // "2.500". Values are rounded to two or three decimals, so reading them back need not give the
  // exact originals.
  text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
  return "  QV_WINDOW " + text;
}

}  // namespace

extern "C" QueHandle* QUE_que_FileOpen(const char* path, int mode) {
  if (path == nullptr) return nullptr;
  const char* letters = mode == QUE_MODE_READ ? "r" : mode == QUE_MODE_WRITE ? "ws" : nullptr;
  if (letters == nullptr) return nullptr;
  // Written as a negated ">=" so that a NaN would be refused too. The test comes before the open
  // because opening for writing empties the file.
  if (mode == QUE_MODE_WRITE && !(free_space_kb(path) >= kMinFreeKb)) return nullptr;
  QueHandle* q = new (std::nothrow) QueHandle;
  if (q == nullptr) return nullptr;
  // A writer holds the file locked: a reader is refused as busy, a second
  // writer as denied.  Both wait and try again.
  for (int attempt = 1; attempt <= kOpenAttempts; ++attempt) {
    q->file = SYS_file_open(path, letters, 2);
    if (q->file != 0) return q;
    int err = SYS_file_error();
    if (err != SYS_ERR_BUSY && err != SYS_ERR_ACCESS) break;
    // No pause follows the last attempt: 20 attempts have 19 pauses, 9.5 seconds in all at full
    // sleep length.
    if (attempt < kOpenAttempts) SYS_clock_sleep_ms(kRetryMs);
  }
  delete q;
  return nullptr;
}

extern "C" int QUE_que_FileClose(QueHandle* handle) {
  if (handle == nullptr) return QUE_OK;
  int r = SYS_file_close(handle->file);
  // Freed even when closing failed, so the handle must not be used again whatever the result.
  delete handle;
  return r == 0 ? QUE_OK : QUE_ERR_CLOSE;
}

extern "C" int QUE_que_PutQueue(QueHandle* handle, int kind, QueModel model, QueFile file,
                                int window_count, const QueWindow* windows) {
  if (handle == nullptr) return QUE_ERR_WRITE;
  // A reader takes no more than QUE_MAX_WINDOWS windows of one entry.
  if (window_count > QUE_MAX_WINDOWS || (window_count > 0 && windows == nullptr))
    return QUE_ERR_WRITE;
  try {
    // Any kind other than QUE_KIND_FILE is written as a model entry. Lines go out one at a time,
    // so a failure further down leaves the start of the entry in the file.
    if (!put(handle, kind == QUE_KIND_FILE ? file_line(file) : model_line(model)))
      return QUE_ERR_WRITE;
    // Without windows no braces are written; read_block accepts an entry with no block.
    if (window_count <= 0) return QUE_OK;
    if (!put(handle, "{")) return QUE_ERR_WRITE;
    for (int i = 0; i < window_count; ++i)
      if (!put(handle, window_line(windows[i]))) return QUE_ERR_WRITE;
    if (!put(handle, "}")) return QUE_ERR_WRITE;
  } catch (const std::bad_alloc&) {
    return QUE_ERR_WRITE;
  }
  return QUE_OK;
}

namespace {

// Reads the window block of a keyword entry into windows (room for
// QUE_MAX_WINDOWS).  QUE_OK, QUE_END, QUE_ERR_READ or QUE_ERR_FORMAT.
int read_block(QueHandle& q, Block b, QueWindow* windows, int& count) {
  std::string line;
  count = 0;
  if (b.closed) return QUE_OK;
  if (!b.opened) {
    // Blank lines are skipped between an entry and its "{", whereas inside the block a blank line
    // is a format error.
    for (;;) {
      Read r = next_line(q, line);
      if (r == Read::kEnd) return QUE_OK;  // the last entry, without windows
      if (r == Read::kFail) return QUE_ERR_READ;
      if (!line.empty()) break;
    }
    if (is_entry_line(line)) {  // the next entry: this one has no windows
      // Finding out that this entry has no block has used up the next entry's line, so it is kept
      // for the next call of next_line.
      q.held = std::move(line);
      q.given_back = true;
      return QUE_OK;
    }
    if (line[0] != '{') return QUE_ERR_FORMAT;
    b.opened = true;
    if (!parse_tail(std::string_view(line).substr(1), b)) return QUE_ERR_FORMAT;
  }
  while (!b.closed) {
    Read r = next_line(q, line);
    // The file ended inside the block: the caller gets QUE_END, and the unfinished entry is not
    // delivered.
    if (r == Read::kEnd) return QUE_END;
    if (r == Read::kFail) return QUE_ERR_READ;
    if (line.empty()) return QUE_ERR_FORMAT;
    std::string_view text = line;
    size_t brace = text.find('}');
    if (brace != std::string_view::npos) {
      // A "}" may close the block at the end of a window line, but not with a ")" after it, which
      // would put it inside the parentheses.
      if (text.find(')', brace) != std::string_view::npos) return QUE_ERR_FORMAT;
      b.closed = true;
      text = text.substr(0, brace);
    }
    // Lines in the block that start with another word are passed over without an error.
    if (starts_with_nocase(text, kWindowKey)) {
      // A null windows is accepted as long as no entry has a window line.
      if (count >= QUE_MAX_WINDOWS || windows == nullptr) return QUE_ERR_FORMAT;
      if (!parse_window(text, windows[count])) return QUE_ERR_FORMAT;
      ++count;
    }
  }
  return QUE_OK;
}

}  // namespace

// kind, model, file and window_count are written without a null check, and only on QUE_OK. windows
// is filled during the read, so it may have changed even when the call fails.
extern "C" int QUE_que_GetQueue(QueHandle* handle, int* kind, QueModel* model, QueFile* file,
                                int* window_count, QueWindow* windows) {
  if (handle == nullptr) return QUE_ERR_HANDLE;
  QueHandle& q = *handle;
  if (q.failed) return QUE_ERR_FORMAT;

  std::string line;
  for (;;) {
    Read r = next_line(q, line);
    if (r == Read::kEnd) return QUE_END;
    if (r == Read::kFail) return QUE_ERR_READ;
    if (!line.empty()) break;
  }

  // Both records start zeroed, so the one that does not match the kind comes back with empty
  // texts.
  QueModel m{};
  QueFile f{};
  Block block;
  int entry_kind = QUE_KIND_MODEL;
  int style = is_entry_line(line) ? 2 : 1;
  bool ok = q.style == 0 || q.style == style;
  if (ok) {
    q.style = style;
    ok = style == 2 ? parse_entry_line(line, entry_kind, m, f, block) : parse_column_line(line, m);
  }
  int count = 0;
  int result = ok ? QUE_OK : QUE_ERR_FORMAT;
  if (ok && style == 2) result = read_block(q, block, windows, count);
  // Only a format error blocks the handle for good, as the position within the entries is then
  // unknown; a read failure does not.
  if (result == QUE_ERR_FORMAT) q.failed = true;
  if (result != QUE_OK) return result;

  QUE_que_SortWindow(count, windows);
  *kind = entry_kind;
  *model = m;
  *file = f;
  *window_count = count;
  return QUE_OK;
}

extern "C" void QUE_que_SortWindow(int window_count, QueWindow* windows) {
  if (window_count <= 1 || windows == nullptr) return;
  // Stable, so windows with the same view keep their file order: views 3, 1, 3 become 1, then the
  // first 3, then the second.
  std::stable_sort(windows, windows + window_count,
                   [](const QueWindow& a, const QueWindow& b) { return a.view < b.view; });
}
