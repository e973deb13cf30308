// List files: the models of a group and user of a volume, or the drawing
// files of a directory, filtered by a list parameter record and sorted as
// the session's last sort record says, handed out in pages.  A list lives
// in its session until it is closed or the session ends.  The models of a
// volume are listed to an account holding privilege kind 1 on the group
// and user.
#include "platform/qvtcpt41/server/server_impl.h"

#include "platform/qvtcpt41/qvtcpt41.h"

namespace qvserver {

namespace {

// Lists a session keeps open at most.
constexpr size_t kListsMax = 64;

}  // namespace

int32_t Server::Impl::add_list(Session& s, ListFile&& list) {
  int32_t handle;
  do {
    handle = s.next_list;
    s.next_list = s.next_list >= INT16_MAX ? 1 : s.next_list + 1;  // a 16-bit cell carries it
  } while (s.lists.count(handle));
  s.lists[handle] = std::move(list);
  return handle;
}

int Server::Impl::sort_mode(Session& s, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code == DWG_OK) s.sort = decode_sort(m.str(1), m.str(2));
  return code;
}

std::string Server::Impl::list_make_answer(Session& s, const Message& m) {
  bool client = m.proc == qvwire::kCListMake;
  if (s.lists.size() >= kListsMax) return Builder::answer(DWG_ERR_OVERFLOW).frame();
  ListFilter filter;
  ListSort sort = s.sort;
  std::vector<ListedDrawing> models;
  if (!client) {
    Place p;
    int code = access.models_place(s, m, p);
    if (code != DWG_OK) return Builder::answer(code).frame();
    if (!decode_list_params(m.str(7), m.num(6), filter)) return Builder::answer(DWG_ERR_PARAM).frame();
    models = models_of(p);
  } else {
    if (!decode_list_params(m.str(4), m.num(3), filter)) return Builder::answer(DWG_ERR_PARAM).frame();
    sort = decode_sort(m.str(5), m.str(6));
    std::string dir;
    int code;
    HostRow h;
    if (access.host(m.str(0), h) == DWG_OK && h.name == kLocalHost) {
      code = access.local_directory(m.str(2), dir);
    } else {
      code = access.file(s, m.str(0), m.str(1), nullptr, 1, dir);
    }
    if (code != DWG_OK) return Builder::answer(code).frame();
    if (!is_dir(dir)) return Builder::answer(DWG_ERR_PATH).frame();
    DIR* d = opendir(dir.c_str());
    while (dirent* e = d ? readdir(d) : nullptr) {
      std::string name = e->d_name;
      if (name == "." || name == "..") continue;
      int fd = ::open((dir + "/" + name).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
      if (fd < 0) continue;
      struct stat st;
      ListedDrawing one;
      if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && describe_drawing(fd, name, 1, st.st_size, one))
        models.push_back(std::move(one));
      close(fd);
    }
    if (d) closedir(d);
  }
  ListFile list;
  list.client = client;
  std::vector<ListedDrawing> kept;
  for (ListedDrawing& d : models)
    if (listed(filter, d, !client)) kept.push_back(std::move(d));
  sort_drawings(kept, sort);
  for (const ListedDrawing& d : kept) list.records.push_back(client ? client_record(d) : d.record);
  int32_t count = static_cast<int32_t>(list.records.size());
  int32_t handle = add_list(s, std::move(list));
  return Builder::answer(DWG_OK).num(count).num(handle).frame();
}

std::string Server::Impl::list_get_answer(Session& s, const Message& m) {
  bool client = m.proc == qvwire::kCListGet;
  auto it = s.lists.find(m.num(0));
  int32_t first = m.num(1), wanted = m.num(2);
  if (it == s.lists.end() || it->second.client != client || first < 1 || wanted < 0)
    return Builder::answer(DWG_ERR_PARAM).frame();
  const std::vector<std::string>& records = it->second.records;
  if (static_cast<size_t>(first) > records.size()) return Builder::answer(DWG_ERR_END_OF_LIST).frame();
  size_t from = static_cast<size_t>(first - 1);
  size_t n = std::min({static_cast<size_t>(wanted), static_cast<size_t>(kQvListPageMax), records.size() - from});
  std::string block;
  for (size_t i = from; i < from + n; ++i) block += records[i];
  return Builder::answer(DWG_OK).block(block.data(), block.size()).frame();
}

int Server::Impl::list_close(Session& s, const Message& m) {
  auto it = s.lists.find(m.num(0));
  bool ok = it != s.lists.end() && it->second.client == (m.proc == qvwire::kCListClose);
  if (ok) s.lists.erase(it);
  return ok ? DWG_OK : DWG_ERR_PARAM;
}

}  // namespace qvserver
