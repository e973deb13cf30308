// Coincidence and fix constraints (sub-menu 9): two elements on one
// another, a text-like element held at a point, an element fixed where it
// is.
#ifndef TARVEX_PARAMDES_COMMANDS_COINCIDENCE_CONSTRAINTS_H
#define TARVEX_PARAMDES_COMMANDS_COINCIDENCE_CONSTRAINTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

enum {
  kFkpdCoinMade = 1,  // the last constraint was a coincidence
  kFkpdFixMade = 4,   // the last constraint was a fix
};

// The cycle of the kind for a first element: the attention result that
// ended it.
int32_t fkpd_coin_cycle(int32_t item, const ElemPtr* first);
// The second pick: not chained, it waits for the second element (or key 4
// to fix the first); chained, the pick just made is used.  0 made, 1
// ignored (chained only), -1 refused, else the attention result that
// stopped the picks.  kind_made: 1 coincidence, 4 fix.
int32_t fkpd_coin_pick(int32_t chained, ElemPtr* first, ElemPtr* second, ElemPtr* set, int32_t* kind_made);
// The set of a pair: the creating operation's result (0, 2, 6, 7), -1 for
// a pair that makes nothing, -2 when the axis set cannot be made (after
// message 99).
int32_t fkpd_coin_add(int32_t first_type, const ElemPtr* first, int32_t second_type, const ElemPtr* second,
                      ElemPtr* set);
// Keeps (mode 0) or writes back (mode 1) the position of the text-like
// member of a set of kind 2; -1 for another set or member.
int32_t fkpd_coin_pos(int32_t mode, const ElemPtr* set);

}  // extern "C"

#endif
