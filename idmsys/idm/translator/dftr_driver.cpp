// The translator driver: defaults, the batch parameter file, the start,
// interchange and end steps of a translation, and transfer file lists.
#include "idmsys/idm/translator/dftr_driver.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "idmsys/idm/array_ops.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/privilege_volume.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/system_hooks.h"
#include "idmsys/idm/translator/dfif_module.h"
#include "idmsys/idm/translator/dfif_process.h"
#include "idmsys/idm/wildcard.h"
#include "idmsys/sys/line_file.h"

namespace dftr {

namespace {

// Runs a translation from its defaults to its end step. DFTR_dftr_kvtrif_get_defaults fills the
// caller's parameters and records the transfer file and work directory here, so it has to run
// before DFTR_dftr_kvtr_execute, which puts its batch file in that directory. Execute writes the
// batch lines, names the file in the command text of step 0, repeats step 1 and closes with step
// 2. For direction 4 it first reads the transfer file's list to turn selected models into
// positions. Calls return 1 or 0, and g_error holds the reason noted for a failure.
int g_error = 0;
std::string g_transfer_file;
std::string g_work_directory;

void dftr_clear_error() { g_error = 0; }
void dftr_set_error(int code) { g_error = code; }
void dftr_delete_file(const std::string& path) { SYS_file_delete(path.c_str()); }
// The cap of 255 characters means a caller of DFTR_dftr_kvtrif_get_trfilename needs room for 256
// bytes, the NUL included; the work directory has the same limit.
void dftr_set_trfilename(const char* name) { g_transfer_file.assign(name, strnlen(name, 255)); }
void dftr_set_workpath(const char* name) { g_work_directory.assign(name, strnlen(name, 255)); }

// A fixed-width field of a record as text: up to its NUL or its width.
std::string text_of(const char* field, size_t width) { return std::string(field, strnlen(field, width)); }

// A logon field cut at its first blank (at most 8 characters).
std::string logon_word(const char* field) {
  // "ABC" padded with blanks gives "ABC". Without a blank, find returns npos and substr keeps the
  // whole text; a leading blank gives an empty word, which execute treats as no logon.
  std::string text = text_of(field, 8);
  return text.substr(0, text.find(' '));
}

struct DfHost {
  char host[33] = {};
  char port[33] = {};
};

// The fields start zeroed because idmini_get_dfhost leaves a buffer untouched when its setting is
// missing or empty; such a host or port therefore reaches the bridge as an empty text.
DfHost configured_host() {
  DfHost h;
  int error = 0;
  idmini_get_dfhost(h.host, h.port, &error);
  return h;
}

// "volume:host/directory" of a volume, each part empty when missing; false
// when a part is missing.
bool dftr_volume_text(int vol, std::string& text) {
  const char* parts[3];
  bool complete = true;
  for (int i = 0; i < 3; ++i) {
    parts[i] = vol > 0 ? IDM_idm_vvtbl_vvname(vol, i) : nullptr;
    if (!parts[i] || !*parts[i]) {
      complete = false;
      parts[i] = "";
    }
  }
  text = std::string(parts[0]) + ":" + parts[1] + "/" + parts[2];
  return complete;
}

// Creates (or truncates) a file, writing nothing; false when it cannot be
// opened.
bool create_empty(const std::string& path) {
  sys::FileDemands demands;
  demands.regular_only = true;
  demands.no_follow = true;
  demands.owned_only = true;
  int handle = sys::file_open_checked(path.c_str(), "w", 0, demands);
  if (handle == 0) return false;
  SYS_file_close(handle);
  return true;
}

// The batch file's lines; a text holding a line break would add lines of
// its own and is refused.
class BatchWriter {
 public:
  explicit BatchWriter(int handle) : handle_(handle) {}
  // A refused line is skipped while later ones are still written, so the file is incomplete from
  // then on. The caller must ask refused() before using it.
  void put(const std::string& key, const std::string& value) {
    std::string line = key + value;
    if (line.find_first_of("\r\n") != std::string::npos) {
      dfif_trace("dftr : batch line refused: it holds a line break");
      refused_ = true;
      return;
    }
    SYS_file_putln(handle_, line.c_str());
  }
  bool refused() const { return refused_; }

