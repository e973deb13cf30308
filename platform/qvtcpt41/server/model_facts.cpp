// Facts of a group and user of a volume (the number of its models and their
// limit, the models of several users) and of one drawing (its kind and
// version), and the drawing file type that a host keeps for each drive.
// Reading them takes privilege kind 1 on the group and user.
#include "platform/qvtcpt41/server/server_impl.h"

#include "idmsys/dwgformat/drawing_header.h"

namespace qvserver {

namespace {

// The model names of a user directory (its drawing files), in name order.
std::vector<std::string> model_files(const std::string& dir) {
  std::vector<std::string> out;
  DIR* d = opendir(dir.c_str());
  if (!d) return out;
  const size_t suffix = std::strlen(kDrawingSuffix);
  while (dirent* e = readdir(d)) {
    std::string file = e->d_name, name;
    if (file.size() <= suffix || file[0] == '.' || file.compare(file.size() - suffix, suffix, kDrawingSuffix) != 0)
      continue;
    if (!unescape_name(file.substr(0, file.size() - suffix), name) || name.empty()) continue;
    if (regular_file(dir + "/" + file)) out.push_back(file);
  }
  closedir(d);
  std::sort(out.begin(), out.end());
  return out;
}

// A request's fields with the user replaced: host, directory, group, user,
// name, root.
Message place_message(const Message& m, const std::string& user) {
  Message p;
  p.proc = m.proc;
  for (const std::string& text : {m.str(0), m.str(1), m.str(2), user, std::string(), m.str(3)}) {
    qvwire::Field f;
    f.type = qvwire::kText;
    f.bytes = text;
    p.fields.push_back(std::move(f));
  }
  return p;
}

}  // namespace

std::vector<ListedDrawing> Server::Impl::models_of(const Place& p) {
  std::vector<ListedDrawing> out;
  const size_t suffix = std::strlen(kDrawingSuffix);
  for (const std::string& file : model_files(p.user_dir)) {
    ModelKey key = p.key;
    unescape_name(file.substr(0, file.size() - suffix), key.name);
    int fd = ::open((p.user_dir + "/" + file).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    ListedDrawing d;
    if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
        describe_drawing(fd, key.name, row_of(key).status, st.st_size, d))
      out.push_back(std::move(d));
    close(fd);
  }
  return out;
}

int Server::Impl::count_models(Session& s, const Message& m, int32_t& count, int32_t& limit) {
  Place p;
  int code = access.models_place(s, m, p);
  if (code != DWG_OK) return code;
  size_t n = model_files(p.user_dir).size();
  count = static_cast<int32_t>(std::min<size_t>(n, INT32_MAX));
  int64_t l = db.limit(p.host.registry, p.key.group, p.key.user);
  limit = l < 0 ? -1 : static_cast<int32_t>(std::min<int64_t>(l, INT32_MAX));
  return count == 0 ? DWG_ERR_FILE_NOT_FOUND : DWG_OK;
}

std::string Server::Impl::count_answer(Session& s, const Message& m) {
  int32_t count = 0, limit = 0;
  int code = count_models(s, m, count, limit);
  Builder b = Builder::answer(code);
  if (code == DWG_OK || code == DWG_ERR_FILE_NOT_FOUND) b.num(count).num(limit);
  return b.frame();
}

std::string Server::Impl::fchk_answer(Session& s, const Message& m) {
  int32_t count = 0, limit = 0;
  int code = count_models(s, m, count, limit);
  return answer_with(code, count);
}

std::string Server::Impl::fchk2_answer(Session& s, const Message& m) {
  const std::string& users = m.str(4);
  std::string counts;
  for (size_t at = 0; at + kUserMax <= users.size(); at += kUserMax) {
    int32_t count = -1, limit = 0;
    int code = count_models(s, place_message(m, users.substr(at, kUserMax)), count, limit);
    if (code == DWG_ERR_FILE_NOT_FOUND) count = 0;
    else if (code != DWG_OK) count = -1;
    for (int b = 0; b < 4; ++b) counts.push_back(static_cast<char>((static_cast<uint32_t>(count) >> (8 * b)) & 0xFF));
  }
  return Builder::answer(DWG_OK).block(counts.data(), counts.size()).frame();
}

std::string Server::Impl::version_answer(Session& s, const Message& m) {
  Place p;
  int code = access.models_place(s, m, p);
  if (code == DWG_OK && !trimmed(m.str(4), kModelMax, p.key.name)) code = DWG_ERR_PARAM;
  if (code != DWG_OK) return Builder::answer(code).frame();
  int fd = ::open(model_path(p).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return Builder::answer(errno_code(errno)).frame();
  uint8_t header[DWG_HDR_V3_SIZE];
  int16_t version = 0;
  code = dwg_hdr_read_fd(fd, &version, header);
  close(fd);
  if (code != DWG_OK) return Builder::answer(code).frame();
  int kind, number, digit;
  if (version == DWG_HDR_VER2) {
    const auto* h = reinterpret_cast<const DwgHeaderV2*>(header);
    kind = 2;
    number = dwg_hdr_version2(h->create_date, h->create_time, &h->field_400);
    digit = dwg_hdr_kind(version, &h->field_100[0], nullptr);
  } else {
    const auto* h = reinterpret_cast<const DwgHeaderV3*>(header);
    digit = dwg_hdr_kind(version, nullptr, h->version_text);
    kind = digit == 5 ? 4 : 3;
    number = dwg_hdr_version3(h->version_text);
  }
  // The number within its kind: what the data manager adds 200, 300 or
  // 100 to.
  return Builder::answer(DWG_OK).num(kind).num(number % 100).num(digit).frame();
}

std::string Server::Impl::file_type_answer(Session&, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  int drive = m.num(1) & 0xFF, type = m.num(2) & 0xFF;
  if (code != DWG_OK) return Builder::answer(code).frame();
  int kept = db.file_type(h.name, drive);
  if (kept < 0) {
    // The first notice for a drive tells the host its type.
    Bookkeeping::Transaction t(db);
    if (!db.set_file_type(h.name, drive, type) || !t.commit()) return Builder::answer(DWG_ERR_IO).frame();
    kept = type;
  }
  return Builder::answer(DWG_OK).num(kept).frame();
}

}  // namespace qvserver
