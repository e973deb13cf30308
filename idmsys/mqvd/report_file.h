// The report file of the model management commands: one open file for the
// library, appended to, with one section per command (a header line with
// the date, the entries of the models touched, a trailer), the report
// callbacks the data manager calls once per model, and the line writers of
// the list, size, search and archive reports.  Lines end with LF.
#ifndef TARVEX_IDMSYS_MQVD_REPORT_FILE_H
#define TARVEX_IDMSYS_MQVD_REPORT_FILE_H

#include <cstdint>

#include "idmsys/idm/model_record.h"

// Report kinds (sections).
enum MqvdReportKind : int {
  MQVD_REPORT_COPY = 1,
  MQVD_REPORT_DELETE = 2,
  MQVD_REPORT_FLAGS = 3,
  MQVD_REPORT_LIST = 4,
  MQVD_REPORT_MOVE = 5,
  MQVD_REPORT_QUIET = 6,  // no header, no trailer
  MQVD_REPORT_PASSWORD = 7,
  MQVD_REPORT_RENAME = 8,
  MQVD_REPORT_SIZE = 9,
  MQVD_REPORT_TEXT = 10,  // no trailer
  MQVD_REPORT_SEARCH = 11,
  MQVD_REPORT_DMNDWG = 12,
  MQVD_REPORT_RUZUZO = 13,
  MQVD_REPORT_QVOS = 14,
  MQVD_REPORT_OSQV = 15,
  MQVD_REPORT_COMPRESS = 16,
  MQVD_REPORT_UNCOMPRESS = 17,
};

// Room for one report line or text.
constexpr int kMqvdLineMax = 1400;

extern "C" {

// The file.  open: for appending and reading ("a+", created when missing),
// 1 or 0; close 1; seek with the C library's origins, 1 or 0; tell the
// position (-1 with no file); read one line of at most size - 1 characters
// (the buffer, or null at the end or with no file); write 1 when a
// character was written (never with no file open).
int MQVD_mqvd1_log_open(const char* path);
int MQVD_mqvd1_log_close(void);
int MQVD_mqvd1_log_seek(long offset, int origin);
long MQVD_mqvd1_log_tell(void);
char* MQVD_mqvd1_log_read(char* buffer, int size);
int MQVD_mqvd1_log_write(const char* text);

// Sections: init resets the kind and opens the file (0, or 102); header
// writes the kind's header line (0, or 104 and the kind kept); term writes
// the trailer of the current kind and closes the file (0); ruzuzo writes
// the archive line (1, or 104).
int MQVD_mqvd1_output_init(const char* path);
int mqvd_report_flag(void);
int MQVD_mqvd1_output_header(int kind);
int MQVD_mqvd1_output_term(void);
int MQVD_mqvd1_output_ruzuzo(const char* archive);

// Report callbacks (first record, word, second record, word, code): they
// answer 1 go on, 3 the same model again, 2 stop.  The records are
// extended ones (IdmModelX; client records IdmModelXC).
int32_t MQVD_mqvd1_log_qv(void* model, int32_t, void*, int32_t, int32_t* code);
// The model and (third) the target client record.
int32_t MQVD_mqvd1_log_qvos(void* model, int32_t, void* target, int32_t, int32_t* code);
// Source and (third) target.
int32_t mqvd_log_copy(void* source, int32_t, void* target, int32_t, int32_t* code);
// The model as it was and (third) after the change.
int32_t mqvd_log_flags(void* before, int32_t, void* after, int32_t, int32_t* code);
// The source client record and (third) the target model.
int32_t mqvd_log_osqv(void* source, int32_t, void* target, int32_t, int32_t* code);
// The model with its new text and (third) with the text it had.
int32_t mqvd_log_text(void* changed, int32_t, void* before, int32_t, int32_t* code);
// Writes nothing; 0.
int32_t mqvd_log_quiet(void*, int32_t, void*, int32_t, int32_t*);
// A model's entry that a dialog writes itself (record type 1 or 2): 0, or
// the answer of the retry question.
int mqvd_log_entry(int type, const void* record, int32_t* code);

// The list and search reports' lines: kind 1 volume, 2 group, 3 user (with
// its drawing counts), 4 model, 5 model text, 6 overlay; the record an
// IdmModelX.
int mqvd_report_list_line(int kind, const void* record, const int32_t* code);
// The size report's line.
int mqvd_report_size_line(int vol, const char* group, const char* user, const char* name, int32_t size,
                          const int32_t* code);
// The archive import's target line and the archive line (out kMqvdLineMax).
int mqvd_report_dmndwg_line(int resource, IdmModelS location, char* out);
int mqvd_report_ruzuzo_text(int resource, const char* archive, char* out);

}  // extern "C"

#endif
