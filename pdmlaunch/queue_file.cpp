#include "pdmlaunch/queue_file.h"

#include <fcntl.h>
#include <strings.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "common/drive_table.h"
#include "idmsys/sys/line_file.h"
#include "idmsys/sys/sys_clock.h"
#include "pdmlaunch/options.h"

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

// Writes one header and request line per value.
int pdm_queue_requests(int handle, const std::vector<std::string>& values, const char* keyword,
                   int number, char new_char, char list_char) {
  for (const std::string& value : values) {
    char line[kPdmLineMax + 1];
    int n = std::snprintf(line, sizeof line, "%s(%s)", keyword, value.c_str());
    if (n < 0 || static_cast<size_t>(n) >= sizeof line) return PDM_QUEUE_WRITE;
    if (SYS_file_putln(handle, pdm_header_line(number, new_char, list_char).c_str()) != 0 ||
        SYS_file_putln(handle, line) != 0)
      return PDM_QUEUE_WRITE;
  }
  return PDM_QUEUE_OK;
}

// True when the first character other than a blank begins a request
// keyword, in any case.
bool request_line(const char* line) {
  while (*line == ' ') ++line;
  return strncasecmp(line, PDM_KEY_MODEL, std::strlen(PDM_KEY_MODEL)) == 0 ||
         strncasecmp(line, PDM_KEY_FILE, std::strlen(PDM_KEY_FILE)) == 0;
}

// Copies the lines of a -QUE request file, each request with a header.
int copy_que_file(int handle, const std::string& que, int number, char list_char,
                  bool* headers) {
  int in = pdm_open_retry(que.c_str(), "rs");
  if (in == 0) return PDM_QUEUE_OK;  // a missing request file adds nothing
  int result = PDM_QUEUE_OK;
  char line[kPdmLineMax + 2];
  std::string rewritten;
  while (result == PDM_QUEUE_OK && SYS_file_getln(in, line, sizeof line) == 0) {
    const char* text = line;
    if (pdm_que_line(line, &rewritten)) text = rewritten.c_str();
    if (request_line(text)) {
      if (SYS_file_putln(handle, pdm_header_line(number, '0', list_char).c_str()) != 0) {
        result = PDM_QUEUE_WRITE;
        break;
      }
      *headers = true;
    }
    if (SYS_file_putln(handle, text) != 0) result = PDM_QUEUE_WRITE;
  }
  SYS_file_close(in);
  return result;
}

// Rewrites a queue file without the lines that drop() picks, as one locked
// step: the file is read under its whole-file lock and written back in
// place before the lock is released.
template <typename Drop>
int rewrite_queue(int kind, Drop drop) {
  std::string path = pdm_queue_path(kind);
  int handle = pdm_open_retry(path.c_str(), "rs");
  if (handle == 0) return locked_error(SYS_file_error()) ? PDM_QUEUE_OPEN : PDM_QUEUE_OK;

  std::vector<std::string> kept;
  bool dropped = false;
  char line[kPdmLineMax + 2];
  try {
    while (SYS_file_getln(handle, line, sizeof line) == 0) {
      if (drop(line)) dropped = true;
      else kept.emplace_back(line);
    }
  } catch (const std::bad_alloc&) {
    SYS_file_close(handle);
    return PDM_QUEUE_NOMEM;
  }
  if (!dropped) {
    SYS_file_close(handle);
    return PDM_QUEUE_OK;
  }

  // The line files cannot drop lines from a file, so the kept lines are
  // written to the file directly while the read handle holds the lock.
  std::string text;
  try {
    for (const std::string& l : kept) {
      text += l;
      text += '\n';
    }
  } catch (const std::bad_alloc&) {
    SYS_file_close(handle);
    return PDM_QUEUE_NOMEM;
  }
  std::string host;
  int fd = sys::path_to_host(path.c_str(), host) ? open(host.c_str(), O_WRONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    SYS_file_close(handle);
    return PDM_QUEUE_OPEN;
  }
  int result = PDM_QUEUE_OK;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t put = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      result = PDM_QUEUE_WRITE;
      break;
    }
    done += static_cast<size_t>(put);
  }
  if (result == PDM_QUEUE_OK && (ftruncate(fd, static_cast<off_t>(text.size())) != 0 || fsync(fd) != 0))
    result = PDM_QUEUE_WRITE;
  if (close(fd) != 0 && result == PDM_QUEUE_OK) result = PDM_QUEUE_CLOSE;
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

