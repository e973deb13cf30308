// Opening a parametric program: checked, its variables applied to the
// drawing, its text kept in PDFILE for the conditions; the program loaded
// before can be put back or forgotten.
#include <cstdlib>
#include <cstring>

#include "idmsys/sys/line_file.h"
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"
#include "paramdes/binding/program_run.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

enum {
  kMsgNoMemory = 70,
  kMsgTableFull = 99,
  kMsgRefused = 279,
  kMsgCannotRead = 286,
};

void prun_free_text(PdfileState& s) {
  std::free(s.text);
  s.text = nullptr;
  s.loaded = 0;
  s.size = 0;
}

// Reads the whole file into one text, each line ended by NUL: 0, -1 a read
// failure, -2 no memory.
int prun_read(int file, PdfileState* out) {
  char line[kPduLoadLineMax + 1];
  int32_t lines = 0, bytes = 0;
  for (int next = 0; fkpd_prog_getln(next, file, kPduLoadLineMax, line) != PROG_LINE_END; next = 1) {
    ++lines;
    bytes += static_cast<int32_t>(std::strlen(line)) + 1;
  }
  auto* text = static_cast<char*>(C_subcore_malloc(bytes > 0 ? static_cast<size_t>(bytes) : 1));
  if (text == nullptr) return -2;
  int32_t at = 0, n = 0;
  for (int next = 0; n < lines; next = 1, ++n) {
    if (fkpd_prog_getln(next, file, kPduLoadLineMax, line) == PROG_LINE_END) break;
    size_t len = std::strlen(line);
    if (at + static_cast<int32_t>(len) + 1 > bytes) break;
    std::memcpy(text + at, line, len + 1);
    at += static_cast<int32_t>(len) + 1;
  }
  if (n < lines) {
    std::free(text);
    return -1;
  }
  out->text = text;
  out->size = bytes;
  out->line_count = lines;
  return 0;
}

void prun_upper(char* p) {
  for (; *p; ++p) *p = prog_chars::to_upper(*p);
}

bool prun_empty(const char* p) {
  for (; *p; ++p)
    if (!prog_chars::blank(*p)) return false;
  return true;
}

int prun_conditions(ChkexeResult* result) {
  char line[kPduLoadLineMax + 1];
  int n = 0;
  if (fkpd_prog_getln(0, 0, kPduLoadLineMax, line) == PROG_LINE_END) return 0;
  n = 1;
  int got = PROG_LINE;
  do {
    got = fkpd_prog_getln(1, 0, kPduLoadLineMax, line);
    if (got == PROG_LINE_END) {
      result->line = n;
      return 0;
    }
    ++n;
  } while (pdu_stmt_section(line) != 3);
  for (;;) {
    result->line = n;
    if (fkpd_prog_getln(1, 0, kPduLoadLineMax, line) == PROG_LINE_END) return 0;
    result->line = ++n;
    int section = pdu_stmt_section(line);
    if (section == 9 || prun_empty(line)) continue;
    if (section != 0) return 0;
    prun_upper(line);
    if (pdu_cond_eval(line) != 1) return -1;
  }
}

}  // namespace

extern "C" {

int fkpd_prog_open(const char* path) {
  int file = pdu_prog_fopen(path);
  if (file == 0) {
    DLM_msg_pcmsg(kMsgCannotRead);
    return -1;
  }
  PDFILE.read_from_memory = 0;
  int line = 0;
  int checked = fkpd_prog_check(file, &line);
  if (checked < 0) {
    DLM_msg_pcmsgi(kMsgRefused, 1, &line);
    SYS_file_close(file);
    return -1;
  }
  // The variables are all collected before any is applied, so that a
  // program whose assignment cannot be evaluated, or that runs out of
  // memory, changes nothing.
  fkpd_pvar_reset();
  int rc = 0;
  int vars = fkpd_prog_vars(file, &line);
  if (vars == -1) {
    DLM_msg_pcmsgi(kMsgRefused, 1, &line);
    rc = -1;
  } else if (vars == -2) {
    DLM_msg_pcmsg(kMsgNoMemory);
    rc = -3;
  } else if (int applied = fkpd_pvar_apply(); applied != 0) {
    DLM_msg_pcmsg(applied == -1 ? kMsgTableFull : kMsgNoMemory);
    rc = applied - 1;
  }
  fkpd_pvar_free();
  if (rc != 0) {
    SYS_file_close(file);
    return rc;
  }
  rc = fkpd_prog_load(file, path, checked == 1 ? 1 : 0);
  if (rc == -1) DLM_msg_pcmsg(kMsgCannotRead);
  if (rc == -2) DLM_msg_pcmsg(kMsgNoMemory);
  SYS_file_close(file);
  return rc;
}

int fkpd_prog_load(int file, const char* path, int keep) {
  // An older saved program nobody restored or dropped would be lost here.
  if (PDFILE.copy_saved) fkpd_prog_dropsave();
  PDFILE.saved = PDFILE.current;
  PDFILE.copy_saved = 1;
  PdfileState next{};
  if (keep == 1) {
    PDFILE.read_from_memory = 0;
    int rc = prun_read(file, &next);
    if (rc != 0) {
      PDFILE.current.loaded = 0;
      PDFILE.current.text = nullptr;
      PDFILE.current.size = 0;
      return rc;
    }
    next.loaded = 1;
    std::strncpy(next.file_name, path, sizeof next.file_name - 1);
  }
  PDFILE.current = next;
  return 0;
}

void fkpd_prog_restore() {
  if (!PDFILE.copy_saved) return;
  if (PDFILE.current.loaded) prun_free_text(PDFILE.current);
  PDFILE.current = PDFILE.saved;
  // The text belongs to the current fields again.
  PDFILE.saved.text = nullptr;
  PDFILE.saved.loaded = 0;
  PDFILE.copy_saved = 0;
}

void fkpd_prog_dropsave() {
  PDFILE.copy_saved = 0;
  if (PDFILE.saved.loaded == 1) prun_free_text(PDFILE.saved);
}

int fkpd_prog_unload() {
  fkpd_prog_dropsave();
  if (!PDFILE.current.loaded) return -1;
  prun_free_text(PDFILE.current);
  return 0;
}

int C_fkpd_chkexe(ChkexeResult* result) {
  if (!PDFILE.current.loaded) return -2;
  PDFILE.read_from_memory = 1;
  int rc = prun_conditions(result);
  PDFILE.read_from_memory = 0;
  return rc;
}

}  // extern "C"
