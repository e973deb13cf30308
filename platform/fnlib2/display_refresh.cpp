// The refresh after a display update that reported nothing drawn: the
// running step's new elements are shown again.
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

extern "C" int32_t C_ovut2_redraw(void) {
  const ElemPtr step{0, 0};
  C_mgrpl_sho(11, &step);
  return 0;
}
