// GX hosts: hosts of the other drawing system, with registries of their
// own, whose drawings live in DIR/<host>/gx/<group>/<user>/.  A new list
// makes a group and user's place; drawings are copied to a GX host from a
// managed host's volume and back.  The managed side of a copy acts for the
// session's account on its host, as any drawing service does; the GX side
// for the logon that the request carries (from a GX host) or for the GX
// host's default account (to it).  QVSERVER_GX_FAULT makes every copy
// answer the GX host's own error number instead.
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

namespace {

constexpr size_t kGxNameWidth = 20;

// The whole content of a regular file, or false.
bool read_whole(const std::string& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  out.clear();
  char buf[65536];
  ssize_t n;
  while ((n = read(fd, buf, sizeof buf)) > 0 || (n < 0 && errno == EINTR))
    if (n > 0) out.append(buf, static_cast<size_t>(n));
  close(fd);
  return n == 0;
}

// Writes a file through a temporary file beside it.
int write_whole(const std::string& dir, const std::string& tag, const std::string& path, const std::string& data,
                bool durable) {
  if (!make_dirs(dir)) return errno_code(errno);
  return write_through_temp(dir, tag, path.substr(path.find_last_of('/') + 1), path, data.data(), data.size(), durable);
}

}  // namespace

int Server::Impl::store_model(Session& s, const Place& p, const std::string& data) {
  OpenFile f;
  int code = begin_write(s, p, 0, f);
  if (code != DWG_OK) return code;
  for (size_t put = 0; put < data.size();) {
    ssize_t n = write(f.fd, data.data() + put, data.size() - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return abandon(f, errno_code(errno));
    put += static_cast<size_t>(n);
  }
  return finish_model(f);
}

std::string Server::Impl::gx_dir(const std::string& host, const std::string& group,
                                 const std::string& user) const {
  return access.host_dir(host) + "/gx/" + group + "/" + user;
}

int Server::Impl::gx_new(Session& s, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return code;
  if (!h.gx) return DWG_ERR_NO_FUNCTION;
  Account a;
  if (!access.acting(s, h, a)) return DWG_ERR_ACCESS;
  std::string group, user;
  if (!checked_name(m.str(1), kGroupMax, group) || !checked_name(m.str(2), kUserMax, user))
    return DWG_ERR_PARAM;
  if (!db.single_user() && !db.has_user(h.registry, group, user)) return DWG_ERR_PATH;
  return make_dirs(gx_dir(h.name, group, user)) ? DWG_OK : errno_code(errno);
}

int Server::Impl::gx_to(Session& s, const Message& m) {
  if (options.gx_fault) return options.gx_fault;
  HostRow gx;
  int code = access.host(m.str(0), gx);
  if (code != DWG_OK) return code;
  if (!gx.gx) return DWG_ERR_NO_FUNCTION;
  Account gx_account;
  if (!access.acting(Session{}, gx, gx_account)) return DWG_ERR_LOGIN;
  // The managed source: host, directory, group, user, model, root.
  Message src;
  for (size_t i : {1, 2, 4, 5, 6, 3}) src.fields.push_back(m.fields[i]);
  Place p;
  code = access.model(s, src, 5, false, p);
  if (code != DWG_OK || (code = access.may(p, 1)) != DWG_OK) return code;
  if (!access.holds(gx_account, p.key.group, p.key.user, 2)) return DWG_ERR_ACCESS;
  std::string data;
  if (!read_whole(model_path(p), data)) return errno == ENOENT ? DWG_ERR_FILE_NOT_FOUND : DWG_ERR_IO;
  std::string dir = gx_dir(gx.name, p.key.group, p.key.user);
  return write_whole(dir, temp_tag, dir + "/" + escape_name(p.key.name) + kDrawingSuffix, data, options.durable);
}

std::string Server::Impl::gx_from_answer(Session& s, const Message& m) {
  if (options.gx_fault) return Builder::answer(options.gx_fault).frame();
  HostRow gx;
  int code = access.host(m.str(0), gx);
  if (code == DWG_OK && !gx.gx) code = DWG_ERR_NO_FUNCTION;
  if (code != DWG_OK) return Builder::answer(code).frame();
  // The GX logon of the request, verified without binding this session,
  // which acts for the managed host.
  Logon gx_logon;
  int verified_code = access.verify(s, gx, m.str(1), m.str(2), gx_logon);
  if (verified_code == kHashPending) return {};  // served again with the hash
  if (verified_code != 0) return Builder::answer(DWG_ERR_LOGIN).frame();
  std::string gx_group, gx_user;
  if (!checked_name(m.str(3), kGroupMax, gx_group) || !checked_name(m.str(4), kUserMax, gx_user))
    return Builder::answer(DWG_ERR_PARAM).frame();
  if (!access.holds(gx_logon.account, gx_group, gx_user, 1)) return Builder::answer(DWG_ERR_ACCESS).frame();
  Message target;
  for (size_t i : {5, 6, 8, 9}) target.fields.push_back(m.fields[i]);
  target.fields.push_back(qvwire::Field{qvwire::kText, 0, ""});
  target.fields.push_back(m.fields[7]);
  Place p;
  code = access.place(target, 5, true, p);
  if (code == DWG_OK && !p.user_known) code = DWG_ERR_PATH;
  if (code == DWG_OK && !access.acting(s, p.host, p.account)) code = DWG_ERR_ACCESS;
  if (code != DWG_OK) return Builder::answer(code).frame();
  const std::string& names = m.str(10);
  std::string codes;
  for (size_t at = 0; at + kGxNameWidth <= names.size(); at += kGxNameWidth) {
    Place one = p;
    int c = trimmed(names.substr(at, kGxNameWidth), kModelMax, one.key.name) ? DWG_OK : DWG_ERR_PARAM;
    std::string data;
    if (c == DWG_OK) {
      std::string from = gx_dir(gx.name, gx_group, gx_user) + "/" + escape_name(one.key.name) + kDrawingSuffix;
      if (!read_whole(from, data)) c = errno == ENOENT ? DWG_ERR_FILE_NOT_FOUND : DWG_ERR_IO;
    }
    if (c == DWG_OK) c = store_model(s, one, data);
    for (int b = 0; b < 4; ++b) codes.push_back(static_cast<char>((static_cast<uint32_t>(c) >> (8 * b)) & 0xFF));
  }
  return Builder::answer(DWG_OK).block(codes.data(), codes.size()).frame();
}

}  // namespace qvserver
