// The second display record of a view move: 0 when it is to be refreshed
// around the move.  This display keeps no second record: always 1.
#include "platform/fnlib2/fnlib2.h"

extern "C" int32_t C_ovut2_dspqry(int32_t* record) {
  if (record) record[0] = record[1] = record[2] = record[3] = 0;
  return 1;
}
