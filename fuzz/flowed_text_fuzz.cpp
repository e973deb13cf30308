// Flowed texts read from a drawing: each input becomes the application
// data 5200 of a frame set and the texts of its line sets in a fresh
// model; the flowed text is read from one of its texts and laid out
// again, and (when the first byte asks) rewritten into its frame.
// Whatever the record and the texts hold, the reader answers a result
// code, and the layout and the rewrite stay within their buffers.
//
// Input: byte 0 the mode (bits 0-1: read mode 1, 3 or 4; bit 2 rewrite;
// bits 4-5 the line sets less one), bytes 1-2 the record's word count,
// then the record's words, then the settings (four floats: height, width,
// spacing, gap), then texts: x, y (floats), a length byte and the
// characters, until the input ends.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/text/flow_store.h"
#include "draftfn/text/flow_text.h"
#include "draftfn/text/text_routines.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/nlslib/nlslib.h"

namespace {

struct Reader {
  const uint8_t* p;
  size_t left;
  template <typename T>
  bool take(T* out) {
    if (left < sizeof(T)) return false;
    std::memcpy(out, p, sizeof(T));
    p += sizeof(T);
    left -= sizeof(T);
    return true;
  }
};

ElemPtr make_set(const std::string& name) {
  ElemPtr set{};
  int32_t status = 0;
  C_mecrt_makset(3012, 1, 1, nullptr, &set, &status);
  C_merpl_putnam(&set, name.c_str(), &status);
  return set;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  uint8_t mode_byte = 0;
  uint16_t words = 0;
  if (!in.take(&mode_byte) || !in.take(&words)) return 0;
  static const int32_t kModes[4] = {1, 3, 4, 1};
  const int32_t mode = kModes[mode_byte & 3];
  const bool rewrite = (mode_byte & 4) != 0;
  const int32_t line_sets = 1 + ((mode_byte >> 4) & 3);
  std::vector<int32_t> record;
  for (uint16_t i = 0; i < words && i < 200; ++i) {
    int32_t w = 0;
    if (!in.take(&w)) break;
    record.push_back(w);
  }
  float settings[4] = {8, 4, 0, 2};
  for (float& f : settings)
    if (!in.take(&f)) break;

  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0, 0, 1, 0, 1};
  coreutil_host::make_view("V1", axis);
  UNITS.distance_tol = 0.001;
  nlslib_set_language(-1, NLS_CS_SINGLE);
  FKTXLS = FktxlsBlock{};
  int32_t* params = FKTXLS.params;
  C_cptxt_txtprm(1, params);
  fktx::set_param_float(params, fktx::kParamHeight, settings[0]);
  fktx::set_param_float(params, fktx::kParamWidth, settings[1]);
  fktx::set_param_float(params, fktx::kParamSpacing, settings[2]);
  fktx::set_param_float(params, fktx::kParamLineGap, settings[3]);

  const std::string id = "261201000000";
  const ElemPtr frame_set = make_set("FTXFRAME" + id);
  if (!record.empty()) C_mgrpl_repadta(&frame_set, 1, 5200, static_cast<int32_t>(record.size()), record.data());
  std::vector<ElemPtr> sets;
  for (int32_t i = 0; i < line_sets; ++i) {
    char number[8];
    std::snprintf(number, sizeof number, "%05d", i + 1);
    sets.push_back(make_set("FTL" + id + number));
    C_merpl_addmem(&frame_set, 1, &sets.back());
  }
  ElemPtr first{0, 0};
  for (int32_t n = 0; n < 64; ++n) {
    float xy[2];
    uint8_t length = 0;
    if (!in.take(&xy[0]) || !in.take(&xy[1]) || !in.take(&length)) break;
    std::string chars;
    for (uint8_t k = 0; k < length; ++k) {
      char c = 0;
      if (!in.take(&c)) break;
      chars.push_back(c);
    }
    const double at[6] = {xy[0], xy[1], 0, 0, 0, 0};
    ElemPtr t{};
    int32_t status = 0;
    if (C_cptxt_maktxt(0, (n & 1) ? NLS_CS_DOUBLE : NLS_CS_SINGLE, at, params, static_cast<int32_t>(chars.size()),
                       chars.data(), &t, &status) != 0)
      continue;
    C_merpl_addmem(&sets[static_cast<size_t>(n) % sets.size()], 1, &t);
    if (first.elem == 0) first = t;
  }
  if (first.elem == 0 || fktx_lninit() != 0) return 0;

  FrameRec frame{};
  FlowGroup group{};
  if (fktx_flwread(mode, &first, 1, &frame, &group) == 0 && mode != 4) {
    if (fktx_lnflow() == 0 && rewrite && fktx_frmsto(3, &frame, &group) == 0) fktx_flwwrit(3, &group);
  }
  return 0;
}
