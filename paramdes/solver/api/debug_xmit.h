// The debug transmit file: the whole model of one system as the application
// describes it now (every geometry with its position, every dimension and
// radius dimension with its value, help points and drawing hints) written as
// a display list of numbered records that a viewer can draw and a developer
// can read.  The kit only writes it.
//
// Records: a line "CLASS NAME tag", then field lines "NAME value" (a field
// whose name ends in " TAG" refers to another record by its tag), until the
// next record or a lone "#".  Every line ends with one blank.  Tag 0 is the
// display list; each geometry node owns the two tags after it, in the order
// of the node table (plain nodes, then set members, then the sets).
#ifndef TARVEX_PARAMDES_SOLVER_API_DEBUG_XMIT_H
#define TARVEX_PARAMDES_SOLVER_API_DEBUG_XMIT_H

#include "paramdes/solver/ksl.h"

namespace ksl {

class constraint_system;

// The name debug_xmit writes unless the system is told another.
inline constexpr const char* kXmitFileName = "ksldebug.xmt";

// Writes the file for the system as it stands (the caller has dropped the
// results and activated every dimension); FALSE, with nothing written, when
// the file cannot be opened.
logical write_debug_xmit(constraint_system& s, const char* path);

}  // namespace ksl

#endif
