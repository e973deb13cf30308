// Hosts and logons of the drawing server's rights (access.h): which host a
// request names, what a session's logon is and on which hosts it acts, and
// the registry's privilege checks.
#include "platform/qvtcpt41/server/access.h"

#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

namespace {

// Whether the session's logon acts on the host: one verified by password
// on every host of its registry, one by the token only where no logon is
// required.
bool acts_on(const Session& s, const HostRow& h) {
  return s.bound && s.logon.account.registry == h.registry && (!s.logon.by_token || !h.logon_required);
}

}  // namespace

bool Access::open(const std::string& log_path, std::string& error) {
  if (!guard_.open_log(log_path, error)) return false;
  token_ = make_token();
  if (token_.empty() || !random_bytes(digest_key_, sizeof digest_key_)) {
    error = "no random bytes";
    return false;
  }
  // A password nobody knows, hashed at the store's cost.
  std::string nobody = make_token();
  stand_in_hash_ = hash_password(nobody, options_.hash_cost);
  wipe(nobody);
  if (stand_in_hash_.empty()) {
    error = "no password hash could be made";
    return false;
  }
  return true;
}

int Access::host(const std::string& text, HostRow& out) {
  std::string key;
  if (!host_key(text, key)) return DWG_ERR_PARAM;
  if (db_.find_host(key, out)) return DWG_OK;
  if (!db_.single_user()) return DWG_ERR_SOCKET;
  Bookkeeping::Transaction t(db_);
  out = HostRow{key, key, false};
  AccountRow admin{kDefaultAccount, "A", ""};
  if (!db_.put_host(out) || !db_.put_account(key, admin) || !t.commit()) return DWG_ERR_IO;
  return DWG_OK;
}

bool Access::acting(const Session& s, const HostRow& h, Account& out) {
  if (acts_on(s, h)) {
    out = s.logon.account;
    return true;
  }
  AccountRow row;
  if (h.logon_required || !db_.default_account(h.registry, row)) return false;
  out = Account{h.registry, row.id, row.user_class};
  return true;
}

// The account of the id that a session of the client process (this one
// or another) holds by a logon acting on the host: a move or copy speaks to
// each host on a connection of its own.
bool Access::client_acting(const Session& s, const HostRow& h, const std::string& id, Account& out) {
  for (const auto& [sid, other] : sessions_)
    if (other.client == s.client && acts_on(other, h) && other.logon.account.id == id) {
      out = other.logon.account;
      return true;
    }
  return false;
}

bool Access::default_logon(const HostRow& h, std::string& id, std::string& token) {
  AccountRow def;
  if (h.logon_required || !db_.default_account(h.registry, def) || token_.empty()) return false;
  id = def.id;
  token = token_;
  return true;
}

void Access::bind(Session& s, const Logon& l) {
  s.bound = true;
  s.logon = l;
}

void Access::forget(Session& s, const HostRow& h) {
  if (s.bound && s.logon.account.registry == h.registry) {
    s.bound = false;
    s.logon = Logon{};
  }
}

int Access::verify(Session& s, const HostRow& h, const std::string& id_text, const std::string& password_text,
                   Logon& out) {
  std::string id;
  AccountRow row;
  bool known = trimmed(id_text, kAccountMax, id) && db_.find_account(h.registry, id, row);
  std::string password = without_blanks(password_text);
  std::string material = h.registry + '\0' + id + '\0' + password;
  uint64_t digest = keyed_digest(digest_key_, material);
  wipe(material);
  // The logon this session verified already needs no hash where it acts,
  // nor does the default account's token on a host that requires no logon.
  const Logon& held = s.logon;
  bool ok = known && acts_on(s, h) && held.account.id == id &&
            same_bytes(std::string_view(reinterpret_cast<const char*>(&held.digest), 8),
                       std::string_view(reinterpret_cast<const char*>(&digest), 8));
  bool by_token = ok && held.by_token;
  AccountRow def;
  if (!ok && known && !h.logon_required && !token_.empty() && db_.default_account(h.registry, def) && def.id == id)
    by_token = ok = same_bytes(password, token_);
  int64_t now = monotonic_ms();
  if (!ok && !guard_.admits(h.registry, id, s.failed_logons, now)) {
    wipe(password);
    s.hold_until = guard_.failed(h.name, h.registry, id, s.failed_logons, true, now);
    return kRprRefused;
  }
  if (!ok) {
    // An account without a hash (the default account of a single-user
    // store) logs on by token alone.
    const std::string& hash = known && !row.hash.empty() ? row.hash : stand_in_hash_;
    int code = hash_check(s, password, hash, ok);
    if (code == kHashPending) {
      wipe(password);
      return code;
    }
    ok = ok && known && !row.hash.empty();
  }
  wipe(password);
  if (!ok) {
    s.hold_until = guard_.failed(h.name, h.registry, id, s.failed_logons, false, now);
    return known ? kRprPassword : kRprNoUser;
  }
  guard_.succeeded(h.registry, id);
  out = Logon{Account{h.registry, id, row.user_class}, digest, by_token};
  return 0;
}

int Access::hash_check(Session& s, const std::string& password, const std::string& hash, bool& matches,
                       std::string* made) {
  if (!options_.defer_hashes) {
    if (made) *made = hash_password(password, options_.hash_cost);
    matches = made ? !made->empty() : password_matches(password, hash);
    return DWG_OK;
  }
  std::string material = hash + '\0' + password;
  uint64_t pair = keyed_digest(digest_key_, material);
  wipe(material);
  if (s.hash_ready && s.hash_for == pair) {
    s.hash_ready = false;
    matches = s.hash_matches;
    if (made) *made = std::move(s.hash_made);
    s.hash_made.clear();
    return DWG_OK;
  }
  s.hash_ready = false;
  s.hash_wanted = true;
  s.hash_for = pair;
  wipe(s.job_password);
  s.job_password = password;
  s.job_hash = hash;
  return kHashPending;
}

int Access::privilege(Session& s, const Message& m, bool two) {
  HostRow h;
  if (host(m.str(0), h) != DWG_OK) return kRprNoHost;
  Logon l;
  int code = verify(s, h, m.str(2), m.str(3), l);
  if (code != 0) return code;
  bind(s, l);
  int kind = m.num(4);
  code = member(h, l.account, m.str(5), m.str(6), kind);
  if (code != 0 || !two) return code;
  // The second place answers only for a logon of the account that acts
  // there: this one, or one this client verified on its registry.
  HostRow h2;
  if (host(m.str(7), h2) != DWG_OK) return kRprNoHost;
  Account a2;
  if (!client_acting(s, h2, l.account.id, a2)) return kRprRefused;
  return member(h2, a2, m.str(9), m.str(10), kind);
}

}  // namespace qvserver
