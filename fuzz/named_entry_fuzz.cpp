// A named-entry file read into a fresh table, every entry then formatted as
// a row of the list: the reading stays within its line, every stored field
// keeps its width and its terminating zero, and every row fits its buffer.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "draftfn/analysis/named_entries.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"

namespace {

char g_named_path[64];

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(g_named_path, sizeof g_named_path, "/tmp/named_entry_fuzz_%ld.txt", static_cast<long>(getpid()));
  std::snprintf(FKPATH.named_entries, kFkpathLength, "%s", g_named_path);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_named_path, "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  C_nament_clear();
  const int32_t rc = draftfn_analysis::fkan_neload(0);
  if (rc < 0 || rc > 2) __builtin_trap();
  char key[kNamedEntryKey + 1], text[kNamedEntryText + 1], comment[kNamedEntryText + 1];
  char row[draftfn_analysis::kNamedRowLength];
  double value = 0.0;
  for (int32_t i = 0; C_nament_get(i, key, text, comment, &value) == 0; ++i) {
    if (std::strlen(key) == 0 || std::strlen(key) > 6 || std::strlen(text) > 30 || std::strlen(comment) > 30)
      __builtin_trap();
    if (key[0] == '"' && value != 0.0) __builtin_trap();
    draftfn_analysis::fkan_nefmt(i, key, text, comment, value, row);
    if (std::strlen(row) >= sizeof row) __builtin_trap();
  }
  return 0;
}
