/*
 * Keeps the one report file and formats what goes into it: section headers, entries for single
 * models and list lines in fixed columns. MQVD_mqvd1_output_init opens the file and clears the
 * kind, MQVD_mqvd1_output_header writes a section's header and records its kind, and
 * MQVD_mqvd1_output_term ends the section and closes the file. The callbacks that write an entry
 * first ask report_retry; a nonzero answer goes straight back to the caller with nothing written,
 * so an attempt that is to be repeated leaves no entry. The text passes through
 * MQVD_mqvd1_log_write, which flushes after each write.
 */
#include "idmsys/mqvd/report_file.h"

#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/idm/idm_dates.h"
#include "idmsys/idm/idm_strings.h"
#include "idmsys/idm/volume_paths.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/dialog_frame.h"
#include "idmsys/mqvd/messages.h"
#include "idmsys/sys/sys_clock.h"

namespace {

struct ReportState {
  std::FILE* file = nullptr;
  // The kind of the last header written, 0 before the first. Closing the file does not clear it;
  // only MQVD_mqvd1_output_init does.
  int kind = 0;
};

ReportState& report() {
  static ReportState s;
  return s;
}

// Indexed by kind minus 1, so kind 14 is QVOS. The null at kind 6 marks a kind without a header,
// which MQVD_mqvd1_output_header refuses.
constexpr const char* kHeaderWords[] = {
    "COPY", "DELETE", "FLAGS", "LIST", "MOVE", nullptr, "PASSWORD", "RENAME", "SIZE",
    "TEXT", "SEARCH", "DMNDWG", "RUZUZO", "QVOS", "OSQV", "COMPRESS", "UNCOMPRESS",
};

// A text field of a record, or a single blank when it is missing or empty.
const char* report_part(const char* text) { return text != nullptr && *text != '\0' ? text : " "; }

std::string report_volume_name(int vol) { return report_part(IDM_idm_vvtbl_vvname(vol, 0)); }

// "%-4.4s %-4.4s %-6.6s %-20.20s " over the four parts.
std::string report_prefix(const char* volume, const char* group, const char* user, const char* name) {
  // The precisions cut long parts and the widths pad short ones, so the columns after the prefix
  // keep their place: 4 + 4 + 6 + 20 characters and four blanks make 38.
  char line[64];
  std::snprintf(line, sizeof line, "%-4.4s %-4.4s %-6.6s %-20.20s ", report_part(volume), report_part(group),
                report_part(user), report_part(name));
  return line;
}

// The identification of an extended server record (39 characters).
std::string report_ident(const void* record) {
  char out[48] = "";
  IDM_idm1_idmstr_msgformat(IDM_REC_X, const_cast<void*>(record), out);
  return out;
}

std::string report_message(int code) {
  char text[kMqvdTextMax] = "";
  mqvd_msg_text(code, text);
  return text;
}

bool report_write(const std::string& text) { return MQVD_mqvd1_log_write(text.c_str()) == 1; }

// Disk full and the codes 120 and 121 ask whether to try the model again:
// 3 again, 2 stop; 0 for any other code.
int report_retry(int32_t code) {
  if (code != 108 && code != 120 && code != 121) return 0;
  std::string text = report_message(mqvd_msg_from_idm(code)) + "\n" + report_message(MQVD_MSG_RETRY);
  UiObject* parent = nullptr;
  MQVD_mqvd_parwin_get(&parent);
  // Starts as No, so a dialog that sets no answer stops the run instead of repeating it.
  int answer = kMqvdAnswerNo;
  mqvd_msgdlg(parent, text.c_str(), 2, 3, &answer);
  return answer == kMqvdAnswerNo ? 2 : 3;
}

const char* report_status_label(int status) {
  static constexpr const char* kLabels[] = {"  RW", "  PW", "  RO", "  LK", "  BD", "  RL"};
  return status >= 1 && status <= 6 ? kLabels[status - 1] : "  ??";
}

// Each label is four characters, the width report_list_tail replaces. The type is compared as a
// whole, so a value that combines several of these gives blanks.
const char* report_kind_label(int type) {
  switch (type) {
    case 1: return "W2S ";
    case 2: return "W2D ";
    case 4: return "W23 ";
    case 7: return "W2  ";
    case 8: return "W3  ";
    case 32: return "QV  ";
    case 64: return "NB  ";
    case 128: return "TRK ";
    case 256: return "GX  ";
    case 512: return "WPD ";
    default: return "    ";
  }
}

// The 21 characters after a model's name on a LIST line.
std::string report_list_tail(const IdmModelX& m) {
  // Flags stand at 0 to 3, the status at 5, the kind at 8 and the user at 13. Each replacement is
  // as long as what it replaces, so the tail stays 21 characters. A plotted model of type 7 with
  // status 1 and user SMITH has P at 0, blanks at 5, W2 at 8 and SMITH at 13.
  std::string t(21, ' ');
  if (m.x.flags & IDM_FLAG_PLOT) t[0] = 'P';
  if (m.x.flags & IDM_FLAG_RASTER) t[1] = 'R';
  if (m.x.flags & IDM_FLAG_OVERLAY) t[2] = 'O';
  if (m.x.compressed) t[3] = 'C';
  static constexpr const char* kStatus[] = {"  ", "PW", "RO", "LK", "BD", "RL"};
  const char* status = m.x.read_status >= 1 && m.x.read_status <= 6 ? kStatus[m.x.read_status - 1] : "??";
  t.replace(5, 2, status);
  // This type shows the first two version characters after LD: 3 and 1 give LD31. An empty version
  // leaves two blanks, and the second character is looked at only when there is a first.
  if (m.x.dwgtype == 16) {
    char kind[5] = "LD  ";
    kind[2] = m.x.dwgver[0] ? m.x.dwgver[0] : ' ';
    kind[3] = m.x.dwgver[0] && m.x.dwgver[1] ? m.x.dwgver[1] : ' ';
    t.replace(8, 4, kind);
  } else {
    t.replace(8, 4, report_kind_label(m.x.dwgtype));
  }
  char user[9];
  // Reads at most eight characters, so a user id that fills its field without a terminator is
  // fine.
  std::snprintf(user, sizeof user, "%-8.8s", m.x.uuserid);
  t.replace(13, 8, user);
  return t;
}

std::string report_date(const IdmDate& d) {
  IdmCalendar c{};
  // A date that cannot be converted gives 11 blanks, as wide as a written one such as 07/04/1995
  // with its leading blank.
  if (!IDM_idm1_idmdate_tocalendar(d.date, d.time, &c)) return std::string(11, ' ');
  char text[32];
  std::snprintf(text, sizeof text, " %02d/%02d/%4d", c.month, c.day, c.year);
  return text;
}

}  // namespace

