// The recognition detectors still to come answer 0: they found nothing.
#include "paramdes/commands/recognition.h"

extern "C" {

int32_t fkpd_autodim(int32_t, int32_t) { return 0; }

}  // extern "C"
