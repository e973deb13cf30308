// The model text of a drawing, written into its header: the whole drawing
// is rewritten through a temporary file of its directory that replaces it
// by a rename, so that a reader sees the old drawing or the new one.
// Writing a text takes privilege kind 3 on the group and user; a
// password-protected, read-only or locked drawing keeps its text.
#include "platform/qvtcpt41/server/server_impl.h"

#include "idmsys/dwgformat/drawing_header.h"

namespace qvserver {

namespace {

constexpr size_t kTextRecordBytes = 104, kTextRecordText = 4, kTextBytes = 57, kTextField = 58;

}  // namespace

int Server::Impl::set_model_text(Session& s, const Message& m) {
  const std::string& record = m.str(6);
  if (record.size() != kTextRecordBytes) return DWG_ERR_PARAM;
  Rewrite w;
  if (int code = enter_rewrite(s, m, w); code != DWG_OK) return code;
  int16_t version = 0;
  char header[400];
  int fd = ::open(w.path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno_code(errno);
  int rc = dwg_hdr_read_fd(fd, &version, header);
  close(fd);
  if (rc != DWG_OK || (version != 2 && version != 3)) return DWG_ERR_NOT_DRAWING;
  size_t at = version == 2 ? offsetof(DwgHeaderV2, model_text) : DWG_HDR_V3_OFFSET + offsetof(DwgHeaderV3, model_text);
  if (w.data.size() < at + kTextField) return DWG_ERR_NOT_DRAWING;
  std::string text = record.substr(kTextRecordText, kTextBytes);
  for (char& c : text)
    if (c == '\0') c = ' ';
  text.resize(kTextField, ' ');
  w.data.replace(at, kTextField, text);
  return finish_rewrite(w, w.data.data(), w.data.size());
}

}  // namespace qvserver
