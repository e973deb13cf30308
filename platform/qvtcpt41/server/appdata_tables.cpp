// Reading, replacing and removing the application-data tables of a stored
// drawing.  Reading takes privilege kind 1 on the group and user, a change
// kind 3 (the replacement of an existing drawing); a change rewrites the
// drawing through a temporary file renamed over it, so that a failure
// leaves the drawing as it was.
#include "platform/qvtcpt41/server/server_impl.h"

#include "idmsys/dwgformat/drawing_body.h"

namespace qvserver {

namespace {

// The largest piece a read answers at once.
constexpr int32_t kAplReadMax = 1 << 20;

}  // namespace

std::string Server::Impl::appdata_read_answer(Session& s, const Message& m) {
  Place p;
  int code = enter_drawing(s, m, p);
  if (code != DWG_OK) return Builder::answer(code).frame();
  int32_t id = m.num(6), offset = m.num(7), length = m.num(8);
  if (id < 0 || offset < 0 || length < 0) return Builder::answer(DWG_ERR_PARAM).frame();
  std::string data(static_cast<size_t>(std::min(length, kAplReadMax)), '\0');
  int32_t count = 0;
  code = dwg_tbl_read(model_path(p).c_str(), id, offset, static_cast<int32_t>(data.size()), data.data(), &count);
  if (code != DWG_OK) return Builder::answer(code).frame();
  data.resize(static_cast<size_t>(count));
  return Builder::answer(DWG_OK).block(data.data(), data.size()).frame();
}

int Server::Impl::appdata_change(Session& s, const Message& m) {
  Place p;
  Account a;
  ModelRow row;
  int code = enter_change(s, m, 3, p, a, row);
  if (code != DWG_OK) return code;
  int32_t id = m.num(6);
  if (id < 0) return DWG_ERR_PARAM;
  std::string path = model_path(p);
  if (m.proc == qvwire::kAplPut) {
    int32_t mode = m.num(7);
    const std::string& data = m.str(8);
    if ((mode != 0 && mode != 1) || data.size() > INT32_MAX) return DWG_ERR_PARAM;
    code = dwg_tbl_put(path.c_str(), id, static_cast<int32_t>(data.size()), data.data(), mode);
  } else {
    int32_t dir_bytes = 0, table_bytes = 0;
    code = dwg_tbl_remove(path.c_str(), id, &dir_bytes, &table_bytes);
  }
  if (code != DWG_OK) return code;
  return record_file(p.key, row, path);
}

}  // namespace qvserver
