// Pack and unpack from file to file onto the targets that a kill or a
// careless caller leaves: the input drawing as its own target (under its
// name and through a hard link), and an existing target that is the input
// cut short, as a killed pack used to leave one.  The source never
// changes; a target is either left as it was or holds exactly what the
// engine makes of the same bytes in memory.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "idmsys/dwgformat/drawing_pack.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_file_entry(bool pack, const std::string& source, const std::string& target, const Bytes& input) {
  const size_t cut = input.size() / 2;
  fuzzfile::write(target, input.data(), cut);
  void* block = nullptr;
  int32_t length = 0, size = 0;
  auto n = static_cast<int32_t>(input.size());
  int in_memory = pack ? dwg_pack_mem(input.data(), n, 1, 0, &block, &length)
                       : dwg_unpack_mem(input.data(), n, 0, &block, &length);
  int code = pack ? dwg_pack_file(source.c_str(), target.c_str(), 1, 0, &size)
                  : dwg_unpack_file(source.c_str(), target.c_str(), 0, &size);
  Bytes got = read(target);
  if (code != in_memory) __builtin_trap();
  if (code == DWG_PACK_OK) {
    if (size != length || got.size() != static_cast<size_t>(length) ||
        (length > 0 && std::memcmp(got.data(), block, static_cast<size_t>(length)) != 0))
      __builtin_trap();
  } else if (got.size() != cut || (cut > 0 && std::memcmp(got.data(), input.data(), cut) != 0)) {
    __builtin_trap();  // a failed pack left the old target changed
  }
  std::free(block);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > (1u << 22)) return 0;
  static const std::string source = fuzzfile::path("SOURCE.DWG");
  static const std::string link = fuzzfile::path("LINK.DWG");
  static const std::string target = fuzzfile::path("TARGET.DWG");
  fuzzfile::write(source, data, size);
  unlink(link.c_str());
  if (::link(source.c_str(), link.c_str()) != 0) std::abort();
  Bytes input(data, data + size);

  // The source as its own target: whatever the engine would make of it,
  // nothing is written (a source it refuses before it opens the target,
  // or fails on after, may keep its own code).
  for (const std::string* self : {&source, &link}) {
    for (bool pack : {true, false}) {
      void* block = nullptr;
      int32_t n = -1, length = 0;
      auto count = static_cast<int32_t>(size);
      int in_memory = pack ? dwg_pack_mem(data, count, 1, 0, &block, &length)
                           : dwg_unpack_mem(data, count, 0, &block, &length);
      std::free(block);
      int code = pack ? dwg_pack_file(source.c_str(), self->c_str(), 1, 0, &n)
                      : dwg_unpack_file(source.c_str(), self->c_str(), 0, &n);
      if (code != DWG_PACK_CANNOT_CREATE && (in_memory == DWG_PACK_OK || code != in_memory)) __builtin_trap();
      if (n != 0) __builtin_trap();
      if (read(source) != input) __builtin_trap();
    }
  }
  check_file_entry(true, source, target, input);
  check_file_entry(false, source, target, input);
  if (read(source) != input) __builtin_trap();
  return 0;
}
