// Overlays: which overlay the drawing worked on is.
#include "platform/coredata/coredata.h"
#include "platform/fnlib2/fnlib2.h"

extern "C" {

int32_t C_ovut2_getact(void) {
  int32_t slots = FKOVY2.slots;
  if (slots > 200) slots = 200;
  for (int32_t i = 0; i < slots; ++i)
    if (FKOVY2.instance[i] != 0 && FKOVY2.instance[i] == MD.active_instance) return i + 1;
  return 0;
}

}  // extern "C"