void EntryNumbering::see(const char* line) {
  EntryHeader h;
  if (!pdm_parse_header(line, &h)) return;
  if (h.number >= next_) next_ = h.number + 1;
  if (next_ == 1000) next_ = 0;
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
  for (int attempt = 1;; ++attempt) {
    int handle = SYS_file_open(path, mode, kCallerValue);
    if (handle != 0 || !locked_error(SYS_file_error()) || attempt == kPdmOpenTries) return handle;
    SYS_clock_sleep_ms(kPdmOpenPauseMs);
  }
}

int pdm_queue_append(const OptionStore& store, int* number, bool* written) {
  *number = 0;
  *written = false;
  std::string path = pdm_queue_path(store.target_kind());
  int handle = pdm_open_retry(path.c_str(), "r+s");
  if (handle == 0) {
    if (locked_error(SYS_file_error())) return PDM_QUEUE_OPEN;
    handle = pdm_open_retry(path.c_str(), "as");
    if (handle == 0) return PDM_QUEUE_OPEN;
  }

  // Reading to the end leaves the file positioned for appending.
  EntryNumbering numbering;
  char line[kPdmLineMax + 2];
  while (SYS_file_getln(handle, line, sizeof line) == 0) numbering.see(line);
  int e = numbering.next();
  *number = e;

  const char list_char = store.list ? '1' : '0';
  int result = pdm_queue_requests(handle, store.models, PDM_KEY_MODEL, e, '0', list_char);
  if (result == PDM_QUEUE_OK) result = pdm_queue_requests(handle, store.news, PDM_KEY_MODEL, e, '1', list_char);
  if (result == PDM_QUEUE_OK) result = pdm_queue_requests(handle, store.files, PDM_KEY_FILE, e, '0', list_char);
  if (result == PDM_QUEUE_OK) result = pdm_queue_requests(handle, store.nfiles, PDM_KEY_FILE, e, '1', list_char);
  bool que_headers = false;
  if (result == PDM_QUEUE_OK && store.que_given)
    result = copy_que_file(handle, store.que, e, list_char, &que_headers);
  // Whatever was written, the file keeps the entries it held before.
  if (SYS_file_close(handle) != 0 && result == PDM_QUEUE_OK) result = PDM_QUEUE_CLOSE;
  *written = result == PDM_QUEUE_OK && (store.has_request_list() || que_headers);
  return result;
}

int pdm_queue_compact(int kind) {
  bool skipping = false;
  return rewrite_queue(kind, [&skipping](const char* line) {
    EntryHeader h;
    if (pdm_parse_header(line, &h)) {
      skipping = h.done_char == '1';
      return skipping;
    }
    return skipping;
  });
}

int pdm_queue_remove_entry(int kind, int number) {
  bool skipping = false;
  return rewrite_queue(kind, [&skipping, number](const char* line) {
    EntryHeader h;
    if (pdm_parse_header(line, &h)) {
      skipping = h.number == number && h.done_char == '0';
      return skipping;
    }
    return skipping;
  });
}

void pdm_queue_delete(int kind) { SYS_file_delete(pdm_queue_path(kind).c_str()); }

int pdm_queue_entry_state(int kind, int number) {
  std::string path = pdm_queue_path(kind);
  int handle = SYS_file_open(path.c_str(), "rs", kCallerValue);
  if (handle == 0) return locked_error(SYS_file_error()) ? PDM_ENTRY_LOCKED : PDM_ENTRY_UNREADABLE;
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
