// The registry's structure: its groups, the users of a group and a group's
// part-number fields.  Any account that the registry verifies may read
// them; the logon of each request is verified and binds the session, as on
// every registry call.  A single-user store knows the groups and users that
// its volumes hold besides those set up by hand.
#include "platform/qvtcpt41/server/part_number_fields.h"
#include "platform/qvtcpt41/server/server_impl.h"

namespace qvserver {

namespace {

// Names the registry lists at most in one answer.
constexpr int32_t kRegistryPageMax = 1000;

// The names of the page, each blank padded to width, and their number.
std::string registry_page(const std::vector<std::string>& names, int32_t start, int32_t wanted,
                          size_t width) {
  // A wanted of zero or less passes through and yields an empty page, because the loop then never
  // starts.
  wanted = std::min(wanted, kRegistryPageMax);
  std::string block;
  int32_t n = 0;
  // start is tested before it becomes an unsigned index; a negative one, or one past the end,
  // gives no names. With 2500 names, start 2000 and wanted 5000, wanted drops to 1000 and the loop
  // ends at the last name with n = 500.
  for (int32_t i = start; start >= 0 && i < static_cast<int32_t>(names.size()) && n < wanted; ++i, ++n) {
    std::string name = names[static_cast<size_t>(i)];
    // Cuts a longer name as well as padding a shorter one, so name k of the page is found at byte
    // k * width.
    name.resize(width, ' ');
    block += name;
  }
  return Builder::answer(n).block(block.data(), block.size()).frame();
}

}  // namespace

// Common first step of the handlers below: finds the host by field 0, verifies the logon in fields
// 2 and 3, and returns 0 or the code to answer with. A refused logon returns before bind, and a is
// filled only on success.
int Server::Impl::verified(Session& s, const Message& m, HostRow& h, Account& a) {
  if (access.host(m.str(0), h) != DWG_OK) return kRprNoHost;
  Logon l;
  int code = access.verify(s, h, m.str(2), m.str(3), l);
  if (code != 0) return code;
  Access::bind(s, l);
  a = l.account;
  return 0;
}

// The set drops a group found both in the bookkeeping and in several volumes, and sorts the names.
// Paging by start index depends on that steady order from call to call.
std::vector<std::string> Server::Impl::groups_of(const HostRow& h) {
  std::set<std::string> names;
  db.each_group(h.registry, [&](const std::string& g) { names.insert(g); });
  if (db.single_user())
    db.each_volume([&](const std::string& host, const std::string& volume) {
      if (host == h.name)
        for (const std::string& g : subdirs(access.volume_dir(host, volume), kGroupMax)) names.insert(g);
    });
  return {names.begin(), names.end()};
}

// Works like groups_of, one folder deeper. group becomes part of a path here, so callers first
// pass it through checked_name and group_known.
std::vector<std::string> Server::Impl::users_of(const HostRow& h, const std::string& group) {
  std::set<std::string> names;
  db.each_user(h.registry, group, [&](const std::string& u) { names.insert(u); });
  if (db.single_user())
    db.each_volume([&](const std::string& host, const std::string& volume) {
      if (host == h.name)
        for (const std::string& u : subdirs(access.volume_dir(host, volume) + "/" + group, kUserMax))
          names.insert(u);
    });
  return {names.begin(), names.end()};
}

// Asks the bookkeeping first; the volumes' folders are scanned only in a single-user store.
bool Server::Impl::group_known(const HostRow& h, const std::string& group) {
  if (db.has_group(h.registry, group)) return true;
  if (!db.single_user()) return false;
  std::vector<std::string> all = groups_of(h);
  return std::find(all.begin(), all.end(), group) != all.end();
}

std::string Server::Impl::groups_answer(Session& s, const Message& m) {
  HostRow h;
  Account a;
  int code = verified(s, m, h, a);
  if (code != 0) return Builder::answer(code).frame();
  return registry_page(groups_of(h), m.num(4), m.num(5), kGroupMax);
}

std::string Server::Impl::users_answer(Session& s, const Message& m) {
  HostRow h;
  Account a;
  int code = verified(s, m, h, a);
  if (code != 0) return Builder::answer(code).frame();
  std::string group;
  // The order matters: checked_name fills group, which group_known then reads.
  if (!checked_name(m.str(4), kGroupMax, group) || !group_known(h, group))
    return Builder::answer(kRprNoGroup).frame();
  return registry_page(users_of(h, group), m.num(5), m.num(6), kUserMax);
}

std::string Server::Impl::fields_answer(Session& s, const Message& m) {
  HostRow h;
  Account a;
  int code = verified(s, m, h, a);
  if (code != 0) return Builder::answer(code).frame();
  std::string group, text;
  if (!checked_name(m.str(4), kGroupMax, group) || !group_known(h, group))
    return Builder::answer(kRprNoGroup).frame();
  std::vector<PartNumberField> fields;
  // The default fields serve a group that has no stored text, or one whose text does not parse.
  if (!db.group_fields(h.registry, group, text) || !part_number_fields(text, &fields))
    part_number_fields(kDefaultPartNumberFields, &fields);
  // Room for eight fields, with four bytes of width and two of label each; unused places stay
  // zero. The loop relies on fields staying within these sizes.
  uint8_t widths[32] = {};
  char labels[16] = {};
  for (size_t i = 0; i < fields.size(); ++i) {
    // Low byte first whatever the machine's own order: a width of 300 becomes 44, 1, 0, 0.
    for (int b = 0; b < 4; ++b) widths[4 * i + b] = static_cast<uint8_t>(fields[i].width >> (8 * b));
    std::memcpy(labels + 2 * i, fields[i].label.data(), fields[i].label.size());
  }
  return Builder::answer(static_cast<int32_t>(fields.size()))
      .block(widths, sizeof widths)
      .block(labels, sizeof labels)
      .frame();
}

// Returns 0 for a member of the group. It searches the same list that users_answer pages through,
// so the two agree on who belongs.
int Server::Impl::find_user(Session& s, const Message& m) {
  HostRow h;
  Account a;
  int code = verified(s, m, h, a);
  if (code != 0) return code;
  std::string group, user;
  if (!checked_name(m.str(4), kGroupMax, group) || !group_known(h, group)) return kRprNoGroup;
  std::vector<std::string> users = users_of(h, group);
  if (!checked_name(m.str(5), kUserMax, user) || std::find(users.begin(), users.end(), user) == users.end())
    return kRprNoMember;
  return 0;
}

}  // namespace qvserver
