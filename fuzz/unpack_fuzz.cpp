// Pack and unpack of drawings held in memory, through the entries the
// service layer and the data manager call.  What unpacks must measure as
// long as it is, and packing the unpacked drawing and unpacking it again
// must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "idmsys/dwgformat/drawing_pack.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 24)) return 0;
  auto n = static_cast<int32_t>(size);
  int32_t mask = size > 0 ? data[size - 1] % 64 : 0;

  int32_t packed = 0, measured = 0, length = 0;
  int size_code = dwg_unpack_mem_size(data, n, &packed, 0, &measured);
  void* copy = nullptr;
  int code = dwg_unpack_mem(data, n, 0, &copy, &length);
  if (code == 0 && size_code == 0 && measured != length) __builtin_trap();
  std::free(copy);

  // A drawing that really unpacked: pack it and unpack it again.
  DwgPackSource source{nullptr, data, n};
  DwgPackTarget target{};
  if (dwg_unpack(DWG_SRC_MEM, &source, 0, DWG_TGT_MEM, &target) == 0) {
    void* repacked = nullptr;
    int32_t repacked_length = 0;
    if (dwg_pack_mem(target.address, target.length, 1, 0, &repacked, &repacked_length) == 0) {
      void* again = nullptr;
      int32_t again_length = 0;
      if (dwg_unpack_mem(repacked, repacked_length, 0, &again, &again_length) != 0) __builtin_trap();
      if (again_length != target.length ||
          std::memcmp(again, target.address, static_cast<size_t>(target.length)) != 0)
        __builtin_trap();
      std::free(again);
    }
    std::free(repacked);
    std::free(target.address);
  }

  void* out = nullptr;
  if (dwg_unpack_mem(data, n, mask, &out, &length) == 0) std::free(out);
  out = nullptr;
  if (dwg_pack_mem(data, n, 1, mask, &out, &length) == 0) std::free(out);
  out = nullptr;
  if (dwg_pack_mem(data, n, 0, 0, &out, &length) == 0) std::free(out);
  return 0;
}
