// The drawing style words reset to the model's standard and brought back.
#include <vector>

#include "platform/coredata/coredata.h"
#include "platform/fnlib2/fnlib2.h"

namespace {

struct KeptStyle {
  int32_t colour;
  int32_t text_mode;
};
std::vector<KeptStyle>& kept_styles() {
  static std::vector<KeptStyle> kept;
  return kept;
}

}  // namespace

extern "C" {

int32_t C_fkty1_rststyl(int32_t mode) {
  auto& kept = kept_styles();
  if (mode == 2) {
    kept.push_back({COLR.colour, MODAL.text_mode});
    COLR.colour = 0;
    MODAL.text_mode = 0;
    return 0;
  }
  if (mode == 1 && !kept.empty()) {
    COLR.colour = kept.back().colour;
    MODAL.text_mode = kept.back().text_mode;
    kept.pop_back();
    return 0;
  }
  return 1;
}

}  // extern "C"
