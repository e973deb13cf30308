// Control of the model database stand-in for the host program and tests:
// building models in code, faults on demand and a dump of a model.
#ifndef TARVEX_PLATFORM_COREUTIL_COREUTIL_HOST_H
#define TARVEX_PLATFORM_COREUTIL_COREUTIL_HOST_H

#include <cstdint>
#include <string>

#include "common/elem.h"

namespace coreutil_host {

// Drops every instance, the journal, groups and faults; MD, MODEL and the
// storage views are cleared.
void reset();

// Opens an empty drawing instance (model header element 3001 at pointer 1),
// makes it active and current; answers its instance number, 0 when full.
int32_t new_model();

// Makes a view element (3005) with a two-character id and an axis record in
// the current instance; the first view of an instance becomes current.
ElemPtr make_view(const char* id, const double* axis);

// The view of an instance with a two-character id ({0, 0} none; ids are
// compared with trailing blanks), and a view's id (two characters and a
// NUL) and axis record; false for an element that is no view.
ElemPtr find_view(int32_t instance, const char* id);
bool view_info(const ElemPtr& view, char* id, double* axis);

// Faults: the next n stores answer 100; the next n area growths are
// refused; the next n abort polls answer 2 (operator asked to stop).
void fail_stores(int n);
void refuse_growth(int n);
void answer_abort(int n);
// C_subcore_malloc refuses blocks larger than this (-1: no limit).
void limit_malloc(int64_t bytes);

// Message flags set through C_subcore_msgflg, as a bit set (1 << flag).
int32_t message_flags();

// Adds an element to the operator's temporary group.
void select(const ElemPtr& e);

// A text listing of an instance: every live element in pointer order with
// its attribute record, data words, application-data records and set
// members, then the views.  Storage positions are left out, so two models
// with the same contents give the same dump.
std::string dump(int32_t instance);

// Number of entries in the journal of the running step.
int journal_size();

}  // namespace coreutil_host

#endif