extern "C" {

// Closes a report that is still open first; a null path therefore only closes and returns 0.
int MQVD_mqvd1_log_open(const char* path) {
  ReportState& r = report();
  if (r.file) std::fclose(r.file);
  // In this mode the writes go to the end of the file wherever MQVD_mqvd1_log_seek has left the
  // position, so reading back cannot make a later entry overwrite an earlier one.
  r.file = path ? std::fopen(path, "a+") : nullptr;
  return r.file ? 1 : 0;
}

int MQVD_mqvd1_log_close(void) {
  ReportState& r = report();
  if (r.file) std::fclose(r.file);
  r.file = nullptr;
  return 1;
}

int MQVD_mqvd1_log_seek(long offset, int origin) {
  std::FILE* f = report().file;
  return f && std::fseek(f, offset, origin) == 0 ? 1 : 0;
}

// Returns -1 both without an open file and when the position cannot be had.
long MQVD_mqvd1_log_tell(void) {
  std::FILE* f = report().file;
  return f ? std::ftell(f) : -1;
}

char* MQVD_mqvd1_log_read(char* buffer, int size) {
  std::FILE* f = report().file;
  // fgets keeps one byte for the terminator, so a size under 2 could not take a single character.
  // A line longer than size - 1 arrives in pieces over several calls.
  if (f == nullptr || buffer == nullptr || size < 2) return nullptr;
  return std::fgets(buffer, size, f);
}

int MQVD_mqvd1_log_write(const char* text) {
  std::FILE* f = report().file;
  if (f == nullptr || text == nullptr || *text == '\0') return 0;
  size_t n = std::strlen(text);
  size_t written = std::fwrite(text, 1, n, f);
  // Flushed at once, so entries do not wait in the buffer during a long run. The stream is also
  // open for reading, and C requires a flush or a seek between a write and a following read.
  std::fflush(f);
  return written > 0 ? 1 : 0;
}

// The kind is cleared even when the file cannot be opened, which is answered with 102.
int MQVD_mqvd1_output_init(const char* path) {
  report().kind = 0;
  return MQVD_mqvd1_log_open(path) ? 0 : 102;
}

int mqvd_report_flag(void) { return report().kind; }

int MQVD_mqvd1_output_header(int kind) {
  if (kind < 1 || kind > 17 || kHeaderWords[kind - 1] == nullptr) return 104;
  std::time_t now = static_cast<std::time_t>(SYS_clock_wall_s());
  std::tm local{};
  char date[64] = "";
  tzset();  // a TZ set by the session takes effect
  // asctime_r ends its text with a newline, which is why the header format has none.
  if (localtime_r(&now, &local)) asctime_r(&local, date);
  char line[128];
  std::snprintf(line, sizeof line, "VOVOV %-12sV4R1    %s", kHeaderWords[kind - 1], date);
  if (!report_write(line)) return 104;
  // Recorded only after the line is written; after a failure the kind is unchanged, and a caller
  // that tests mqvd_report_flag tries the header again.
  report().kind = kind;
  return 0;
}

int MQVD_mqvd1_output_term(void) {
  int kind = report().kind;
  // A blank line ends the section, unless no header was written or the kind is the quiet or the
  // text one.
  if (kind != 0 && kind != MQVD_REPORT_QUIET && kind != MQVD_REPORT_TEXT) report_write("\n");
  MQVD_mqvd1_log_close();
  return 0;
}

// Success is 1 here, where MQVD_mqvd1_output_header answers 0; both give 104 on failure.
int MQVD_mqvd1_output_ruzuzo(const char* archive) {
  char text[kMqvdLineMax];
  if (!mqvd_report_ruzuzo_text(mqvd_resource_handle(), archive, text)) return 104;
  return report_write(text) ? 1 : 104;
}

int32_t MQVD_mqvd1_log_qv(void* model, int32_t, void*, int32_t, int32_t* code) {
  if (int answer = report_retry(*code)) return answer;
  report_write(report_ident(model) + "\n" + report_message(*code) + "\n\n");
  return 1;
}

int32_t MQVD_mqvd1_log_qvos(void* model, int32_t, void* target, int32_t, int32_t* code) {
  if (int answer = report_retry(*code)) return answer;
  std::string text = report_ident(model) + "\n";
  if (target) {
    auto* t = static_cast<IdmModelXC*>(target);
    char path[1200] = "";
    // When no path can be built, or there is no target, its line stays empty, so the entry always
    // has the model, the path and the message in the same places.
    if (CFU_osut_mkpath(1, t->sc.vol, t->sc.path, t->sc.name, path) == 0) text += path;
  }
  report_write(text + "\n" + report_message(*code) + "\n\n");
  return 1;
}

// Also the callback of the rename dialog, where source and target are the old and the new name.
// Without a target its line is left out.
int32_t mqvd_log_copy(void* source, int32_t, void* target, int32_t, int32_t* code) {
  if (int answer = report_retry(*code)) return answer;
  std::string text = report_ident(source) + "\n";
  if (target) text += report_ident(target) + "\n";
  report_write(text + report_message(*code) + "\n\n");
  return 1;
}

int32_t mqvd_log_flags(void* before, int32_t, void* after, int32_t, int32_t* code) {
  if (int answer = report_retry(*code)) return answer;
  auto* b = static_cast<IdmModelX*>(before);
  std::string text = report_ident(b) + report_status_label(b->x.read_status) + "\n";
  // The record after the change is listed only for codes 0 and 1; with any other code the entry
  // shows just the earlier state and the message.
  if ((*code == 0 || *code == 1) && after) {
    auto* a = static_cast<IdmModelX*>(after);
    text += report_ident(a) + report_status_label(a->x.read_status) + "\n";
  }
  report_write(text + report_message(*code) + "\n\n");
  return 1;
}

int32_t mqvd_log_osqv(void* source, int32_t, void* target, int32_t, int32_t* code) {
  if (int answer = report_retry(*code)) return answer;
  auto* s = static_cast<IdmModelXC*>(source);
  char line[1200];
  // The source is a client record, so it is written as host, directory and name instead of the
  // server identification that report_ident formats.
  std::snprintf(line, sizeof line, "%s:%s %s  ", report_part(IDM_idm_vvtbl_vvname(s->sc.vol, 1)), s->sc.path,
                s->sc.name);
  std::string text = std::string(line) + "\n";
  if (target) text += report_ident(target) + "\n";
  report_write(text + report_message(*code) + "\n\n");
  return 1;
}

// The changed record comes first among the arguments but second in the entry, which lists the text
// before the change above the new one.
int32_t mqvd_log_text(void* changed, int32_t, void* before, int32_t, int32_t* code) {
  if (int answer = report_retry(*code)) return answer;
  auto* c = static_cast<IdmModelX*>(changed);
  std::string text;
  if (before) {
    auto* b = static_cast<IdmModelX*>(before);
    text += report_ident(b) + b->x.text + "\n";
  }
  text += report_ident(c) + c->x.text + "\n";
  report_write(text + report_message(*code) + "\n\n");
  return 1;
}

// Ignores the code, so even disk full raises no question and writes nothing.
int32_t mqvd_log_quiet(void*, int32_t, void*, int32_t, int32_t*) { return 0; }

// Logs one model outside a data manager callback. Returns 2 or 3 when the retry question was
// asked, else 0, which also covers a record type it does not take.
int mqvd_log_entry(int type, const void* record, int32_t* code) {
  if (type != IDM_REC_S && type != IDM_REC_X) return 0;
  if (int answer = report_retry(*code)) return answer;
  IdmModelX x{};
  // report_ident wants an extended record. A short one is copied to the front of a zeroed extended
  // one, which relies on the extended record beginning with the short one.
  std::memcpy(&x, record, type == IDM_REC_S ? sizeof(IdmModelS) : sizeof(IdmModelX));
  report_write(report_ident(&x) + "\n" + report_message(*code) + "\n\n");
  return 0;
}

// Writes one list line, from a volume alone (1) down to a model (4), its text (5) or its bare name
// (6). Kinds 4 and 5 read the extended part, so their record must be a full one; the others use
// only the short part. A null code counts as 0, and an unknown kind writes nothing and returns 0.
int mqvd_report_list_line(int kind, const void* record, const int32_t* code) {
  const auto* m = static_cast<const IdmModelX*>(record);
  const int32_t c = code ? *code : 0;
  std::string vol = report_volume_name(m->s.vol);
  std::string line;
  switch (kind) {
    case 1:
      line = report_prefix(vol.c_str(), nullptr, nullptr, nullptr);
      break;
    case 2:
      line = report_prefix(vol.c_str(), m->s.group, nullptr, nullptr);
      break;
    case 3: {
      line = report_prefix(vol.c_str(), m->s.group, m->s.user, nullptr);
      int counts[2] = {0, 0};
      const char* host = IDM_idm_vvtbl_vvname(m->s.vol, 1);
      const char* dir = IDM_idm_vvtbl_vvname(m->s.vol, 2);
      int rc = C_dwg_dwgcnt(host ? host : "", dir ? dir : "", m->s.group, m->s.user, counts);
      // The dashes stand when the count fails, that is for any answer but 0 or 2.
      char numbers[32] = "------ ------";
      if (rc == 0 || rc == 2) {
        // The second count is printed first, and as dashes when it is not positive: counts of 12
        // and 3 print 3 and then 12, each right-aligned in six columns, and 12 and 0 print dashes
        // and then 12.
        std::string second = counts[1] > 0 ? std::to_string(counts[1]) : "------";
        std::snprintf(numbers, sizeof numbers, "%6.6s %6.6s", second.c_str(), std::to_string(counts[0]).c_str());
      }
      report_write(line + numbers + "\n");
      // This kind puts the error on a line of its own, below the counts; the other kinds append it
      // to their line.
      if (c != 0) report_write(report_message(c) + "\n");
      return 1;
    }
    case 4:
      line = report_prefix(vol.c_str(), m->s.group, m->s.user, m->s.name) + report_list_tail(*m) +
             report_date(m->x.update);
      break;
    case 5:
      line = std::string(11, ' ') + m->x.text;
      break;
    case 6:
      line = std::string(17, ' ') + m->s.name;
      break;
    default:
      return 0;
  }
  if (c != 0) line += report_message(c);
  report_write(line + "\n");
  return 1;
}

int mqvd_report_size_line(int vol, const char* group, const char* user, const char* name, int32_t size,
                          const int32_t* code) {
  std::string line = report_prefix(report_volume_name(vol).c_str(), group, user, name);
  const int32_t c = code ? *code : 0;
  if (c == 0) {
    char number[16];
    // The size is right-aligned in ten columns; with an error the message takes its place after
    // the prefix.
    std::snprintf(number, sizeof number, "%10d", size);
    line += number;
  } else {
    line += report_message(c);
  }
  report_write(line + "\n");
  return 1;
}

// The buffer must hold kMqvdLineMax characters. Without the head string nothing is written to it
// and the answer is 0.
int mqvd_report_dmndwg_line(int resource, IdmModelS location, char* out) {
  const char* head = UI_uiapi_FindStringById(resource, 474);
  if (out == nullptr || head == nullptr) return 0;
  std::snprintf(out, kMqvdLineMax, "%s%s: %s, %s\n\n", head, report_volume_name(location.vol).c_str(),
                report_part(location.group), report_part(location.user));
  return 1;
}

// Takes the same size of buffer as the line above; a null archive leaves the head string alone on
// the line.
int mqvd_report_ruzuzo_text(int resource, const char* archive, char* out) {
  const char* head = UI_uiapi_FindStringById(resource, 473);
  if (out == nullptr || head == nullptr) return 0;
  std::snprintf(out, kMqvdLineMax, "%s%s\n\n", head, archive ? archive : "");
  return 1;
}

}  // extern "C"
