// The PDM queue files through which the launch bridge hands requests to
// the CAD programs.
//
// A queue file lies in the directory named by TEMP and holds entries: a
// header line NNNnLd (entry number 000-999, new character, list character,
// done character '0' pending or '1' done) followed by request lines such as
// "QV_MODEL(VOL1:GRP1,USER01/MODEL1)".  Lines before the first header
// belong to no entry.  Every side opens the file with the whole-file lock
// and retries while another side holds it.  A compaction replaces the file
// whole (a new file renamed over it, under the old file's lock), so that a
// kill at any step leaves every entry exactly once.
#ifndef TARVEX_PDMLAUNCH_QUEUE_FILE_H
#define TARVEX_PDMLAUNCH_QUEUE_FILE_H

#include <string>
#include <string_view>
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
  PDM_QUEUE_REQUEST = 7,  // the -QUE file is refused: no regular file, too large or a line refused
};

// Line length that a queue line may have (the line files keep no more).
constexpr size_t kPdmLineMax = 1023;

// Pause before another try of an open that found the file locked, and the
// number of pauses after which the file counts as one that cannot be
// opened (the tries end once that much time has passed on the clock).
constexpr int kPdmOpenPauseMs = 500;
constexpr int kPdmOpenTries = 120;

// Largest -QUE file copied.  The model queue format sets no bound of its
// own, but the file is read whole into the queue under its lock: this is
// thousands of requests.
constexpr long long kPdmRequestFileMax = 1 << 20;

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
// True when a text can stand on a queue line as it is: no line break (it
// would end the line early and start a forged one), no end-of-text byte
// 0x1A (it ends the file there for its next reader, dropping every line
// after it) and no NUL (a reader's line ends there).
bool pdm_plain_text(std::string_view text);

// Entry numbering over the header lines in file order: after each header
// numbered v the next number is at least v + 1, and 1000 wraps to 0.  A
// number that a pending entry holds is passed over, so that a new entry is
// never taken for an entry of another run.
class EntryNumbering {
 public:
  void see(const char* line);
  // The number for a new entry, or -1 when all 1000 are pending.
  int next() const;

 private:
  int next_ = 0;
  bool pending_[1000] = {};
};

// The entry a run wrote: its number and its lines as written, from its
// first header on.  No lines: the run wrote no header.
struct PdmEntry {
  int number = 0;
  std::vector<std::string> lines;
};

// The fixed-column rewrite of a -QUE line: true, with the QV_MODEL line in
// *out, when the line has the column form.
bool pdm_que_line(const char* line, std::string* out);

// Opens a queue or result file through the line files, retrying while
// another side holds it (busy or denied).  Such a file lies in TEMP, where
// others may plant names: it is opened only when it is a regular file of
// this user with one link, never through a symbolic link.  The handle, or 0
// with the service layer's error.
int pdm_open_retry(const char* path, const char* mode);

// True when a line may stand in a -QUE file (after the fixed-column
// rewrite): a blank line, a request (keyword, "(", the value, ")", then at
// most braces), a brace or "QV_WINDOW" line of a window block, or a comment
// ("#" first), and never exactly six characters long (every reader of the
// queue takes such a line for a header).
bool pdm_request_file_line(const char* line);

// Reads a -QUE request file whole (its lines after the fixed-column
// rewrite).  0, also for a file that does not exist (no lines); 4 when it
// cannot be read; 7 for one that is not a regular file or is larger than
// kPdmRequestFileMax, or that holds a line that the command line would
// refuse as a value (a NUL, a lone CR, the byte 0x1A anywhere but as the
// file's last byte, more than kPdmLineMax characters) or that
// pdm_request_file_line refuses: the file is then refused whole, and the
// refused line (else the path) goes to *refused when given.
int pdm_read_request_file(const std::string& path, std::vector<std::string>* lines,
                          std::string* refused = nullptr);
// The lines of a -QUE file's bytes, as pdm_read_request_file takes them:
// 0, 3 or 7 (the refused line in *refused when given).
int pdm_request_file_lines(std::string_view text, std::vector<std::string>* lines, std::string* refused);

// Appends the run's entry to its target's queue file; *entry gets what was
// written.  0, 4, 5, 6, or 7 for a -QUE file that is refused (with the text
// to report in *refused when given).
int pdm_queue_append(const OptionStore& store, PdmEntry* entry, std::string* refused = nullptr);
// Drops the entries marked done.
int pdm_queue_compact(int kind);
// Removes the run's entry: its lines as written, found whole and still
// pending; another run's entry of the same number stays.
int pdm_queue_remove_entry(int kind, const PdmEntry& entry);
// Deletes the queue file of a kind (failures ignored).
void pdm_queue_delete(int kind);

// State of an entry in the queue file, for the wait.
enum EntryState : int {
  PDM_ENTRY_PENDING = 0,  // a header of the entry is not done
  PDM_ENTRY_FINISHED = 1, // done, or no longer in the file, or the file is gone
  PDM_ENTRY_LOCKED = 2,   // the file is held by another side just now
  PDM_ENTRY_UNREADABLE = 3,  // the file is there but cannot be read
};
int pdm_queue_entry_state(int kind, int number);

}  // namespace pdm

#endif
