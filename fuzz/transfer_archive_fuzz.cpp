// The stand-in translator's transfer file made of the input: listed as the
// translator lists it to the bridge (the archive read through its path on
// drive C), and put into the data blocks of a list answer.  Names stay
// within the model name field, at most two blocks are made, and every slot
// of a block keeps its terminating NUL.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_file.h"
#include "hosts/translators/transfer_file.h"

namespace {

bool setup() {
  setenv("QVDRIVE_C", fuzzfile::dir().c_str(), 1);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = setup();
  (void)ready;
  fuzzfile::write(fuzzfile::path("KVTR.WXL"), data, size);
  std::vector<std::string> names = kvtr::transfer_names("C:\\KVTR.WXL");
  for (const std::string& n : names)
    if (n.size() > 40) __builtin_trap();
  std::vector<std::string> blocks = kvtr::list_blocks(names);
  if (blocks.size() > kvtr::kListMax / kvtr::kBlockNames) __builtin_trap();
  for (const std::string& b : blocks) {
    if (b.size() != kvtr::kBlockBytes) __builtin_trap();
    for (size_t slot = 0; slot < kvtr::kBlockNames; ++slot)
      if (b[slot * kvtr::kNameSlot + kvtr::kNameSlot - 1] != '\0') __builtin_trap();
  }
  return 0;
}
