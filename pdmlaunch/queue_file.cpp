#include "pdmlaunch/queue_file.h"

#include <strings.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/drive_table.h"
#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_clock.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/replace_file.h"

namespace pdm {

namespace {

const char* const kQueueNames[] = {"PDMBASE.DAT", "PDMVIEW.DAT", "PDMSOLID.DAT"};
const char* const kResultNames[] = {"PDMBASE.ERR", "PDMVIEW.ERR", "PDMSOLID.ERR"};

// The caller value the launch bridge gives the line files.
constexpr int kCallerValue = 3;

std::string temp_path(const char* name) {
  const char* dir = std::getenv("TEMP");
  if (dir == nullptr || dir[0] == '\0') return name;
  std::string path(dir);
  char last = path.back();
  if (last != '/' && last != '\\') path += '/';
  return path + name;
}

int kind_index(int kind) { return (kind >= 1 && kind <= 3) ? kind - 1 : 0; }

bool locked_error(int err) { return err == SYS_ERR_BUSY || err == SYS_ERR_ACCESS; }

// The demands on a file of TEMP: see pdm_open_retry.
sys::FileDemands temp_file_demands() {
  sys::FileDemands d;
  d.regular_only = true;
  d.no_follow = true;
  d.owned_only = true;
  return d;
}

// Opens through the line files, trying again every pause while another
// side holds the file, until kPdmOpenTries pauses' time has passed.
int open_retry(const char* path, const char* mode, const sys::FileDemands& demands) {
  const int64_t start = SYS_clock_now_ms();
  for (;;) {
    int handle = sys::file_open_checked(path, mode, kCallerValue, demands);
    if (handle != 0 || !locked_error(SYS_file_error())) return handle;
    if (SYS_clock_now_ms() - start >= int64_t{kPdmOpenTries - 1} * kPdmOpenPauseMs) return 0;
    SYS_clock_sleep_ms(kPdmOpenPauseMs);
  }
}

// Writes the run's lines to the queue and keeps them in the entry, from the
// first header on.
class EntryWriter {
 public:
  EntryWriter(int handle, PdmEntry* entry) : handle_(handle), entry_(entry) {}

  int put(const std::string& line, bool header) {
    if (SYS_file_putln(handle_, line.c_str()) != 0) return PDM_QUEUE_WRITE;
    if (!header && entry_->lines.empty()) return PDM_QUEUE_OK;
    try {
      entry_->lines.push_back(line);
    } catch (const std::bad_alloc&) {
      return PDM_QUEUE_NOMEM;
    }
    return PDM_QUEUE_OK;
  }

