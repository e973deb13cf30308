// Access checks on files named in the system's form: the path reaches the
// host through the drive table, and the answer is the host's.
#include <unistd.h>

#include <string>

#include "common/drive_table.h"
#include "platform/coreutil/coreutil.h"

extern "C" int32_t C_tool2_access(const char* path, int32_t mode) {
  if (!path || (mode != 0 && mode != 2 && mode != 4 && mode != 6)) return -1;
  std::string host;
  if (!sys::path_to_host(path, host)) return -1;
  return ::access(host.c_str(), mode) == 0 ? 0 : -1;
}
