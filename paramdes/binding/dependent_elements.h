// Elements that follow constrained geometry without being given to the
// solver: centre lines drawn through the centre of a circle, and the
// outlines of compound boundary elements (outlines.h).  A snapshot
// taken when the parametric command starts lists them; before each view's
// solve the lines of constrained circles are saved, after it they are
// moved through the circle's new centre, and after an undo the saved
// lines are written back.
//
// A centre line is a line (type 2) whose midpoint lies within the
// distance tolerance of the centre of a shown, visible circle of its view
// that is smaller than half the line; of several such circles the one the
// line overshoots least is taken (the first met on a tie).
#ifndef TARVEX_PARAMDES_BINDING_DEPENDENT_ELEMENTS_H
#define TARVEX_PARAMDES_BINDING_DEPENDENT_ELEMENTS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// Frees the snapshot; modes 1 and 11 stop there.  Other modes list the
// centre lines and outlines (2110) of the current view (a part model, mode
// 10 or a model with a single view: mode 0 walks lines and outlines, other
// modes outlines only, mode 10 only those in the temporary group; a part
// model adds the active part's contour), or of every view, afresh.  0.
int32_t C_pdu_varyutl_set(int32_t mode);
// Saves the line record of every listed centre line of the current view
// whose circle belongs to a constraint set.
void pdu_varyutl_save(void);
// After a solve (modes 0 and 10): the centre lines of constrained circles
// of the current view follow their circle; after an undo (other modes) the
// saved records are written back.  Then the outlines are rebuilt.  1 when
// something was written, else 0.
int32_t C_pdu_varyutl_chg(int32_t mode);
// Displays the centre lines of constrained circles and the outlines the
// rebuild would take (contours left out) of the current view:
// modes 0 and 10 take them off before a change, 1 and 11 draw them (as
// C_pdu_dspctl and C_pdu_showbad pass their modes), 20 shows them as
// rubber band; other modes show nothing.  1 when a line was displayed.
int32_t C_pdu_varyutl_dsp(uint32_t mode);

}  // extern "C"

namespace pdu {

// The number of listed centre lines, and the circle and overshoot listed
// for a line (false when it is not listed).
int32_t centre_line_count();
bool centre_line_of(const ElemPtr& line, ElemPtr* circle, double* overshoot);

}  // namespace pdu

#endif
