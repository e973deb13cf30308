// The identify command's walk to the previous or next element of the
// model.  An identity record is three words: the model, the element shown
// (an owner when the element walked to has one) and the component (the
// element itself).  Of the elements after the component in the walk, the
// first that is no set above type 3000 is taken; the dimensions, compound
// texts, dimension-like compounds and types 9000 to 9500 are kept.
#include "draftfn/analysis/identify_walk.h"

#include "platform/coreutil/coreutil.h"

namespace {

constexpr int32_t kIdPrevious = 1;
constexpr int32_t kIdNext = 2;

bool id_shown(int32_t type) {
  return type <= 3000 || type == 3015 || type == 3016 || (type >= 3018 && type <= 3021) ||
         (type >= 9000 && type <= 9500);
}

int32_t id_step(int32_t direction, const ElemPtr* from, ElemPtr* to) {
  return direction == kIdPrevious ? C_mgqry_preve(from, to) : C_mgqry_nexte(from, to);
}

// The element found goes into the record, shown through its owner.
void id_take(const ElemPtr& e, int32_t* record) {
  record[0] = e.model;
  record[1] = e.elem;
  record[2] = e.elem;
  ElemPtr owner{0, 0};
  if (C_mgqry_getpar(&e, 1, 0, &owner) >= 1 && owner.elem != 0) record[1] = owner.elem;
}

// The walk's settings for the time of one search: the drafting instances,
// every class (in walking order) in every view; put back as they were.
class IdWalkScope {
 public:
  explicit IdWalkScope(int32_t direction) {
    instances_ = C_mltmi_mistrv(1) == 0;
    if (!instances_ || C_mltmi_mitrvs(2, 0, 1) != 0) return;
    classes_ = C_mgoper_rsttrv(1) == 0;
    if (direction == kIdPrevious) C_mgoper_sttrvs(7, 6, 5, 4, 3, 2, 1, 0, 1);
    else C_mgoper_sttrvs(1, 2, 3, 4, 5, 6, 7, 0, 1);
    ready_ = true;
  }
  ~IdWalkScope() {
    if (classes_) C_mgoper_rsttrv(2);
    if (instances_) C_mltmi_mistrv(2);
  }
  IdWalkScope(const IdWalkScope&) = delete;
  IdWalkScope& operator=(const IdWalkScope&) = delete;
  bool ready() const { return ready_; }

 private:
  bool instances_ = false, classes_ = false, ready_ = false;
};

}  // namespace

int32_t fkan_idnext(int32_t direction, int32_t* record) {
  if (direction != kIdPrevious && direction != kIdNext) return 1;
  IdWalkScope scope(direction);
  if (!scope.ready()) return 1;
  // From the model's start (or end) to the component, then the first
  // element after it that is shown.
  const ElemPtr component{record[0], record[2]};
  ElemPtr at{0, 0}, step{0, 0};
  bool passed = false;
  while (id_step(direction, &at, &step) == 0 && step.elem != 0) {
    at = step;
    if (!passed) {
      passed = at.model == component.model && at.elem == component.elem;
      continue;
    }
    if (!id_shown(C_mgqry_getgt(&at))) continue;
    id_take(at, record);
    return 0;
  }
  return 1;
}

int32_t fkan_idstep(int32_t direction, int32_t* record) {
  if (direction != kIdPrevious && direction != kIdNext) return 1;
  IdWalkScope scope(direction);
  if (!scope.ready()) return 1;
  ElemPtr at{record[0], record[2]}, step{0, 0};
  int32_t live = 1;
  C_mgqry_ptrchk(&at, &live);
  if (live != 0) return 1;
  while (id_step(direction, &at, &step) == 0 && step.elem != 0) {
    at = step;
    if (!id_shown(C_mgqry_getgt(&at))) continue;
    id_take(at, record);
    return 0;
  }
  return 1;
}