 private:
  int handle_;
  PdmEntry* entry_;
};

// Writes one header and request line per value.
int pdm_queue_requests(EntryWriter& out, const std::vector<std::string>& values,
                       const char* keyword, int number, char new_char, char list_char) {
  for (const std::string& value : values) {
    char line[kPdmLineMax + 1];
    int n = std::snprintf(line, sizeof line, "%s(%s)", keyword, value.c_str());
    if (n < 0 || static_cast<size_t>(n) >= sizeof line) return PDM_QUEUE_WRITE;
    int result = out.put(pdm_header_line(number, new_char, list_char), true);
    if (result == PDM_QUEUE_OK) result = out.put(line, false);
    if (result != PDM_QUEUE_OK) return result;
  }
  return PDM_QUEUE_OK;
}

// The length of the request keyword that begins the line, in any case, or
// 0.
size_t request_keyword(const char* line) {
  for (const char* key : {PDM_KEY_MODEL, PDM_KEY_FILE}) {
    size_t n = std::strlen(key);
    if (strncasecmp(line, key, n) == 0) return n;
  }
  return 0;
}

const char* skip_blanks(const char* p) {
  while (*p == ' ') ++p;
  return p;
}

// True when the first character other than a blank begins a request
// keyword, in any case.
bool request_line(const char* line) { return request_keyword(skip_blanks(line)) != 0; }

// Copies the lines of a -QUE request file, each request with a header.
int copy_request_lines(EntryWriter& out, const std::vector<std::string>& lines, int number,
                       char list_char) {
  for (const std::string& line : lines) {
    int result = PDM_QUEUE_OK;
    if (request_line(line.c_str())) result = out.put(pdm_header_line(number, '0', list_char), true);
    if (result == PDM_QUEUE_OK) result = out.put(line, false);
    if (result != PDM_QUEUE_OK) return result;
  }
  return PDM_QUEUE_OK;
}

// Rewrites a queue file with the lines that keep() leaves of it, as one
// locked step: the file is read under its whole-file lock, and the kept
// lines replace it whole (a new file renamed over it) before that lock is
// released.  A kill at any step leaves the old file or the new one.  Sides
// that wait for the lock find the name naming the new file and open that.
template <typename Keep>
int rewrite_queue(int kind, Keep keep) {
  std::string path = pdm_queue_path(kind);
  int handle = pdm_open_retry(path.c_str(), "rs");
  if (handle == 0) return locked_error(SYS_file_error()) ? PDM_QUEUE_OPEN : PDM_QUEUE_OK;

  std::vector<std::string> lines, kept;
  std::string text;
  char line[kPdmLineMax + 2];
  try {
    while (SYS_file_getln(handle, line, sizeof line) == 0) lines.emplace_back(line);
    kept = keep(lines);
    if (kept.size() != lines.size()) {
      for (const std::string& l : kept) {
        text += l;
        text += '\n';
      }
    }
  } catch (const std::bad_alloc&) {
    SYS_file_close(handle);
    return PDM_QUEUE_NOMEM;
  }
  int result = PDM_QUEUE_OK;
  std::string host;
  struct stat st;
  if (!sys::path_to_host(path.c_str(), host)) {
    result = kept.size() != lines.size() ? PDM_QUEUE_OPEN : PDM_QUEUE_OK;
  } else {
    pdm_remove_stale_replacements(host);
    if (kept.size() != lines.size())
      result = lstat(host.c_str(), &st) != 0 ? PDM_QUEUE_OPEN : pdm_replace_file(host, text, st.st_mode);
  }
  SYS_file_close(handle);
  return result;
}

}  // namespace

std::string pdm_queue_path(int kind) { return temp_path(kQueueNames[kind_index(kind)]); }
std::string pdm_result_path(int kind) { return temp_path(kResultNames[kind_index(kind)]); }

bool pdm_parse_header(const char* line, EntryHeader* out) {
  if (line == nullptr || std::strlen(line) != 6) return false;
  for (int i = 0; i < 3; ++i)
    if (line[i] < '0' || line[i] > '9') return false;
  for (int i = 3; i < 6; ++i)
    if (line[i] != '0' && line[i] != '1') return false;
  if (out != nullptr) {
    out->number = (line[0] - '0') * 100 + (line[1] - '0') * 10 + (line[2] - '0');
    out->new_char = line[3];
    out->list_char = line[4];
    out->done_char = line[5];
  }
  return true;
}

std::string pdm_header_line(int number, char new_char, char list_char) {
  char line[8];
  std::snprintf(line, sizeof line, "%03d%c%c%c", number % 1000, new_char, list_char, '0');
  return line;
}

bool pdm_request_fits(const char* keyword, const char* value) {
  return std::strlen(keyword) + std::strlen(value) + 2 <= kPdmLineMax;
}

bool pdm_plain_text(std::string_view text) {
  return text.find_first_of(std::string_view("\0\r\n\x1A", 4)) == std::string_view::npos;
}

bool pdm_request_file_line(const char* line) {
  if (std::strlen(line) == 6) return false;
  const char* p = skip_blanks(line);
  if (*p == '\0' || *p == '{' || *p == '}' || *p == '#' || strncasecmp(p, "QV_WINDOW", 9) == 0) return true;
  size_t key = request_keyword(p);
  if (key == 0) return false;
  // The value stands in parentheses; after them only the braces of a
  // window block opened (and closed) on the line.
  p = skip_blanks(p + key);
  const char* close = std::strrchr(p, ')');
  if (*p != '(' || close == nullptr) return false;
  for (p = close + 1; *p != '\0'; ++p)
    if (*p != ' ' && *p != '{' && *p != '}') return false;
  return true;
}

void EntryNumbering::see(const char* line) {
  EntryHeader h;
  if (!pdm_parse_header(line, &h)) return;
  if (h.done_char == '0') pending_[h.number] = true;
  if (h.number >= next_) next_ = h.number + 1;
  if (next_ == 1000) next_ = 0;
}

int EntryNumbering::next() const {
  for (int i = 0; i < 1000; ++i) {
    int number = (next_ + i) % 1000;
    if (!pending_[number]) return number;
  }
  return -1;
}

bool pdm_que_line(const char* line, std::string* out) {
  if (std::strlen(line) < 38 || line[4] != ':' || line[9] != ',' || line[16] != ':' ||
      line[37] != ':')
    return false;
  char built[kPdmLineMax + 1];
  std::string volume(line, 4), group(line + 5, 4), user(line + 10, 6), model(line + 17, 20);
  int n = std::snprintf(built, sizeof built, "%s%c%s%c%s%c%s%c%s%c", PDM_KEY_MODEL, '(',
                        volume.c_str(), ':', group.c_str(), ',', user.c_str(), '/',
                        model.c_str(), ')');
  if (n < 0 || static_cast<size_t>(n) >= sizeof built) return false;
  *out = built;
  return true;
}

int pdm_open_retry(const char* path, const char* mode) {
  return open_retry(path, mode, temp_file_demands());
}

int pdm_read_request_file(const std::string& path, std::vector<std::string>* lines, std::string* refused) {
  lines->clear();
  if (refused != nullptr) *refused = path;
  // The caller names the file: a link is followed, but only to a regular
  // file of bounded size (a device such as /dev/zero would never end).  It
  // is read as bytes, so that what the line files would cut or end early
  // (a NUL, the end mark, an over-long line) is seen and refused here.
  sys::FileDemands demands;
  demands.regular_only = true;
  demands.max_bytes = kPdmRequestFileMax;
  int handle = open_retry(path.c_str(), "rbs", demands);
  if (handle == 0) {
    // Refused, or else nothing to copy (a missing file is not an error).
    int err = SYS_file_error();
    return err == SYS_ERR_NOTDIR || err == SYS_ERR_OTHER ? PDM_QUEUE_REQUEST : PDM_QUEUE_OK;
  }
  std::string text;
  int result = PDM_QUEUE_OK;
  try {
    char chunk[16384];
    int got;
    while ((got = SYS_file_read(handle, chunk, sizeof chunk)) > 0) {
      text.append(chunk, static_cast<size_t>(got));
      // A file that grew past the bound while it was read.
      if (text.size() > static_cast<size_t>(kPdmRequestFileMax)) break;
    }
    if (got < 0) result = PDM_QUEUE_OPEN;
  } catch (const std::bad_alloc&) {
    result = PDM_QUEUE_NOMEM;
  }
  SYS_file_close(handle);
  if (result != PDM_QUEUE_OK) return result;
  if (text.size() > static_cast<size_t>(kPdmRequestFileMax)) return PDM_QUEUE_REQUEST;
  return pdm_request_file_lines(text, lines, refused);
}

int pdm_request_file_lines(std::string_view text, std::vector<std::string>* lines, std::string* refused) {
  lines->clear();
  // An end mark that ends the file drops nothing.
  if (!text.empty() && text.back() == '\x1A') text.remove_suffix(1);
  std::string rewritten;
  try {
    for (size_t at = 0; at < text.size();) {
      size_t end = text.find('\n', at);
      if (end == std::string_view::npos) end = text.size();
      std::string_view line = text.substr(at, end - at);
      at = end + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      // Refused as the command line refuses a value, and a line that no
      // reader of the queue would take as part of a request.
      std::string copy(line);
      bool ok = pdm_plain_text(line) && line.size() <= kPdmLineMax;
      if (ok && pdm_que_line(copy.c_str(), &rewritten)) copy = rewritten;
      if (!ok || !pdm_request_file_line(copy.c_str())) {
        if (refused != nullptr) refused->assign(line);
        lines->clear();
        return PDM_QUEUE_REQUEST;
      }
      lines->push_back(std::move(copy));
    }
  } catch (const std::bad_alloc&) {
    lines->clear();
    return PDM_QUEUE_NOMEM;
  }
  return PDM_QUEUE_OK;
}

int pdm_queue_append(const OptionStore& store, PdmEntry* entry, std::string* refused) {
  entry->number = 0;
  entry->lines.clear();
  // The request file is read first, so that the queue is never held
  // locked while it is read.
  std::vector<std::string> requests;
  if (store.que_given) {
    int result = pdm_read_request_file(store.que, &requests, refused);
    if (result != PDM_QUEUE_OK) return result;
  }

  std::string path = pdm_queue_path(store.target_kind());
  int handle = pdm_open_retry(path.c_str(), "r+s");
  if (handle == 0) {
    if (locked_error(SYS_file_error())) return PDM_QUEUE_OPEN;
    handle = pdm_open_retry(path.c_str(), "as");
    if (handle == 0) return PDM_QUEUE_OPEN;
  }
  // Under the lock, no rewrite is under way: what one left is stale.
  if (std::string host; sys::path_to_host(path.c_str(), host)) pdm_remove_stale_replacements(host);

  // Reading to the end leaves the file positioned for appending.
  EntryNumbering numbering;
  char line[kPdmLineMax + 2];
  while (SYS_file_getln(handle, line, sizeof line) == 0) numbering.see(line);
  const int e = numbering.next();
  if (e < 0) {
    // Every number is pending: nothing is added.
    SYS_file_close(handle);
    return PDM_QUEUE_WRITE;
  }
  entry->number = e;

  const char list_char = store.list ? '1' : '0';
  EntryWriter out(handle, entry);
  int result = pdm_queue_requests(out, store.models, PDM_KEY_MODEL, e, '0', list_char);
  if (result == PDM_QUEUE_OK) result = pdm_queue_requests(out, store.news, PDM_KEY_MODEL, e, '1', list_char);
  if (result == PDM_QUEUE_OK) result = pdm_queue_requests(out, store.files, PDM_KEY_FILE, e, '0', list_char);
  if (result == PDM_QUEUE_OK) result = pdm_queue_requests(out, store.nfiles, PDM_KEY_FILE, e, '1', list_char);
  if (result == PDM_QUEUE_OK) result = copy_request_lines(out, requests, e, list_char);
  // Whatever was written, the file keeps the entries it held before.
  if (SYS_file_close(handle) != 0 && result == PDM_QUEUE_OK) result = PDM_QUEUE_CLOSE;
  if (result != PDM_QUEUE_OK) entry->lines.clear();
  return result;
}

int pdm_queue_compact(int kind) {
  return rewrite_queue(kind, [](const std::vector<std::string>& lines) {
    std::vector<std::string> kept;
    bool skipping = false;
    for (const std::string& line : lines) {
      EntryHeader h;
      if (pdm_parse_header(line.c_str(), &h)) skipping = h.done_char == '1';
      if (!skipping) kept.push_back(line);
    }
    return kept;
  });
}

int pdm_queue_remove_entry(int kind, const PdmEntry& entry) {
  if (entry.lines.empty()) return PDM_QUEUE_OK;
  return rewrite_queue(kind, [&entry](const std::vector<std::string>& lines) {
    // The last place where the run's lines stand whole, as written: a
    // header of another run never matches, since its lines differ or it
    // stands elsewhere.
    std::vector<std::string> kept = lines;
    auto found = std::find_end(kept.begin(), kept.end(), entry.lines.begin(), entry.lines.end());
    if (found != kept.end()) kept.erase(found, found + static_cast<std::ptrdiff_t>(entry.lines.size()));
    return kept;
  });
}

void pdm_queue_delete(int kind) { SYS_file_delete(pdm_queue_path(kind).c_str()); }

int pdm_queue_entry_state(int kind, int number) {
  std::string path = pdm_queue_path(kind);
  int handle = sys::file_open_checked(path.c_str(), "rs", kCallerValue, temp_file_demands());
  if (handle == 0) {
    const int err = SYS_file_error();
    if (locked_error(err)) return PDM_ENTRY_LOCKED;
    // The program may remove the file once it has carried out its
    // entries: the entry has gone with it.
    return err == SYS_ERR_NOTFOUND ? PDM_ENTRY_FINISHED : PDM_ENTRY_UNREADABLE;
  }
  int state = PDM_ENTRY_FINISHED;
  char line[kPdmLineMax + 2];
  int got;
  while ((got = SYS_file_getln(handle, line, sizeof line)) == 0) {
    EntryHeader h;
    if (pdm_parse_header(line, &h) && h.number == number && h.done_char == '0') {
      state = PDM_ENTRY_PENDING;
      break;
    }
  }
  if (got == 1) state = PDM_ENTRY_UNREADABLE;
  SYS_file_close(handle);
  return state;
}

}  // namespace pdm
