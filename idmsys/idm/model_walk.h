// The walk over a selection of models that copy, move, delete, rename, the
// read-status change and compress share: the per-model report callback and
// its answers, the interrupt test polled at every step (ending or reporting
// form), the process watcher asked before each model, and the walk outcome
// that becomes the operation's result.
//
// Outcome: 0 every model done (result 1), 1 a model failed (0, last error
// IDM_CHECK_RCODES), 2 the callback answered 2 (0, last error 2), 143 the
// interrupt test or the watcher stopped the walk (0, 143), 108 the last
// failing transfer found too little space (0, 108).  The last event wins.
#ifndef TARVEX_IDMSYS_IDM_MODEL_WALK_H
#define TARVEX_IDMSYS_IDM_MODEL_WALK_H

#include <cstdint>
#include <string>

#include "idmsys/idm/connection_pool.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/volume_table.h"

extern "C" {

// The report of one model: (first record, 0, second record or null, 0,
// pointer to the model's code: 1 done, else why it failed).  Answers: 2
// stop the walk, 3 take the same model again, anything else go on.
typedef int32_t (*IdmModelCallback)(void* first, int32_t word2, void* second, int32_t word4, int32_t* code);

enum IdmModelAnswer : int32_t { IDM_ANSWER_STOP = 2, IDM_ANSWER_AGAIN = 3 };

// Fills a record of the type through its put accessors: volume id, group,
// user and model name (what a put refuses it records and leaves out).  1.
int idm_make_model_record(int type, void* record, int vol, const char* group, const char* user, const char* name);

}  // extern "C"

namespace idm {

enum class InterruptForm { Ending, Reporting };

// The records one step reports.
struct WalkReport {
  IdmModelX first{}, second{};
  bool second_present = false;
  // Records of other types reported in their place (owned by the steps).
  void* first_out = nullptr;
  void* second_out = nullptr;
};

struct Walk {
  InterruptForm form;
  IdmModelCallback callback;
  int outcome = 0;
  // What a failing model sets the outcome to (a transfer sets 108 here).
  int model_outcome = 1;
  // Set by a step whose failure ends the walk at once, unreported.
  bool end_now = false;
  IdmPrivilegeId logon{};
  Walk(InterruptForm f, IdmModelCallback cb) : form(f), callback(cb) {}
  ~Walk();
  Walk(const Walk&) = delete;
  Walk& operator=(const Walk&) = delete;
};

// The set-up of every walk: the last error cleared, the privilege memory
// emptied (the two-location one for copy and move), the current logon, the
// privilege volume (none: 200) and its server connected.  0 or the code.
int start_walk(Walk& w, bool two_locations);

// One step's work: take the next model from the cursors (false at the end
// of a selection, which ends the walk), and check and carry it out (the
// model's code, 1 when done).
class WalkSteps {
 public:
  virtual ~WalkSteps() = default;
  virtual bool take(IdmMemArray* watched, IdmMemArray* other, WalkReport& r) = 0;
  virtual int run(Walk& w, WalkReport& r) = 0;
};

// Walks until a selection ends, the callback answers 2, or the interrupt
// test or the watcher stops it.  `watched` is the cursor the watcher gets a
// copy of; `other` (may be null) moves back with it when a model is taken
// again.
void walk_models(Walk& w, IdmMemArray* watched, IdmMemArray* other, WalkSteps& steps);

// A whole walk: the set-up, cursors on the selections (other may be null),
// the steps and the result.
int run_walk(InterruptForm form, IdmModelCallback callback, bool two_locations, IdmMem* watched, IdmMem* other,
             WalkSteps& steps);

// A server model of a selection taken apart: volume, group, user, name.
struct WalkModel {
  IdmVolId vol = 0;
  char group[5] = {}, user[7] = {}, name[41] = {};
  // Takes the record at the cursor (advancing); false at the end.
  bool take(IdmMemArray* cursor);
};

// The walk's result from its outcome, with the last error it leaves.
int finish_walk(const Walk& w);

// The server of a model's volume as the single-sided walks reach it: the
// connection with the walk's logon, host and directory from the volume
// table, the device check (every failure counts), the file-type notice and
// where the volume's privilege registry lives (none: 186).  0 or the code.
struct VolumeServer {
  std::string host, dir, priv_host, priv_dir;
  int index_kind = 0;
};
int reach_volume(int vol, const IdmPrivilegeId& logon, VolumeServer& out);

// Steps over one selection of server models: each step takes the next
// model and reports it as the walk's first record.
class ModelSteps : public WalkSteps {
 public:
  bool take(IdmMemArray* models, IdmMemArray* other, WalkReport& r) override;

 protected:
  // The server of the current model's volume (reach_volume), then the
  // privilege check of `operation` on its group and user.  0 or the code.
  int reach_with_privilege(int operation, const Walk& w, VolumeServer& v) const;

  WalkModel m_;
};

// The read status in the status text of an attribute read ('1' to '4'),
// else 0.
int status_of(const char status_text[4]);

}  // namespace idm

#endif
