// The drawing-header reader: recognition of version-2 and version-3
// headers from a file, and everything derived from a recognised header.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "idmsys/dwgformat/drawing_header.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzzfile::path("HEADER.DWG");
  fuzzfile::write(file, data, size);
  int fd = open(file.c_str(), O_RDONLY);
  if (fd < 0) return 0;
  int16_t version = 0;
  uint8_t header[DWG_HDR_V3_SIZE];
  int code = dwg_hdr_read_fd(fd, &version, header);
  close(fd);
  if (code == 0) {
    DwgInfo info;
    dwg_hdr_info(version, header, &info);
    uint8_t back[DWG_HDR_V3_SIZE];
    std::memcpy(back, header, sizeof back);
    dwg_info_to_hdr(version, DWG_INFO_ALL, &info, back);
    int16_t dates[12];
    dwg_hdr_dates(version, header, dates);
    char flags[4];
    dwg_hdr_flags(version, header, flags);
    // A header the reader took is one the kind test takes too.
    if (dwg_hdr_kind_of(header) == 0) __builtin_trap();
  }
  // The in-memory tests on a buffer that holds a whole header.
  std::vector<uint8_t> padded(data, data + size);
  padded.resize(DWG_HDR_V3_OFFSET + DWG_HDR_V3_SIZE, 0);
  dwg_hdr_is_ver2(padded.data());
  dwg_hdr_is_ver3(padded.data() + DWG_HDR_V3_OFFSET);
  return 0;
}
