// Host paths in list columns: each input is a path and a file name (split
// at the first zero byte) shortened to a column width and joined on a
// volume of every host kind.  Whatever they hold, shortening answers 0 or 1
// and writes a terminated text that fits the width behind its drive prefix
// (or leaves the destination untouched), and joining keeps the directory a
// terminated text of its 512-character buffer.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "idmsys/idm/volume_table.h"
#include "idmsys/mqvd/path_display.h"

namespace {

struct PathVolumes {
  int ids[6] = {};
  PathVolumes() {
    IDM_idm_vvtbl_vvinit();
    const struct {
      int kind;
      const char* volume;
      const char* host;
      int index;
    } made[] = {{1, "V1", "unix1", 4}, {2, "V2", "host2", 4}, {4, "V3", "host4", 4},
                {8, "V4", "gx8", 0}, {16, "V5", "gx16", 0}, {2, "V6", "host2b", 2}};
    for (int i = 0; i < 6; ++i) {
      ids[i] = IDM_idm_vvtbl_vvadd(made[i].kind, made[i].volume, made[i].host);
      if (made[i].index) IDM_idm_vvtbl_vvqvidx(ids[i], made[i].index);
    }
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const PathVolumes volumes;
  if (size < 2) return 0;
  const int vol = volumes.ids[data[0] % 6];
  const int width = data[1] % 128 - 8;  // a few widths below 0 as well
  std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
  const size_t zero = rest.find('\0');
  const std::string path = rest.substr(0, zero);
  const std::string name = zero == std::string::npos ? std::string() : rest.substr(zero + 1);

  char dest[kMqvdPathText];
  std::memset(dest, 0x5A, sizeof dest);
  const int rc = mqvd_path_shorten(vol, path.c_str(), width, dest);
  if (rc != 0 && rc != 1) std::abort();
  if (rc == 0) {
    // The drive prefix (up to the first colon, on hosts other than UNIX
    // servers) is kept whole; what follows it fits the width.
    size_t prefix = 0;
    if (IDM_idm_vvtbl_vvtype(vol, 0) != 1 && path.find(':') != std::string::npos) prefix = path.find(':') + 1;
    const size_t n = strnlen(dest, sizeof dest);
    if (n == sizeof dest || n > prefix + static_cast<size_t>(std::max(width, 0))) std::abort();
  } else {
    for (char c : dest)
      if (c != 0x5A) std::abort();
  }

  char dir[kMqvdPathText];
  std::memset(dir, 0x5A, sizeof dir);
  const size_t keep = std::min(path.size(), sizeof dir - 1);
  std::memcpy(dir, path.data(), keep);
  dir[keep] = '\0';
  const std::string before(dir);
  const int joined = mqvd_path_join(vol, dir, std::string(name.c_str()).c_str());
  if (strnlen(dir, sizeof dir) == sizeof dir) std::abort();
  if (joined == 0 && before != dir) std::abort();
  return 0;
}
