// How the overlapping-line merge finds the collinear lines of each line of
// the set: by its lookup of the set's lines by carrier (the default), or
// by walking the whole set again for every line.  Both give the same lines
// in the same order; tests and the bench compare them.
#ifndef TARVEX_DRAFTFN_ERASE_LINE_MERGE_H
#define TARVEX_DRAFTFN_ERASE_LINE_MERGE_H

namespace draftfn_erase __attribute__((visibility("hidden"))) {

extern bool g_merge_by_carrier;

}  // namespace draftfn_erase

#endif
