// Drawing files in the directories of a daemon host: the read status in a
// file's header, and the free space of a directory.
#include "platform/qvtcpt41/server/server_impl.h"

#include <algorithm>

#include "idmsys/dwgformat/drawing_header.h"

namespace qvserver {

// Every refusal goes out as a bare result code; only success carries the four-byte status block.
// The checks run from access to name to directory, and the first failure decides the answer.
std::string Server::Impl::file_attr_answer(Session& s, const Message& m) {
  std::string dir;
  int code = access.file(s, m.str(0), m.str(1), nullptr, 1, dir);
  std::string file;
  // Refusing separators, "." and ".." keeps the name a single component below dir.
  if (code == DWG_OK && (!trimmed(m.str(2), 255, file) || file.empty() || file == "." || file == ".." ||
                         file.find_first_of("/\\") != std::string::npos))
    code = DWG_ERR_PARAM;
  if (code == DWG_OK && !is_dir(dir)) code = DWG_ERR_PATH;
  if (code != DWG_OK) return Builder::answer(code).frame();
  // O_NOFOLLOW makes a symbolic link fail here, so its target's header is not read.
  int fd = ::open((dir + "/" + escape_name(file)).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Builder::answer(errno == ENOENT ? DWG_ERR_FILE_NOT_FOUND : errno_code(errno)).frame();
  int16_t version = 0;
  char header[400] = {};
  int rc = dwg_hdr_read_fd(fd, &version, header);
  close(fd);
  if (rc != DWG_OK || (version != 2 && version != 3)) return Builder::answer(DWG_ERR_NOT_DRAWING).frame();
  char c = version == 2 ? header[offsetof(DwgHeaderV2, flags) + 1] : header[offsetof(DwgHeaderV3, flags) + 1];
  // Only the second character varies: a flag byte of '3' answers "0300", while a blank or unknown
  // byte answers "0100".
  char status[4] = {'0', c >= '1' && c <= '4' ? c : '1', '0', '0'};
  return Builder::answer(DWG_OK).block(status, sizeof status).frame();
}

int Server::Impl::dir_space(Session& s, const Message& m, int32_t& bytes) {
  std::string dir;
  int code = access.file(s, m.str(0), m.str(1), nullptr, 1, dir);
  if (code != DWG_OK) return code;
  if (!is_dir(dir)) return DWG_ERR_PATH;
  int64_t free = free_bytes(dir);
  if (free < 0) return errno_code(errno);
  // Clamped to the 32-bit answer: 3 GiB free is reported as 2147483647.
  bytes = static_cast<int32_t>(std::min<int64_t>(free, INT32_MAX));
  return DWG_OK;
}

}  // namespace qvserver
