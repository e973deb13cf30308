// Block 17, texts: the placement marker, a small text shown where the next
// text will go and taken away before anything is stored.
#include "draftfn/text/text_routines.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

ElemPtr marker{0, 0};
const char kMarkerChars[] = "+";

}  // namespace

namespace fktx {

void marker_remove() {
  if (marker.elem == 0) return;
  int32_t status = 0;
  SSR_ssr_ssr(5, 1, &marker, &status);
  C_mgers_erasee(&marker, &status);
  marker = ElemPtr{0, 0};
}

void marker_put(const double* position) {
  marker_remove();
  double positions[6] = {position[0], position[1], 0, 0, 0, 0};
  int32_t status = 0;
  ElemPtr made{0, 0};
  C_cptxt_maktxt(2, 0, positions, nullptr, sizeof kMarkerChars - 1, kMarkerChars, &made, &status);
  if (status == 100 || made.elem == 0) return;  // a refused store leaves no marker
  marker = made;
  SSR_ssr_ssr(5, 0, &marker, &status);
}

ElemPtr marker_element() { return marker; }

}  // namespace fktx
