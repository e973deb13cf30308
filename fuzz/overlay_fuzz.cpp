// The overlay readers over arbitrary drawing bytes, through a byte source
// in place of the open drawing: the version-2 reader field by field, the
// later-version reader whole and unpacked.  Whatever the numbers in the
// drawing say, nothing is read outside it and at most 200 overlays come.
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "idmsys/idm/overlay_list.h"

namespace {

class FuzzBytes : public idm::DrawingBytes {
 public:
  FuzzBytes(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  bool read_at(int64_t at, void* out, int64_t length) override {
    if (at < 0 || length < 0 || at > static_cast<int64_t>(size_) || length > static_cast<int64_t>(size_) - at) return false;
    if (length > 0) std::memcpy(out, data_ + at, static_cast<size_t>(length));
    return true;
  }
  int64_t size() override { return static_cast<int64_t>(size_); }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (int reader = 0; reader < 2; ++reader) {
    IdmMem m;
    IDM_idm_idmmem_init(&m, reader == 0 ? IDM_REC_S : IDM_REC_X);
    FuzzBytes bytes(data, size);
    int r = reader == 0 ? idm::overlay_read_fields(bytes, &m) : idm::overlay_read_memory(bytes, &m);
    if (r != 1 && m.used != 0) __builtin_trap();
    if (m.used > static_cast<uint32_t>(idm::kOverlayMax)) __builtin_trap();
    IDM_idm_idmmem_free(&m);
  }
  return 0;
}
