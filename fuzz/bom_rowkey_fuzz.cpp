// Row keys read back from row attribute elements, which come with the
// drawings: each input is an attribute element's slot count and data
// words (of any length, the key fields holding any bytes), with a text
// attached to it; the key read back through the text must come out as 8
// and 16 characters whatever the fields hold.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "partsfn/tables/bom_draw.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace {

void fresh_model() {
  coreutil_host::reset();
  coreutil_host::new_model();
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  coreutil_host::make_view("V1", axis);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static int runs = 0;
  if (runs++ % 2000 == 0) fresh_model();
  if (size < 4) return 0;
  int32_t slots = 0;
  std::memcpy(&slots, data, sizeof slots);
  slots = slots % 64;
  std::vector<int32_t> words((size - 4) / 4 > 64 ? 64 : (size - 4) / 4);
  if (!words.empty()) std::memcpy(words.data(), data + 4, words.size() * sizeof(int32_t));
  ElemPtr attr{}, text{};
  int32_t status = 0;
  if (C_mecrt_makatt(10, 1, slots, static_cast<int32_t>(words.size()), words.data(), &attr, &status) != 0) return 0;
  int32_t params[kTextParamWords] = {};
  const double at[2] = {1.0, 1.0};
  C_merpl_puttxt(1, at, params, 1, "1", &text, &status);
  C_merpl_attatt(&attr, 0, &text);
  ElemPtr got{};
  char library[9] = {}, part_id[17] = {};
  if (parts_tbl_rowkey(&text, &got, library, part_id) == 0) {
    if (!(got == attr) || library[8] != '\0' || part_id[16] != '\0') __builtin_trap();
  }
  C_mgers_erasee(&text, &status);
  C_mgers_erasee(&attr, &status);
  C_mgqry_update(1);
  return 0;
}