 private:
  int handle_;
  bool refused_ = false;
};

const char* yes_no(int v) { return v == 1 ? "YES" : "NO"; }
const char* precision(int v) { return v == 1 ? "S" : v == 2 ? "D" : ""; }
const char* duplicate(int v) { return v == 2 ? "REPLACE" : v == 3 ? "RENAME" : "RESTORE"; }
// Values 1 to 5 pick from the table, so 3 gives "MM". The range is tested before the index is
// formed; 0 or 6 gives "MM" without touching the table.
const char* unit(int v) {
  static const char* const kUnits[] = {"INCH", "FEET", "MM", "CM", "METER"};
  return v >= 1 && v <= 5 ? kUnits[v - 1] : "MM";
}
const char* ignore(int v) { return v == 1 ? "P" : v == 2 ? "PD" : v == 3 ? "PDN" : "NONE"; }

struct Model {
  IdmVolId vol = 0;
  std::string group, user, name;
};

// The models of a selection of type 1 or 2, in order (at most `limit`).
std::vector<Model> selection_models(IdmMem* selection, size_t limit) {
  std::vector<Model> models;
  // A missing selection, one without storage and one of another type all give an empty list, so
  // callers can't tell these from a selection holding no models.
  if (!selection || !selection->storage || (selection->type != 1 && selection->type != 2)) return models;
  IdmMemArray* cursor = IDM_idm_memarray_open(selection);
  if (!cursor) return models;
  for (;;) {
    // The limit is tested before the next record is read, so a limit of 1 reads a single record;
    // SIZE_MAX stands for no limit. Leaving by break keeps the cursor's close below on both ways
    // out.
    if (models.size() >= limit) break;
    Model m;
    char group[5] = {}, user[7] = {}, path[1025] = {}, name[41] = {};
    if (IDM_idm_array_breakdown(cursor, &m.vol, group, user, path, name) != 1) break;
    m.group = group;
    m.user = user;
    m.name = name;
    models.push_back(m);
  }
  IDM_idm_memarray_close(cursor);
  return models;
}

// The positions of direction 4 from the selection and the transfer file's
// list.  A selected model the file does not hold is left out (with a trace
// line).  False when the list failed (its error set) or no position is left
// (error 510).
bool dftr_fill_positions(IdmMem* selection, KvtrParams* params) {
  IdmMem listed{};
  listed.type = 1;
  IdmSearchCriteria criteria{};
  // The pattern must let every name through: a model's index in this list is taken as its position
  // in the transfer file, and a narrower pattern would shift the later ones.
  IDM_idm_idmmodel_putModelnameS(&criteria, "*");
  char file[257] = {};
  std::memcpy(file, params->transfer_file, strnlen(params->transfer_file, 256));
  // Releases the listed records on each return below, including the one after a list that failed
  // partway with some records already stored.
  struct Freed {
    IdmMem& m;
    ~Freed() { IDM_idm_idmmem_free(&m); }
  } freed{listed};
  if (DFTR_dftr_transfer_list(file, &criteria, &listed) != 1) return false;
  std::vector<Model> list = selection_models(&listed, SIZE_MAX);
  std::vector<Model> chosen = selection_models(selection, SIZE_MAX);
  // A first position of 0 makes write_batch put "POSN=ALL". With 3 models chosen and 3 in the
  // file, no positions are worked out; the comparison is by count alone.
  if (chosen.size() >= list.size()) {
    params->positions[0] = 0;
    return true;
  }
  int filled = 0;
  size_t next = 0;
  for (const Model& m : chosen) {
    if (filled == KVTR_POSITIONS) break;
    // The search resumes after the last match, so equal names take successive entries: A, A
    // against the list A, B, A gives positions 1 and 3. The selection therefore has to follow the
    // file's order. A miss leaves next unchanged, so the following model is sought from the same
    // place.
    size_t at = next;
    while (at < list.size() && list[at].name.compare(0, 40, m.name, 0, 40) != 0) ++at;
    if (at == list.size()) {
      dfif_trace("dftr : model [%s] is not in the transfer file: left out", m.name.c_str());
      continue;
    }
    // Positions count from 1, which leaves 0 free to end the list.
    params->positions[filled++] = static_cast<int32_t>(at + 1);
    next = at + 1;
  }
  // A full array has no closing 0, so a reader must also stop at KVTR_POSITIONS, as the loop in
  // write_batch does.
  if (filled < KVTR_POSITIONS) params->positions[filled] = 0;
  if (filled == 0) {
    dftr_set_error(KVTR_LIST_FAILED);
    return false;
  }
  return true;
}

// Writes the batch file lines; returns the error noted (0 none).
int write_batch(BatchWriter& out, IdmMem* selection, KvtrParams* p) {
  out.put("DISKOUT=", "YES");
  out.put("DUPTRF=", "REPLACE");
  int direction = p->direction;
  // This check also guards the index direction - 1 into kProcs further down.
  if (direction < 1 || direction > 4) return KVTR_BAD_DIRECTION;
  int noted = 0;
  bool qvgx = direction <= 2;
  if (qvgx) {
    std::string message = text_of(p->message_file, 256);
    // Directions 1 and 2 start with an emptied message file. A failure to create it is not noted,
    // and a name holding a line break is passed over.
    if (!message.empty() && message.find_first_of("\r\n") == std::string::npos) create_empty(message);
  }
  int priv_vol = 0, priv_mode = 0;
  std::string volume;
  // Privilege mode 1 is written as "%". In other cases an incomplete volume text notes
  // KVTR_NO_LOGON, yet the lines are still written; execute discards the file when it sees the
  // noted error.
  if (IDM_idm_qvpriv_get(&priv_vol, &priv_mode) == 1 && priv_mode == 1) {
    volume = "%";
  } else if (!dftr_volume_text(priv_vol, volume)) {
    noted = KVTR_NO_LOGON;
  }
  out.put("PRVVOL=", volume);
  int code = qvgx ? p->qvgx_code : p->gxqv_code;
  int full = qvgx ? p->qvgx_full_disk : p->gxqv_full_disk;
  out.put("CODE=", code == 1 ? "LOWERCASE" : "KANA");
  out.put("MFULL=", full == 2 ? "SKIP" : "FILE");
  if (qvgx) {
    out.put("GXPREC=", precision(p->qvgx_precision));
    out.put("OVERLAY=", yes_no(p->qvgx_overlay));
    out.put("DUPDWG=", duplicate(p->qvgx_duplicate));
    out.put("CVTYPE=", p->qvgx_conversion == 2 ? "2" : "1");
  } else {
    out.put("QVPREC=", precision(p->gxqv_precision));
    out.put("UNIT=", unit(p->gxqv_unit));
    out.put("IGNORE=", ignore(p->gxqv_ignore));
    out.put("OVERLAY=", yes_no(p->gxqv_overlay));
    out.put("DUPDWG=", duplicate(p->gxqv_duplicate));
  }
  out.put(" ", "");
  static const char* const kProcs[] = {"AUTOQVGX", "QVGX", "AUTOGXQV", "GXQV"};
  out.put("PROC=", kProcs[direction - 1]);
  std::string group = text_of(p->group, 5), user = text_of(p->user, 7);
  if (direction == 1) {
    out.put("GXINFO=", text_of(p->gx_info[0], 9) + "," + text_of(p->gx_info[1], 9));
    out.put("GXGRPUSR=", group + "," + user);
  } else if (direction == 3) {
    // Direction 3 takes group and user from the first selected model, and an empty selection gives
    // a bare comma. Direction 1 takes them from the parameters instead.
    std::vector<Model> first = selection_models(selection, 1);
    out.put("GXGRPUSR=", first.empty() ? std::string(",") : first[0].group + "," + first[0].user);
  }
  out.put("WXLFILE=", text_of(p->transfer_file, 256));
  if (qvgx) {
    // Each selected model adds three lines in selection order: volume, group with user, and name.
    // An incomplete volume text is written as it is and does not change the noted error.
    for (const Model& m : selection_models(selection, SIZE_MAX)) {
      std::string text;
      dftr_volume_text(m.vol, text);
      out.put("QVDWGVOL=", text);
      out.put("GRPUSR=", m.group + "," + m.user);
      out.put("DWGID=", m.name);
    }
    return noted;
  }
  std::string text;
  dftr_volume_text(p->volume, text);
  out.put("QVDWGVOL=", text);
  out.put("GRPUSR=", group + "," + user);
  if (direction == 4 && p->positions[0] != 0) {
    std::string line;
    int in_line = 0;
    for (int i = 0; i < KVTR_POSITIONS && p->positions[i] != 0; ++i) {
      // A line is flushed when the 21st position arrives, not after the 20th. So 45 positions give
      // lines of 20, 20 and 5, and exactly 40 give two lines with no empty third.
      if (in_line == 20) {
        out.put("POSN=", line);
        line.clear();
        in_line = 0;
      }
      if (in_line > 0) line += ",";
      line += std::to_string(p->positions[i]);
      ++in_line;
    }
    out.put("POSN=", line);
  } else {
    out.put("POSN=", "ALL");
  }
  return noted;
}

// A code not listed here maps to 0, which execute takes as a successful start.
int map_start_code(int code) {
  switch (code) {
    case 1: return KVTR_BAD_REQUEST;
    case 10: return KVTR_NOT_AVAILABLE;
    case 20: return KVTR_START_REFUSED;
    case 60: return KVTR_COMMUNICATION;
    case 90: return KVTR_CODE_90;
    default: return 0;
  }
}

}  // namespace

std::string make_batch_name(const std::string& work_directory, const char* extension) {
  std::string dir = work_directory;
  if (dir.empty() || dir.back() != '/') dir += '/';
  struct stat st {};
  if (!work_directory.empty() && stat(work_directory.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) {
    for (int n = 0; n <= 9999; ++n) {
      char name[32];
      std::snprintf(name, sizeof name, "DFWK%04d.%s", n, extension);
      std::string path = dir + name;
      // O_EXCL makes finding a free name and claiming it one step, so two processes can't both get
      // DFWK0000. The empty file left behind holds the name until execute opens it again for
      // writing.
      int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      if (fd >= 0) {
        close(fd);
        return path;
      }
      // Only a name already taken is worth another number; a different error, such as a directory
      // that can't be written, ends the search and leads to the fixed name.
      if (errno != EEXIST) break;
    }
  }
  return dir + "KVTRPARM.BCH";
}

void reset_for_tests() {
  g_error = 0;
  g_transfer_file.clear();
  g_work_directory.clear();
}

}  // namespace dftr

extern "C" {

int idmini_get_dfhost(char* host, char* port, int* error) {
  const char* h = IDMINI_idm_cfinfo_cfgdfh();
  const char* p = IDMINI_idm_cfinfo_cfgdfp();
  // Each buffer must hold 33 bytes; a longer setting is cut to 32 characters and a NUL. A missing
  // setting is no error: the call returns 1 with the error at 0 in each case.
  if (h && *h) std::snprintf(host, 33, "%s", h);
  if (p && *p) std::snprintf(port, 33, "%s", p);
  if (error) *error = 0;
  return 1;
}

int DFTR_dftr_dftrerr_get_error(int* code) {
  if (code) *code = dftr::g_error;
  return dftr::g_error;
}

int DFTR_dftr_kvtrif_kvtr_check(void) {
  DFIF_dfif_kindofmodule(0, 1, nullptr, nullptr);
  dftr::dftr_clear_error();
  // The library is loaded only if the check before it gives less than 1. A failure of either step
  // is reported as KVTR_NOT_AVAILABLE.
  if (DFIF_dfif_dfcheck() < 1 && DFIF_dfif_dflodfre(1) == 0) return 1;
  dftr::dftr_set_error(KVTR_NOT_AVAILABLE);
  return 0;
}

int DFTR_dftr_kvtrif_version_check(void) {
  dftr::dftr_clear_error();
  dftr::DfHost h = dftr::configured_host();
  int version = 0;
  int code = DFIF_dfif_execute(2, "", h.host, h.port, &version);
  int error;
  if (code == 0) error = version == KVTR_VERSION ? 0 : KVTR_BAD_VERSION;
  else if (code == 1) error = KVTR_BAD_REQUEST;
  else if (code == 10) error = KVTR_NOT_AVAILABLE;
  else if (code == 20) error = version == KVTR_VERSION ? KVTR_COMMUNICATION : KVTR_BAD_VERSION;
  else error = KVTR_COMMUNICATION;
  if (error == 0) return 1;
  dftr::dftr_set_error(error);
  return 0;
}

int DFTR_dftr_kvtrif_get_defaults(KvtrParams* params) {
  dftr::dftr_clear_error();
  dftr::DfHost h = dftr::configured_host();
  // Zeroed because the block is read even after a failed call, for the message file name. If
  // nothing was filled in, that name is empty and the copying below is passed over.
  std::vector<char> buffer(DFIF_PARAM_BLOCK, '\0');
  int code = DFIF_dfif_dfparam(1, h.host, h.port, buffer.data());
  KvtrDefaults d;
  std::memcpy(&d, buffer.data(), sizeof d);
  std::string message = dftr::text_of(d.message_file, 256);
  if (code == 0) {
    if (!params) return 0;
    std::string transfer = dftr::text_of(d.transfer_file, 255);
    std::memset(params->transfer_file, 0, sizeof params->transfer_file);
    std::memcpy(params->transfer_file, transfer.data(), transfer.size());
    if (!message.empty()) dftr::dftr_delete_file(message);
    // One set of defaults serves both directions. Only precision has a value for each, while unit
    // and ignore go to the gxqv side and the conversion to both.
    params->qvgx_code = d.code;
    params->qvgx_full_disk = d.full_disk;
    params->qvgx_precision = d.gx_precision;
    params->qvgx_overlay = d.overlay;
    params->qvgx_duplicate = d.duplicate;
    params->qvgx_conversion = d.conversion;
    params->gxqv_code = d.code;
    params->gxqv_full_disk = d.full_disk;
    params->gxqv_precision = d.qv_precision;
    params->gxqv_unit = d.unit;
    params->gxqv_ignore = d.ignore;
    params->gxqv_overlay = d.overlay;
    params->gxqv_duplicate = d.duplicate;
    params->gxqv_conversion = d.conversion;
    std::memcpy(params->texts, d.texts, sizeof params->texts);
    dftr::dftr_set_workpath(dftr::text_of(d.work_directory, 256).c_str());
    dftr::dftr_set_trfilename(transfer.c_str());
    return 1;
  }
  dftr::dftr_set_error(code == 1 ? KVTR_BAD_REQUEST
                       : code == 10 ? KVTR_NOT_AVAILABLE
                       : code == 30 ? KVTR_DEFAULTS_30
                                    : KVTR_COMMUNICATION);
  // The translator's messages go to the caller's message file.
  std::string target = params ? dftr::text_of(params->message_file, 256) : std::string();
  if (!message.empty()) {
    // The translator's message file is deleted once it could be opened, even when there is no
    // target or the target can't be written; its lines are then dropped.
    int in = SYS_file_open(message.c_str(), "r", 0);
    if (in != 0) {
      if (!target.empty()) {
        sys::FileDemands demands;
        demands.regular_only = true;
        demands.no_follow = true;
        demands.owned_only = true;
        int out = sys::file_open_checked(target.c_str(), "w", 0, demands);
        if (out != 0) {
          char line[256];
          while (SYS_file_getln(in, line, sizeof line) == 0) SYS_file_putln(out, line);
          SYS_file_close(out);
        }
      }
      SYS_file_close(in);
      dftr::dftr_delete_file(message);
    }
  }
  return 0;
}

int DFTR_dftr_kvtrif_get_trfilename(char* out) {
  std::memcpy(out, dftr::g_transfer_file.c_str(), dftr::g_transfer_file.size() + 1);
  return 1;
}

int DFTR_dftr_kvtrif_get_workpath(char* out) {
  std::memcpy(out, dftr::g_work_directory.c_str(), dftr::g_work_directory.size() + 1);
  return 1;
}

int DFTR_dftr_kvtr_execute(IdmMem* selection, KvtrParams* params) {
  dftr::dftr_clear_error();
  IdmPrivilegeId logon{};
  if (IDM_idm_system_getprivilege(&logon) != 1 || dftr::logon_word(logon.user_id).empty()) {
    dftr::dftr_set_error(KVTR_NO_LOGON);
    return 0;
  }
  if (!params) return 0;
  std::string user = dftr::logon_word(logon.user_id);
  std::string password = dftr::logon_word(logon.password);
  dftr::DfHost h = dftr::configured_host();
  std::string batch = dftr::make_batch_name(dftr::g_work_directory, "BCH");
  sys::FileDemands demands;
  demands.regular_only = true;
  demands.no_follow = true;
  demands.owned_only = true;
  int handle = sys::file_open_checked(batch.c_str(), "w", 0, demands);
  if (handle == 0) {
    dftr::dftr_set_error(KVTR_BATCH_FILE);
    return 0;
  }
  int noted = 0;
  bool refused = false;
  bool listed = true;
  // This overwrites the caller's positions, and has to come before write_batch, which reads them
  // for the POSN lines.
  if (params->direction == 4) listed = dftr::dftr_fill_positions(selection, params);
  if (listed) {
    dftr::BatchWriter out(handle);
    noted = dftr::write_batch(out, selection, params);
    refused = out.refused();
  }
  SYS_file_close(handle);
  // The file is closed before it is deleted. A failed list has left its reason in g_error, which
  // is picked up here; a refused line takes precedence over an error noted by write_batch.
  if (!listed || noted != 0 || refused) {
    if (!listed) noted = dftr::g_error;
    dftr::dftr_set_error(refused ? KVTR_BATCH_FILE : noted);
    dftr::dftr_delete_file(batch);
    return 0;
  }
  std::string command = "EXT=IDM DFBAT=" + batch + " ID=" + user + "," + password +
                        " DFMSG2=" + dftr::text_of(params->message_file, 256);
  char text[32] = {};
  int number = 0;
  int code = DFIF_dfif_execmulti(0, command.c_str(), h.host, h.port, text, &number);
  // Step 0 alone takes the command text; the later steps pass null. Both strings that carry the
  // password are overwritten before the returns below.
  std::fill(command.begin(), command.end(), '\0');
  std::fill(password.begin(), password.end(), '\0');
  // A failed start returns here without running the interchange or end step.
  if (int error = dftr::map_start_code(code)) {
    dftr::dftr_set_error(error);
    return 0;
  }
  int last = 0;
  // At most 300 rounds, with the interrupt polled before each. Codes 52, 60 and 90 end the
  // exchange, and other codes lead to another round. Of these three, 60 and 90 become errors below
  // while 52 counts as success.
  for (int i = 0; i < 300; ++i) {
    if (idm_poll_interrupt() != 0) break;
    last = DFIF_dfif_execmulti(1, nullptr, h.host, h.port, text, &number);
    if (last == 90 || last == 60 || last == 52) break;
  }
  // The end step follows whichever way the loop was left, since the connection is held from step 0
  // until now. Its result is not stored, so last still tells how the interchange went.
  DFIF_dfif_execmulti(2, nullptr, h.host, h.port, text, &number);
  if (last == 60 || last == 90) {
    dftr::dftr_set_error(last == 60 ? KVTR_COMMUNICATION : KVTR_CODE_90);
    return 0;
  }
  return 1;
}

int DFTR_dftr_transfer_list(const char* file, IdmSearchCriteria* criteria, IdmMem* out) {
  idm_clear_error();
  dftr::DfHost h = dftr::configured_host();
  if (!out || (out->type != 1 && out->type != 2) || !criteria) return 0;
  size_t size = idm_mem_record_size(static_cast<int>(out->type));
  std::string pattern = dftr::text_of(criteria->name, sizeof criteria->name);
  std::vector<char> list(static_cast<size_t>(KVTR_LIST_ROOM) * DFIF_NAME);
  // Asks for the names in portions. With a room of 150, say, the first request covers 1 to 150 and
  // the second 151 to 300. Matches are appended after the records already in out, and those of
  // earlier portions stay there if a later one fails.
  for (int start = 0;; start += KVTR_LIST_ROOM) {
    int count = 0;
    int code = DFIF_dfif_dflist(file, start + 1, start + KVTR_LIST_ROOM, h.host, h.port, &count, list.data());
    int error = 0;
    switch (code) {
      case 0: case 40: break;
      case 1: case 10: case 20: error = KVTR_LIST_FAILED; break;
      case 31: error = KVTR_LIST_31; break;
      case 80: error = KVTR_LIST_80; break;
      default: error = KVTR_COMMUNICATION; break;  // 60, and a code that carries no names
    }
    if (error) {
      dftr::dftr_set_error(error);
      return 0;
    }
    // The count comes from the answer and bounds the reads from the list buffer, so it is held
    // between 0 and the room.
    count = std::clamp(count, 0, static_cast<int>(KVTR_LIST_ROOM));
    // Room is made for the whole portion before the names are filtered, so allocated can end up
    // above used. The reallocation comes before any record address is formed, as the storage may
    // move.
    if (out->used + static_cast<uint32_t>(count) > out->allocated &&
        IDM_idm_idmmem_reallocate(out, out->used + static_cast<uint32_t>(count)) != 1) {
      dftr::dftr_set_error(KVTR_NO_MEMORY);
      return 0;
    }
    for (int i = 0; i < count; ++i) {
      // A name may fill all 25 bytes without a NUL; the extra zeroed byte ends it for the match.
      char name[DFIF_NAME + 1] = {};
      std::memcpy(name, &list[static_cast<size_t>(i) * DFIF_NAME], DFIF_NAME);
      if (idm_wild_match_simple(name, pattern.c_str()) != 0) continue;
      char* record = static_cast<char*>(out->storage) + out->used * size;
      std::memset(record, 0, size);
      IDM_idm_idmmodel_putModelname(static_cast<int>(out->type), record, name);
      ++out->used;
    }
    // Code 40 ends the list; so does a portion short of the room, past
    // which nothing can follow.
    if (code == 40 || count < KVTR_LIST_ROOM) return 1;
  }
}

int DFTR_dftr_kvtr_free_dll(void) {
  DFIF_dfif_dflodfre(2);
  // Removes the transfer file named by the last successful get_defaults call. The recorded name is
  // kept, so get_trfilename still returns it afterwards.
  if (!dftr::g_transfer_file.empty()) dftr::dftr_delete_file(dftr::g_transfer_file);
  return 1;
}

int DFTR_dftr_kvtr_terminate(void) {
  dftr::dftr_clear_error();
  return 1;
}

}  // extern "C"
