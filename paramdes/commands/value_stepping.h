// Value stepping (main item 2, menu 2): a driving dimension or a parameter
// walked from its value to an end value step by step, solved and redrawn
// at every step, with the paths of up to ten traced points drawn as
// curves.
#ifndef TARVEX_PARAMDES_COMMANDS_VALUE_STEPPING_H
#define TARVEX_PARAMDES_COMMANDS_VALUE_STEPPING_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdStepMenu = 2,
  kFkpdTraceMax = 10,
  kFkpdTracePositions = 200,
};

// The walk: start value, end value, step and interval in seconds.
struct StepRecord {
  double start;
  double end;
  double step;
  double interval;
};

// One traced point: its marker circle, the last curve piece stored for its
// path (0/0 none) and the positions collected since.
struct TracePoint {
  ElemPtr point;
  ElemPtr marker;
  ElemPtr curve;
  int32_t count;
  double positions[kFkpdTracePositions][2];
};

int32_t fkpd_step_run(int32_t kind, const ElemPtr* target, int32_t index, int32_t* popup_state,
                      int32_t* popup_window, StepRecord* record, char* end_text, int32_t* end_length);
// The walks: 0 finished, 1 interrupted, 2 a store failed, 3 a solve
// failed, 4 an impossible value, 5 a condition of the loaded program
// failed.  The record's end value becomes the value reached.
int32_t fkpd_step_dim(int32_t set_type, int32_t set_kind, const ElemPtr* value_member, StepRecord* record,
                      int32_t* counts);
int32_t fkpd_step_prm(int32_t index, StepRecord* record, int32_t* counts);
// An answer of the result display other than 3, 4 and 6 (`failed` 1 after
// a failed walk): the attention to return, 0 to wait again.
int32_t fkpd_step_event(int32_t attn, int32_t named, int32_t failed, int32_t* popup_state, int32_t* popup_window);

// 1 added, 0 removed, 2 ten points already, 3 the marker cannot be stored,
// 4 the point belongs to no constraint set.
int32_t fkpd_trace_toggle(const ElemPtr* point);
// Mode 0 collects the points' positions, storing a curve piece every 200;
// mode 1 stores what was collected.  1 when a curve cannot be stored.
int32_t fkpd_trace_update(int32_t mode);
// Moves the markers to their points, mode 0 hidden, 1 shown.
void fkpd_trace_markers(int32_t mode);
// Erases the markers and forgets every traced point.
void fkpd_trace_clear(void);
// Forgets the curve pieces (the model they were in was restored).
void fkpd_trace_forget(void);

}  // extern "C"

namespace fkpd {

// The traced points, for tests.
int32_t trace_count();
const TracePoint& trace_point(int32_t i);
// The line of the failing condition after a walk ended with result 5.
int32_t step_condition_line();

}  // namespace fkpd

#endif
