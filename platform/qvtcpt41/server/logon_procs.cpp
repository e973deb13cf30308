// The procedures of a connection and of the registry's logons: the
// handshake, the client's ids, whether a host requires a logon, its default
// logon, the logons a session verifies and the privilege checks.  What a
// logon is and where it acts is the rights' (access.h).
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

namespace {

// The answer that a registry request's host is unknown, or empty.
std::string no_host(int code) { return code == DWG_OK ? std::string() : Builder::answer(kRprNoHost).frame(); }

}  // namespace

std::string Server::Impl::hello_answer(Session&, const Message&) { return Builder::answer(DWG_OK).frame(); }

int Server::Impl::client_version(Session&, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  return code == DWG_OK && m.num(1) != kVersionMajor ? DWG_ERR_NO_FUNCTION : code;
}

std::string Server::Impl::server_type_answer(Session&, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  Builder b = Builder::answer(code);
  if (code == DWG_OK) b.num(kServerType).num(kVersionMajor).num(kVersionMinor);
  return b.frame();
}

int Server::Impl::set_ids(Session& s, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code == DWG_OK)
    for (int i = 0; i < 3; ++i) s.mask[i] = m.num(1 + static_cast<size_t>(i));
  return code;
}

int Server::Impl::change_id(Session&, const Message& m) {
  HostRow h;
  return access.host(m.str(0), h);
}

std::string Server::Impl::logon_flag_answer(Session&, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return no_host(code);
  return Builder::answer(0).text(h.logon_required ? "0" : "1").frame();
}

std::string Server::Impl::default_logon_answer(Session&, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return no_host(code);
  std::string id, token;
  // A host that requires a logon hands out no account.
  if (!access.default_logon(h, id, token)) return Builder::answer(kRprNoUser).frame();
  id.resize(kAccountMax, ' ');
  return Builder::answer(0).text(id).text(token).frame();
}

std::string Server::Impl::find_logon_answer(Session& s, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return no_host(code);
  Logon l;
  code = access.verify(s, h, m.str(2), m.str(3), l);
  if (code == 0) Access::bind(s, l);
  Builder b = Builder::answer(code);
  const std::string& user_class = l.account.user_class;
  if (code == 0) b.num(user_class.empty() ? ' ' : static_cast<unsigned char>(user_class[0]));
  return b.frame();
}

std::string Server::Impl::note_logon_answer(Session& s, const Message& m) {
  HostRow h;
  int code = access.host(m.str(0), h);
  if (code != DWG_OK) return no_host(code);
  Logon l;
  code = access.verify(s, h, m.str(1), m.str(2), l);
  if (code == kHashPending) return {};
  if (code == 0) Access::bind(s, l);
  else Access::forget(s, h);  // this logon could not be verified: no account
  return Builder::answer(0).frame();
}

int Server::Impl::check_privilege(Session& s, const Message& m) { return access.privilege(s, m, false); }
int Server::Impl::check_privilege2(Session& s, const Message& m) { return access.privilege(s, m, true); }

}  // namespace qvserver
