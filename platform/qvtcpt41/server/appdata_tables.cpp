// The application-data tables of a stored drawing and of a drawing file in
// a directory: their number, ids and information, reading, replacing and
// removing.  A stored drawing's tables are read with privilege kind 1 on
// its group and user and changed with kind 3 (the replacement of an
// existing drawing); a file's are the account's that the host admits, as
// the file itself (a local file's the caller's own).  A change rewrites the drawing through a temporary file
// renamed over it, so that a failure leaves the drawing as it was.
#include "platform/qvtcpt41/server/server_impl.h"

#include "idmsys/dwgformat/drawing_body.h"

namespace qvserver {

namespace {

// The largest piece a read answers at once.
constexpr int32_t kAplReadMax = 1 << 20;

// The tables of a drawing's directory (free slots left out).
int listed_tables(const std::string& path, std::vector<DwgTableEntry>& out) {
  out.clear();
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno_code(errno);
  int32_t total = 0, head = 0, list1 = 0, list2 = 0, area = 0;
  int16_t count = 0;
  DwgTableEntry entries[DWG_TBL_MAX_ENTRIES] = {};
  int code = dwg_dir_read(fd, &total, &head, &list1, &list2, &area, &count, entries);
  close(fd);
  if (code != DWG_OK) return DWG_OK;  // a drawing without a table area holds no tables
  for (int i = 0; i < count && i < DWG_TBL_MAX_ENTRIES; ++i)
    if (entries[i].id != 0) out.push_back(entries[i]);
  return DWG_OK;
}

std::string read_answer(const std::string& path, int32_t id, int32_t offset, int32_t length) {
  if (id < 0 || offset < 0 || length < 0) return Builder::answer(DWG_ERR_PARAM).frame();
  std::string data(static_cast<size_t>(std::min(length, kAplReadMax)), '\0');
  int32_t count = 0;
  int code = dwg_tbl_read(path.c_str(), id, offset, static_cast<int32_t>(data.size()), data.data(), &count);
  if (code != DWG_OK) return Builder::answer(code).frame();
  data.resize(static_cast<size_t>(count));
  return Builder::answer(DWG_OK).block(data.data(), data.size()).frame();
}

// Replaces (mode 0) or extends (mode 1) a table, or removes it.
int change_table(const std::string& path, bool put, int32_t id, int32_t mode, const std::string& data) {
  if (id < 0) return DWG_ERR_PARAM;
  if (put) {
    if ((mode != 0 && mode != 1) || data.size() > INT32_MAX) return DWG_ERR_PARAM;
    return dwg_tbl_put(path.c_str(), id, static_cast<int32_t>(data.size()), data.data(), mode);
  }
  int32_t dir_bytes = 0, table_bytes = 0;
  return dwg_tbl_remove(path.c_str(), id, &dir_bytes, &table_bytes);
}

bool is_count(uint16_t proc) { return proc == qvwire::kAplCount || proc == qvwire::kFileAplCount; }
bool is_ids(uint16_t proc) { return proc == qvwire::kAplIds || proc == qvwire::kFileAplIds; }

}  // namespace

std::string Server::Impl::tables_answer(uint16_t proc, const std::string& path, int32_t id) {
  if (is_count(proc) || is_ids(proc)) {
    std::vector<DwgTableEntry> tables;
    int code = listed_tables(path, tables);
    if (code != DWG_OK) return Builder::answer(code).frame();
    if (is_count(proc)) return Builder::answer(DWG_OK).num(static_cast<int32_t>(tables.size())).frame();
    std::string pairs;
    for (const DwgTableEntry& e : tables)
      for (int32_t v : {e.id, e.size})
        for (int b = 0; b < 4; ++b) pairs.push_back(static_cast<char>((static_cast<uint32_t>(v) >> (8 * b)) & 0xFF));
    return Builder::answer(DWG_OK).block(pairs.data(), pairs.size()).frame();
  }
  DwgTableInfo info{};
  int code = dwg_tbl_info(path.c_str(), id, &info);
  if (code != DWG_OK) return Builder::answer(code).frame();
  return Builder::answer(DWG_OK).block(&info, sizeof info).frame();
}

std::string Server::Impl::appdata_read_answer(Session& s, const Message& m) {
  Place p;
  int code = enter_drawing(s, m, p);
  if (code != DWG_OK) return Builder::answer(code).frame();
  return read_answer(model_path(p), m.num(6), m.num(7), m.num(8));
}

int Server::Impl::appdata_change(Session& s, const Message& m) {
  Place p;
  ModelRow row;
  int code = enter_change(s, m, 3, p, row);
  if (code != DWG_OK) return code;
  std::string path = model_path(p);
  bool put = m.proc == qvwire::kAplPut;
  code = change_table(path, put, m.num(6), put ? m.num(7) : 0, put ? m.str(8) : std::string());
  if (code != DWG_OK) return code;
  return record_file(p.key, row, path);
}

// The drawing file of a request's fields 0 to 3: on the local host in the
// directory the library mapped (the caller's own files, as the library's
// other file calls serve them), on a daemon host below its files.
int Server::Impl::table_file(Session& s, const Message& m, std::string& path, int kind) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return code;
  std::string file;
  if (!trimmed(m.str(2), 255, file) || file.empty() || file == "." || file == ".." ||
      file.find_first_of("/\\") != std::string::npos)
    return DWG_ERR_PARAM;
  std::string dir;
  if (h.name == kLocalHost) {
    if ((code = access.local_directory(m.str(3), dir)) != DWG_OK) return code;
    path = dir + "/" + file;
  } else {
    if ((code = access.file(s, m.str(0), m.str(1), nullptr, kind, dir)) != DWG_OK) return code;
    path = dir + "/" + escape_name(file);
  }
  return regular_file(path) ? DWG_OK : DWG_ERR_FILE_NOT_FOUND;
}

std::string Server::Impl::file_appdata_answer(Session& s, const Message& m) {
  std::string path;
  int code = table_file(s, m, path, 1);
  if (code != DWG_OK) return Builder::answer(code).frame();
  if (m.proc == qvwire::kFileAplRead) return read_answer(path, m.num(4), m.num(5), m.num(6));
  return tables_answer(m.proc, path, m.proc == qvwire::kFileAplItem ? m.num(4) : 0);
}

int Server::Impl::file_appdata_change(Session& s, const Message& m) {
  std::string path;
  int code = table_file(s, m, path, 3);
  if (code != DWG_OK) return code;
  bool put = m.proc == qvwire::kFileAplPut;
  return change_table(path, put, m.num(4), put ? m.num(5) : 0, put ? m.str(6) : std::string());
}

}  // namespace qvserver
