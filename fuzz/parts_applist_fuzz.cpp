// The parts list of a drawing's application data: each input is the item
// as a stored drawing would hold it, read by the reader of the parts list
// through a byte source in place of the application-data item.  Whatever
// the item holds, the reader must answer a result code, and a reading that
// succeeds gives exactly one record per item the header counts.
#include <algorithm>
#include <cstdint>
#include <cstring>

#include "partsfn/model/applist.h"
#include "platform/coredata/coredata.h"

namespace {

struct FuzzSource {
  const uint8_t* data;
  size_t size;
  size_t at;
};

int32_t fuzz_read(void* context, void* buffer, int32_t* count) {
  auto* s = static_cast<FuzzSource*>(context);
  size_t n = std::min(static_cast<size_t>(*count), s->size - s->at);
  if (n) std::memcpy(buffer, s->data + s->at, n);
  s->at += n;
  *count = static_cast<int32_t>(n);
  return 0;
}

struct FuzzSink {
  int64_t records = 0;
  int32_t declared = -1;
};

int32_t fuzz_put(void* context, const void* record) {
  auto* s = static_cast<FuzzSink*>(context);
  if (s->records == 0) std::memcpy(&s->declared, record, 4);
  ++s->records;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    // A layout of several lines, so that descriptions are laid out.
    PARTSLIB.import.line_count = 3;
    PARTSLIB.import.lines[0] = LibLine{1, 40, 1, {}};
    PARTSLIB.import.lines[1] = LibLine{41, 40, 2, {}};
    PARTSLIB.import.lines[2] = LibLine{250, 40, 3, {}};
    return true;
  }();
  (void)ready;
  FuzzSource src{data, size, 0};
  FuzzSink sink;
  PartsAplSource source{&src, fuzz_read};
  PartsAplSink out{&sink, fuzz_put};
  int32_t count = -1;
  int32_t rc = parts_applist_read(source, out, &count);
  if (rc == 0 && (sink.records != int64_t{count} + 1 || sink.declared != count)) __builtin_trap();
  if (rc != 0 && rc != kAplNoList && rc != 205) __builtin_trap();
  // Never more records than the data holds items.
  if (sink.records > 1 + static_cast<int64_t>(size / kAplOldItemBytes)) __builtin_trap();
  return 0;
}
