// The PDM queue files through which the launch bridge hands requests to
// the CAD programs.
//
// A queue file lies in the directory named by TEMP and holds entries: a
// header line NNNnLd (entry number 000-999, new character, list character,
// done character '0' pending or '1' done) followed by request lines such as
// "QV_MODEL(VOL1:GRP1,USER01/MODEL1)".  Lines before the first header
// belong to no entry.  Every side opens the file with the whole-file lock
// and retries while another side holds it.
#ifndef TARVEX_PDMLAUNCH_QUEUE_FILE_H
#define TARVEX_PDMLAUNCH_QUEUE_FILE_H

#include <string>
#include <vector>

namespace pdm {

struct OptionStore;

// Results of the queue operations.
enum QueueResult : int {
  PDM_QUEUE_OK = 0,
  PDM_QUEUE_NOMEM = 3,
  PDM_QUEUE_OPEN = 4,   // cannot open
  PDM_QUEUE_CLOSE = 5,  // cannot close
  PDM_QUEUE_WRITE = 6,  // cannot write
};

// Line length that a queue line may have (the line files keep no more).
constexpr size_t kPdmLineMax = 1023;

// Pause before another try of an open that found the file locked, and the
// number of tries before the file counts as one that cannot be opened.
constexpr int kPdmOpenPauseMs = 500;
constexpr int kPdmOpenTries = 120;

// Request keywords.
inline constexpr const char* PDM_KEY_MODEL = "QV_MODEL";
inline constexpr const char* PDM_KEY_FILE = "QV_FILE";

// Paths of a target kind's queue and result files: TEMP, a separator unless
// TEMP ends in one, and the file name; the bare name when TEMP is unset or
// empty.
std::string pdm_queue_path(int kind);
std::string pdm_result_path(int kind);

// A parsed header line.
struct EntryHeader {
  int number = 0;
  char new_char = '0';
  char list_char = '0';
  char done_char = '0';
};

// True (and the header in *out, when given) when the line is a header:
// exactly three digits and three characters each '0' or '1'.
bool pdm_parse_header(const char* line, EntryHeader* out);
// The header line for an entry (pending).
std::string pdm_header_line(int number, char new_char, char list_char);
// True when "keyword(value)" fits in one queue line.
bool pdm_request_fits(const char* keyword, const char* value);

// Entry numbering over the header lines in file order: after each header
// numbered v the next number is at least v + 1, and 1000 wraps to 0.
class EntryNumbering {
 public:
  void see(const char* line);
  int next() const { return next_; }

 private:
  int next_ = 0;
};

// The fixed-column rewrite of a -QUE line: true, with the QV_MODEL line in
// *out, when the line has the column form.
bool pdm_que_line(const char* line, std::string* out);

// Opens a file through the line files, retrying while another side holds
// it (busy or denied).  The handle, or 0 with the service layer's error.
int pdm_open_retry(const char* path, const char* mode);

// Appends the run's entry to its target's queue file; *number gets the
// entry number, *written whether any header was written.
int pdm_queue_append(const OptionStore& store, int* number, bool* written);
// Drops the entries marked done.
int pdm_queue_compact(int kind);
// Removes the pending headers numbered `number` and their request lines.
int pdm_queue_remove_entry(int kind, int number);
// Deletes the queue file of a kind (failures ignored).
void pdm_queue_delete(int kind);

// State of an entry in the queue file, for the wait.
enum EntryState : int {
  PDM_ENTRY_PENDING = 0,  // a header of the entry is not done
  PDM_ENTRY_FINISHED = 1, // done, or no longer in the file
  PDM_ENTRY_LOCKED = 2,   // the file is held by another side just now
  PDM_ENTRY_UNREADABLE = 3,  // the file is gone or cannot be read
};
int pdm_queue_entry_state(int kind, int number);

}  // namespace pdm

#endif
