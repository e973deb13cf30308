// The drawing loader behind qvw's `open` and the SVG writer behind its
// `svg`: the input is a drawing file; once it loads, every view of the
// model is pictured, as `svg VIEW FILE` pictures it.  A picture must hold
// no number that is not finite.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_file.h"
#include "fuzz/svg_markup.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/ssrlib/ssrlib_host.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = fuzzfile::path("drawing.dwg");
  fuzzfile::write(path, data, size);
  coreutil_host::reset();
  ssrlib_host::reset();
  int32_t k = 0;
  if (coreutil_host::load_drawing(path, &k) != coreutil_host::kDrawingOk) return 0;
  C_mltmi_micrnt(k);
  // The views lie in a ring: round it once.
  ElemPtr cur{0, 0}, view{}, first{0, 0};
  for (int n = 0; n < 64 && C_meqry_nextv(&cur, &view) == 0 && view.elem != 0 && !(n > 0 && view == first); ++n) {
    if (n == 0) first = view;
    if (fuzzsvg::non_finite_in_markup(ssrlib_host::svg_of(view))) std::abort();
    cur = view;
  }
  return 0;
}
