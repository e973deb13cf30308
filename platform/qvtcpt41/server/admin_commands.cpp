#include "platform/qvtcpt41/server/admin_commands.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>

#include "common/program_args.h"

#include "platform/qvtcpt41/server/bookkeeping.h"
#include "platform/qvtcpt41/server/drawing_files.h"
#include "platform/qvtcpt41/server/logons.h"
#include "platform/qvtcpt41/server/part_number_fields.h"
#include "platform/qvtcpt41/server/server_core.h"
#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

namespace {

// The commands: their words, their arguments, and what each does when its
// words do not say it.  The usage and the message for a wrong use are made
// from this table, and the words are split by it: after its name a
// command takes from `least` to `most` words besides its options; an
// option ending in "=" takes the word after it as its value.
constexpr size_t kAnyNumber = SIZE_MAX;
struct CommandUse {
  const char* name;
  const char* args;
  const char* note;
  size_t least, most;
  const char* options[2];
};
constexpr CommandUse kCommands[] = {
    {"init", "", "makes the store, empty", 0, 0, {}},
    {"host add", "HOST [--registry OTHERHOST | --gx]", "", 1, 1, {"--registry=", "--gx"}},
    {"volume add", "HOST VOLDIR", "", 2, 2, {}},
    {"group add", "HOST GROUP [USER...] [--fields LL:W,...]", "", 2, kAnyNumber, {"--fields="}},
    {"account add", "HOST USERID [--admin]", "password: one line of standard input", 2, 2, {"--admin"}},
    {"grant", "HOST USERID GROUP USER|* KIND...", "", 5, kAnyNumber, {}},
    {"limit", "HOST GROUP USER N", "", 4, 4, {}},
    {"quota", "HOST VOLDIR BYTES", "", 3, 3, {}},
    {"logon-required", "HOST yes|no", "", 2, 2, {}},
    {"filetype", "HOST DRIVE TYPE", "", 3, 3, {}},
    {"parts add", "HOST VOLDIR GROUP USER LIBRARY", "340-byte records: standard input", 5, 5, {}},
    {"missing drop", "HOST", "the rows of drawings found missing at a start", 1, 1, {}},
};

static_assert(LLONG_MAX == 9223372036854775807LL, "the largest count that the help names");
constexpr const char* kHelp =
    "\n"
    "Sets up the drawing server's store DIR for several people (one\n"
    "transaction on its bookkeeping DIR/qvserver.db per command; qvserverd\n"
    "serves the store).  Only init makes a store, and only in a folder that\n"
    "has no qvserver.db (one that holds a store is refused and left as it\n"
    "is); every other command refuses a folder without a store.  A store\n"
    "that qvserveradm made or changed requires a logon on each host unless\n"
    "told otherwise.\n"
    "\n"
    "A wrong use (a word missing or too many, an unknown option, an option\n"
    "without its value, a malformed name or number) is named with this usage\n"
    "(exit status 2) before the store is opened; a change that the store\n"
    "refuses (no store, no such host, group, user, account or volume, or one\n"
    "that is there already) is named alone (exit status 1).  Neither changes\n"
    "anything.  A word shown in a message is quoted when it is empty or holds\n"
    "a blank, a quote, a backslash or a control byte.\n"
    "\n"
    "--root DIR comes before the command.  After \"--\" every word is a word\n"
    "of the command, never an option (\"group add H1 -- -G\"); an option that\n"
    "takes a value takes the word after it, unless that is \"--\" or an option\n"
    "of the command (\"--fields -:5\").  -h or --help anywhere before \"--\",\n"
    "and not as an option's value, prints this text.\n"
    "\n"
    "add makes what is not there yet: host add, volume add and account add\n"
    "refuse a host, volume or account that is there (a password or the\n"
    "--admin class is never changed); group add on a group that is there\n"
    "adds the users it lacks (this is how users are added) and refuses\n"
    "--fields other than the group's own.\n"
    "\n"
    "HOST: 1 to 32 bytes without control bytes (the case of the letters a\n"
    "to z does not count; that of other characters does); GROUP, USER and\n"
    "USERID: 1 to 4, 6 and 8 bytes of letters, digits, _, -, half-width\n"
    "katakana and two-byte characters; VOLDIR: a folder's path (\"/dwg\",\n"
    "\"D:\\DWG\") without \"..\", not on QVLOCAL, whose volumes are the clients'\n"
    "drives, each of its folders without a blank at either end and at most\n"
    "255 bytes as the store names it (each byte but letters, digits, blank, -,\n"
    "_ and bytes from 0x80 up takes three), the whole folder DIR/HOST/volumes/\n"
    "VOLDIR leaving room below the system's path limit for the drawings;\n"
    "LIBRARY: 1 to 8 bytes.  A name has no blank at either end.  --fields: up\n"
    "to 8 fields LL:W, LL a label of one or two bytes of the characters of a\n"
    "group name, each label once, W a width of 1 to 40 (kept as the number\n"
    "it reads, \"PN:016\" as \"PN:16\"), the widths adding up to 40 at most\n"
    "(\"PN:16,FN:4\" when not given).  N and BYTES: whole numbers of digits\n"
    "only, from 0 to 9223372036854775807.  DRIVE: one letter, whose case does\n"
    "not count (\"d\" and \"D\" are one drive); TYPE: one digit, the drawing\n"
    "file type that the host answers to the notices for the drive.  The\n"
    "group and user of grant, limit and parts add are the host's own (group\n"
    "add).  A password: 1 to 8 bytes, none of them NUL.\n"
    "\n"
    "A drawing whose file qvserverd finds missing when it starts (a volume\n"
    "not mounted, say) keeps its row, read status and lock until the file is\n"
    "back; it is written to qvserverd.log, and \"missing drop HOST\" drops such\n"
    "rows of a host whose files are still missing.\n"
    "\n"
    "Privilege kinds of grant (KIND, 1 to 16): 1 read, 2 create, 3 replace,\n"
    "4 delete, 5 rename, 6 to 9 copy and move, 10 the parts functions' own\n"
    "operations (a client's privilege check asks it; no other request of\n"
    "the server does), 11 to 16 read status, passwords and locks;\n"
    "on the client and general files below a folder GROUP\\USER of the host's\n"
    "files, 1 reads and lists, 2 creates, 3 replaces.\n"
    "\n"
    "The store DIR holds qvserver.db (hosts, volumes, groups, accounts with\n"
    "password hashes, rights, read status and locks, parts registries),\n"
    "HOST/volumes/... (the drawings), HOST/files/... (drawing files and general\n"
    "files), qvserverd.log (failed logons) and qvserverd.lock.\n"
    "  -h, --help   this text\n"
    "  --           the end of the options\n";

std::string usage_text() {
  // The notes stand in one column, after the longest line that has one.
  size_t column = 0;
  for (const CommandUse& c : kCommands)
    if (*c.note) column = std::max(column, 2 + std::strlen(c.name) + 1 + std::strlen(c.args) + 2);
  std::string text = "usage: qvserveradm --root DIR COMMAND\n";
  for (const CommandUse& c : kCommands) {
    std::string line = std::string("  ") + c.name + (*c.args ? " " : "") + c.args;
    if (*c.note) line.append(column - line.size(), ' ').append("(").append(c.note).append(")");
    text += line + "\n";
  }
  return text;
}

// A word that is an option: "--" and more, or "-" and anything but a
// digit ("-1" is a number that is none, which its command names as such).
bool is_option(const std::string& word) {
  return word.size() >= 2 && word[0] == '-' && (word[1] == '-' || word[1] < '0' || word[1] > '9');
}

bool is_help(const std::string& word) { return word == "-h" || word == "--help"; }

// The command that the arguments name, and where its words begin.
const CommandUse* command_of(const std::vector<std::string>& a, size_t& at) {
  for (const CommandUse& c : kCommands) {
    std::string name = c.name;
    size_t space = name.find(' ');
    if (a.empty() || name.substr(0, space) != a[0]) continue;
    if (space != std::string::npos && (a.size() < 2 || a[1] != name.substr(space + 1))) continue;
    at = space == std::string::npos ? 1 : 2;
    return &c;
  }
  return nullptr;
}

// The command's option that the word is; false for none.
bool known_option(const CommandUse& c, const std::string& word, bool& takes_value) {
  for (const char* o : c.options) {
    std::string option = o ? o : "";
    bool value = !option.empty() && option.back() == '=';
    if (value) option.pop_back();
    if (!option.empty() && word == option) {
      takes_value = value;
      return true;
    }
  }
  return false;
}

// The word after an option that takes a value is that value unless it is
// the end of the options or an option of the command.
bool is_value(const CommandUse& c, const std::vector<std::string>& a, size_t at) {
  bool ignored;
  return at < a.size() && a[at] != "--" && !known_option(c, a[at], ignored);
}

// The program's own option given after the command.
const char* const kRootMisplaced = "--root DIR comes before the command: qvserveradm --root DIR COMMAND";

// What is wrong with a use that names no command: an unknown option or
// command, a sub-command that the command does not have.
std::string unknown_command(const std::vector<std::string>& a) {
  if (a[0] == "--root") return kRootMisplaced;
  if (a[0].empty()) return "the command is an empty word";
  if (a[0][0] == '-') return "unknown option " + shown(a[0]);
  std::string subs;  // the sub-commands of a command of two words
  for (const CommandUse& c : kCommands) {
    std::string name = c.name;
    size_t space = name.find(' ');
    if (space != std::string::npos && name.substr(0, space) == a[0])
      subs += (subs.empty() ? "" : ", ") + name.substr(space + 1);
  }
  if (!subs.empty())
    return (a.size() < 2 ? a[0] + " lacks its sub-command" : "unknown command " + a[0] + " " + shown(a[1])) + " (" +
           a[0] + " takes " + subs + ")";
  return "unknown command " + shown(a[0]);
}

// The arguments that a command must be given, by the names of its form:
// "HOST", "USER|*", "KIND" of "KIND...", none of those in brackets.
std::vector<std::string> required_args(const CommandUse& c) {
  std::vector<std::string> names;
  int depth = 0;
  std::string name;
  for (const char* p = c.args;; ++p) {
    if (*p == '[') ++depth;
    if (*p == ']') --depth;
    if (*p == ' ' || *p == '\0' || *p == '[' || *p == ']') {
      if (!name.empty()) names.push_back(name);
      name.clear();
      if (*p == '\0') break;
      continue;
    }
    if (depth == 0 && *p != '.') name.push_back(*p);
  }
  return names;
}

// The words of a use: its command, the words after the command's name
// and the options with their values ("" for one that takes none).
struct Use {
  const CommandUse* command = nullptr;
  std::vector<std::string> words;
  std::map<std::string, std::string> options;
  bool has(const char* option) const { return options.count(option) != 0; }
};

// Splits the arguments by the command they name; false with the message
// of a wrong use, which names the word at fault: an unknown command or
// option, an option without its value or given twice, a word too many,
// the words missing.
bool split(const std::vector<std::string>& a, Use& use, std::string& wrong) {
  size_t at = 0;
  use.command = command_of(a, at);
  if (!use.command) {
    wrong = unknown_command(a);
    return false;
  }
  const CommandUse& c = *use.command;
  const std::string takes = std::string(c.name) + " takes " + (*c.args ? c.args : "nothing more");
  bool options_end = false;
  for (; at < a.size(); ++at) {
    const std::string& word = a[at];
    if (!options_end && word == "--") {
      options_end = true;
      continue;
    }
    if (options_end || !is_option(word)) {
      use.words.push_back(word);
      continue;
    }
    bool takes_value = false;
    if (!known_option(c, word, takes_value)) {
      wrong = word == "--root" ? kRootMisplaced
                               : "unknown option " + shown(word) + " of " + c.name + ", which takes " +
                                     (*c.args ? c.args : "nothing more");
      return false;
    }
    if (use.options.count(word)) {
      wrong = word + " is given twice";
      return false;
    }
    std::string value;
    if (takes_value) {
      if (!is_value(c, a, at + 1)) {
        wrong = word + " lacks its value";
        return false;
      }
      value = a[++at];
    }
    use.options[word] = value;
  }
  if (use.words.size() > c.most) {
    wrong = takes + ": " + shown(use.words[c.most]) + " is one word too many";
    return false;
  }
  if (use.words.size() < c.least) {
    std::vector<std::string> names = required_args(c);
    std::string lacks;
    for (size_t i = use.words.size(); i < names.size(); ++i) lacks += " " + names[i];
    wrong = std::string(c.name) + " lacks" + lacks + " (" + takes + ")";
    return false;
  }
  return true;
}

// Checks of the words, each naming the word at fault in `wrong`.  A word
// of the command line never has a blank at either end: it would be a
// typing error, not a part of a name, and never a part of a number.
bool bare(const std::string& text) {
  return !text.empty() && !std::isspace(static_cast<unsigned char>(text.front())) &&
         !std::isspace(static_cast<unsigned char>(text.back()));
}

struct Host {
  std::string text, key;
};

bool host_word(const std::string& text, Host& out, std::string& wrong) {
  out.text = text;
  if (bare(text) && host_key(text, out.key)) return true;
  wrong = "bad host name " + shown(text) + ": HOST is 1 to " + std::to_string(kHostMax) +
          " bytes without control bytes or a blank at either end";
  return false;
}

// A group or user name, or an account's id.
bool name_word(const std::string& text, size_t max, const char* what, std::string& out, std::string& wrong) {
  if (bare(text) && checked_name(text, max, out)) return true;
  wrong = std::string("bad ") + what + " " + shown(text) + ": 1 to " + std::to_string(max) +
          " bytes of letters, digits, _, -, half-width katakana and two-byte characters";
  return false;
}

// A volume directory as the volume's key below the host: each of its
// folders a name as the store keeps it, escaped, which must fit the file
// system's limit of a name, and without a blank at either end, as any name.
bool volume_word(const std::string& text, std::string& volume, std::string& wrong) {
  std::vector<std::string> parts;
  bool ok = bare(text) && path_parts(text, false, parts) && !parts.empty();
  for (const std::string& part : parts) ok = ok && part.size() <= NAME_MAX && bare(part);
  if (ok) {
    volume = join_parts(parts);
    return true;
  }
  wrong = "bad volume directory " + shown(text) +
          ": VOLDIR is a folder's path without \"..\" or control bytes, each folder without a blank at either "
          "end and at most " + std::to_string(NAME_MAX) + " bytes as the store names it";
  return false;
}

// The room that a volume's folder leaves below the system's path limit:
// a group's and a user's folder and the longest name of a drawing or of
// its temporary file, each after a separator.
constexpr size_t kBelowVolume = 1 + kGroupMax + 1 + kUserMax + 1 + NAME_MAX;

// The volume's folder in the store, which must leave room for the
// drawings below it within the path limit.
bool volume_dir_fits(const std::string& dir, const std::string& text, std::string& wrong) {
  if (dir.size() + kBelowVolume < PATH_MAX) return true;
  wrong = "bad volume directory " + shown(text) + ": its folder in the store (" + std::to_string(dir.size()) +
          " bytes) leaves no room for the drawings below the path limit of " + std::to_string(PATH_MAX - 1) +
          " bytes";
  return false;
}

// A count of a command: digits only (strtoll would also take blanks and a
// sign before them), from `least` to `most`; one beyond is refused, not
// cut down to it.
bool number_word(const std::string& text, long long least, long long most, const char* what, const char* word,
                 long long& n, std::string& wrong) {
  bool digits = !text.empty();
  for (char c : text) digits = digits && c >= '0' && c <= '9';
  errno = 0;
  n = digits ? std::strtoll(text.c_str(), nullptr, 10) : 0;
  if (digits && errno == 0 && n >= least && n <= most) return true;
  wrong = std::string("bad ") + what + " " + shown(text) + ": " + word + " is a whole number from " +
          std::to_string(least) + " to " + std::to_string(most);
  return false;
}

// A host of the server's own volumes: QVLOCAL's volumes are the clients'
// drives, which no command sets up.
bool server_host_word(const std::string& text, Host& out, std::string& wrong) {
  if (!host_word(text, out, wrong)) return false;
  if (out.key != kLocalHost) return true;
  wrong = "the volumes of " + shown(text) + " are the clients' drives: HOST is a host of the server's own volumes";
  return false;
}

class Admin {
 public:
  Admin(Bookkeeping& db, const std::string& root, FILE* in, FILE* err)
      : db_(db), root_(root), in_(in), err_(err) {}

  // The command that the arguments ask for, its words checked, to run on
  // the store once it is open; empty, with the message of the wrong use in
  // `wrong`, when a word is wrong.  Nothing here reads the store: a wrong
  // use is the same whatever --root holds.
  using Step = std::function<int()>;
  Step parse(const std::vector<std::string>& a, std::string& wrong) {
    Use use;
    if (!split(a, use, wrong)) return nullptr;
    const std::string name = use.command->name;
    const std::vector<std::string>& w = use.words;
    if (name == "init") return [] { return 0; };  // opening the bookkeeping made it
    Host h;
    bool server_volume = name == "volume add" || name == "quota" || name == "parts add";
    if (!(server_volume ? server_host_word(w[0], h, wrong) : host_word(w[0], h, wrong))) return nullptr;
    if (name == "host add") {
      if (use.has("--registry") && use.has("--gx")) {
        wrong = "host add takes --registry OTHERHOST or --gx, not both";
        return nullptr;
      }
      Host registry = h;
      if (use.has("--registry") && !host_word(use.options["--registry"], registry, wrong)) return nullptr;
      bool gx = use.has("--gx");
      return [=, this] { return host_add(h, registry, gx); };
    }
    if (name == "volume add") {
      std::string volume;
      if (!volume_word(w[1], volume, wrong)) return nullptr;
      // Measured from the root's own path (absolute, its links followed and
      // its "." and ".." taken out), so that the limit does not hang on how
      // --root was spelt: the server may be given it another way.
      std::error_code failed;
      std::filesystem::path own = std::filesystem::weakly_canonical(std::filesystem::absolute(root_, failed), failed);
      std::string dir = (failed ? root_ : own.string()) + volume_dir(h.key, volume).substr(root_.size());
      if (!volume_dir_fits(dir, w[1], wrong)) return nullptr;
      return [=, this] { return volume_add(h, w[1], volume); };
    }
    if (name == "group add") {
      std::string group, fields, user;
      std::vector<std::string> users;
      if (!name_word(w[1], kGroupMax, "group name", group, wrong)) return nullptr;
      for (size_t i = 2; i < w.size(); ++i) {
        if (!name_word(w[i], kUserMax, "user name", user, wrong)) return nullptr;
        users.push_back(user);
      }
      if (use.has("--fields")) {
        // Kept as read: a width with leading zeros as its number.
        std::vector<PartNumberField> read;
        if (part_number_fields(use.options["--fields"], &read)) {
          fields = part_number_text(read);
        } else {
          wrong = "bad part-number fields " + shown(use.options["--fields"]) + ": LL:W,... up to " +
                  std::to_string(kPartNumberFieldsMax) +
                  " fields, LL a label of one or two bytes of the characters of a group name, each label once, W a width from 1 to " +
                  std::to_string(kPartNumberWidthsMax) + ", the widths adding up to " +
                  std::to_string(kPartNumberWidthsMax) + " at most";
          return nullptr;
        }
      }
      return [=, this] { return group_add(h, group, users, fields); };
    }
    if (name == "account add") {
      std::string id;
      if (!name_word(w[1], kAccountMax, "user id", id, wrong)) return nullptr;
      bool admin = use.has("--admin");
      return [=, this] { return account_add(h, id, admin); };
    }
    if (name == "grant") {
      std::string id, group, user = "*";
      if (!name_word(w[1], kAccountMax, "user id", id, wrong) ||
          !name_word(w[2], kGroupMax, "group name", group, wrong) ||
          (w[3] != "*" && !name_word(w[3], kUserMax, "user name", user, wrong)))
        return nullptr;
      std::vector<int> kinds;
      for (size_t i = 4; i < w.size(); ++i) {
        long long kind = 0;
        if (!number_word(w[i], 1, 16, "privilege kind", "KIND", kind, wrong)) return nullptr;
        kinds.push_back(static_cast<int>(kind));
      }
      return [=, this] { return grant(h, id, group, user, kinds); };
    }
    if (name == "limit") {
      std::string group, user;
      long long n = 0;
      if (!name_word(w[1], kGroupMax, "group name", group, wrong) ||
          !name_word(w[2], kUserMax, "user name", user, wrong) ||
          !number_word(w[3], 0, LLONG_MAX, "limit", "N", n, wrong))
        return nullptr;
      return [=, this] { return limit(h, group, user, n); };
    }
    if (name == "quota") {
      std::string volume;
      long long n = 0;
      if (!volume_word(w[1], volume, wrong) || !number_word(w[2], 0, LLONG_MAX, "quota", "BYTES", n, wrong))
        return nullptr;
      return [=, this] { return quota(h, w[1], volume, n); };
    }
    if (name == "logon-required") {
      if (w[1] != "yes" && w[1] != "no") {
        wrong = "logon-required takes yes or no: " + shown(w[1]) + " is neither";
        return nullptr;
      }
      bool required = w[1] == "yes";
      return [=, this] { return logon_required(h, required); };
    }
    if (name == "filetype") {
      unsigned char drive = static_cast<unsigned char>(w[1][0]), type = static_cast<unsigned char>(w[2][0]);
      if (w[1].size() != 1 || !std::isalpha(drive)) {
        wrong = "bad drive " + shown(w[1]) + ": DRIVE is one letter";
        return nullptr;
      }
      if (w[2].size() != 1 || !std::isdigit(type)) {
        wrong = "bad file type " + shown(w[2]) + ": TYPE is one digit";
        return nullptr;
      }
      return [=, this] { return file_type(h, drive, type); };
    }
    if (name == "parts add") {
      ModelKey library;
      library.host = h.key;
      if (!volume_word(w[1], library.volume, wrong) ||
          !name_word(w[2], kGroupMax, "group name", library.group, wrong) ||
          !name_word(w[3], kUserMax, "user name", library.user, wrong))
        return nullptr;
      if (!bare(w[4]) || !trimmed(w[4], kLibraryMax, library.name) ||
          std::any_of(w[4].begin(), w[4].end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; })) {
        wrong = "bad library name " + shown(w[4]) + ": LIBRARY is 1 to " + std::to_string(kLibraryMax) +
                " bytes without control bytes or a blank at either end";
        return nullptr;
      }
      return [=, this] { return parts_add(h, w[1], library); };
    }
    return [=, this] { return missing_drop(h); };  // missing drop: its host is all it takes
  }

 private:
  static constexpr size_t kLibraryMax = 8;

  int refuse(const std::string& why) {
    std::fprintf(err_, "qvserveradm: %s\n", why.c_str());
    return 1;
  }

  // The host's row; false (with a message) when the store has no such host.
  bool host(const Host& h, HostRow& row) {
    if (db_.find_host(h.key, row)) return true;
    refuse("no host " + shown(h.text));
    return false;
  }

  // False (with a message) when the registry of the host lacks the group,
  // or the user in the group ("*" stands for all its users).
  bool group_user(const HostRow& row, const std::string& group, const std::string& user) {
    if (!db_.has_group(row.registry, group)) {
      refuse("no group " + shown(group) + " on " + shown(row.name) + " (group add makes it)");
      return false;
    }
    if (user != "*" && !db_.has_user(row.registry, group, user)) {
      refuse("no user " + shown(user) + " in group " + shown(group) + " on " + shown(row.name) + " (group add makes it)");
      return false;
    }
    return true;
  }

  // A change made: the store is no longer a single-user store, in the same
  // transaction (a refused change leaves it as it was).
  int done(Bookkeeping::Transaction& t, bool ok) {
    if (!ok || !db_.set_single_user(false) || !t.commit()) return refuse("the bookkeeping could not be changed");
    return 0;
  }

  // A host is added once: another kind or registry would leave its
  // groups and accounts, or the hosts that it governs, behind.  A GX host
  // keeps its own registry; no other host is governed by it.
  int host_add(const Host& h, const Host& registry_host, bool gx) {
    Bookkeeping::Transaction t(db_);
    HostRow old;
    if (db_.find_host(h.key, old)) return refuse("host " + shown(h.text) + " is there already: left as it is");
    std::string registry = registry_host.key;
    HostRow governing;
    if (registry != h.key) {
      if (!db_.find_host(registry, governing)) return refuse("no host " + shown(registry_host.text));
      if (governing.gx) return refuse("a GX host governs no other host");
      registry = governing.registry;
    }
    HostRow row{h.key, registry, true, gx};
    bool ok = db_.put_host(row);
    if (gx) ok = ok && db_.set_gx(h.key);
    return done(t, ok);
  }

  // The folder of a volume of the host in the store.
  std::string volume_dir(const std::string& host_key, const std::string& volume) const {
    return root_ + "/" + escape_name(host_key) + "/volumes/" + volume;
  }

  // The folders of the path below the store's folder that are not there,
  // made from the top down and listed in `made`, which keeps what was made
  // when one cannot be.
  bool make_new_dirs(const std::string& path, std::vector<std::string>& made) {
    for (size_t at = root_.size(); at != std::string::npos;) {
      at = path.find('/', at + 1);
      std::string dir = path.substr(0, at);
      struct stat st;
      if (stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
      if (mkdir(dir.c_str(), 0700) != 0) return false;
      made.push_back(dir);
    }
    return true;
  }

  // The volume's folders are made after every check, and a volume that
  // cannot be added leaves none of those it made behind.
  int volume_add(const Host& given, const std::string& text, const std::string& volume) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    if (db_.has_volume(h.name, volume)) return refuse("volume " + shown(text) + " of " + shown(h.name) + " is there already");
    std::vector<std::string> made;
    std::string dir = volume_dir(h.name, volume);
    int status = 0;
    if (!make_new_dirs(dir, made))
      status = refuse("cannot make the volume's folder " + shown(dir) + ": " + std::strerror(errno));
    else
      status = done(t, db_.add_volume(h.name, volume));
    if (status != 0)
      for (auto it = made.rbegin(); it != made.rend(); ++it) rmdir(it->c_str());
    return status;
  }

  // A group is made once with its fields; adding it again adds the users
  // it lacks, and refuses other fields than its own, which the parts
  // registered under it are laid out by.
  int group_add(const Host& given, const std::string& group, const std::vector<std::string>& users,
                const std::string& fields) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    bool there = db_.has_group(h.registry, group);
    if (there && !fields.empty()) {
      std::string kept;
      std::vector<PartNumberField> read;
      if (!db_.group_fields(h.registry, group, kept) || !part_number_fields(kept, &read))
        part_number_fields(kDefaultPartNumberFields, &read);
      kept = part_number_text(read);
      if (kept != fields)
        return refuse("group " + shown(group) + " on " + shown(h.name) + " has the fields " + shown(kept) + ", not " + shown(fields) +
                      ": left as it is");
    }
    bool ok = there || db_.add_group(h.registry, group);
    if (!there && !fields.empty()) ok = ok && db_.set_group_fields(h.registry, group, fields);
    for (const std::string& u : users) ok = ok && db_.add_user(h.registry, group, u);
    return done(t, ok);
  }

  int file_type(const Host& given, unsigned char drive, unsigned char type) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    return done(t, db_.set_file_type(h.name, drive, type));
  }

  // An account is added once: neither its password nor its class is
  // changed by adding it again.  The password is read only for an account
  // that can be added.
  int account_add(const Host& given, const std::string& id, bool admin) {
    HostRow h;
    AccountRow old;
    {
      Bookkeeping::Transaction t(db_);
      if (!host(given, h)) return 1;
      if (db_.find_account(h.registry, id, old)) return refuse(account_there(id, h));
    }
    std::string password = read_password();
    // A NUL byte would end the password where the hash reads it.
    if (password.empty() || password.size() > kAccountMax || password.find('\0') != std::string::npos) {
      wipe(password);
      return refuse("the password must be 1 to " + std::to_string(kAccountMax) +
                    " bytes, none of them NUL, on one line of standard input");
    }
    AccountRow row{id, admin ? "A" : "U", hash_password(password)};
    wipe(password);
    if (row.hash.empty()) return refuse("the password could not be hashed");
    Bookkeeping::Transaction t(db_);
    if (db_.find_account(h.registry, id, old)) return refuse(account_there(id, h));
    return done(t, db_.put_account(h.registry, row));
  }

  static std::string account_there(const std::string& id, const HostRow& h) {
    return "account " + shown(id) + " on " + shown(h.name) + " is there already: its password and class are left as they are";
  }

  int grant(const Host& given, const std::string& id, const std::string& group, const std::string& user,
            const std::vector<int>& kinds) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    AccountRow account;
    if (!db_.find_account(h.registry, id, account)) return refuse("no account " + shown(id) + " on " + shown(h.name));
    if (!group_user(h, group, user)) return 1;
    bool ok = true;
    for (int kind : kinds) ok = ok && db_.grant(h.registry, id, group, user, kind);
    return done(t, ok);
  }

  // The models a group's user may keep on the host; a limit for a group or
  // user that the host lacks would be a row that nothing reads.
  int limit(const Host& given, const std::string& group, const std::string& user, long long n) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h) || !group_user(h, group, user)) return 1;
    return done(t, db_.set_limit(h.registry, group, user, n));
  }

  // The bytes the drawings of a volume may take together.
  int quota(const Host& given, const std::string& dir, const std::string& volume, long long n) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    if (!db_.has_volume(h.name, volume)) return refuse("no volume " + shown(dir) + " on " + shown(h.name));
    return done(t, db_.set_quota(h.name, volume, n));
  }

  int logon_required(const Host& given, bool required) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    return done(t, db_.set_logon_required(h.name, required));
  }

  // Registrations of parts in the registry of a library location of the
  // host's own volume, group and user, added after those it holds: the
  // whole input, in records of 340 bytes.
  int parts_add(const Host& given, const std::string& dir, const ModelKey& library) {
    constexpr size_t kRecordBytes = 340;
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    if (!db_.has_volume(h.name, library.volume)) return refuse("no volume " + shown(dir) + " on " + shown(h.name));
    if (!group_user(h, library.group, library.user)) return 1;
    std::string input;
    char chunk[4096];
    size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, in_)) > 0) input.append(chunk, n);
    if (input.empty() || input.size() % kRecordBytes != 0)
      return refuse("the input must be whole records of 340 bytes");
    bool ok = true;
    for (size_t at = 0; ok && at < input.size(); at += kRecordBytes)
      ok = db_.add_registration(library, input.substr(at, kRecordBytes));
    return done(t, ok);
  }

  // The start-up repair keeps the row of a drawing whose file it finds
  // missing, with its read status and lock, marked; this drops the marked
  // rows of the host whose files are still missing.
  int missing_drop(const Host& given) {
    Bookkeeping::Transaction t(db_);
    HostRow h;
    if (!host(given, h)) return 1;
    bool ok = true;
    db_.each_model([&](const ModelKey& k, const ModelRow& row) {
      struct stat st;
      std::string file = drawing_file(root_, k.host, k.volume, k.group, k.user, k.name);
      if (k.host == h.name && row.missing && (lstat(file.c_str(), &st) != 0 || !S_ISREG(st.st_mode)))
        ok = db_.delete_model(k) && ok;
    });
    return done(t, ok);
  }

  // One line of input without its line end.
  std::string read_password() {
    std::string line;
    int c;
    while ((c = std::fgetc(in_)) != EOF && c != '\n') line.push_back(static_cast<char>(c));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }

  Bookkeeping& db_;
  std::string root_;
  FILE* in_;
  FILE* err_;
};

}  // namespace

void admin_usage(FILE* out) {
  std::fputs(usage_text().c_str(), out);
  std::fputs(kHelp, out);
}

// The message, the usage and the exit status of a wrong use.
int admin_usage_error(const std::string& message, FILE* err) {
  return program_args::usage_error("qvserveradm", message, usage_text().c_str(), err);
}

bool admin_asks_help(const std::vector<std::string>& argv) {
  size_t at = 0;
  if (!argv.empty() && argv[0] == "--root") {
    if (argv.size() > 1 && is_help(argv[1])) return true;
    at = argv.size() > 1 && argv[1] == "--" ? 1 : 2;  // past the folder
  }
  std::vector<std::string> rest(argv.begin() + std::min(at, argv.size()), argv.end());
  size_t from = 0;
  const CommandUse* c = command_of(rest, from);
  bool takes_value = false;
  for (size_t i = c ? from : 0; i < rest.size(); ++i) {
    if (rest[i] == "--") return false;
    if (is_help(rest[i])) return true;
    if (c && known_option(*c, rest[i], takes_value) && takes_value && is_value(*c, rest, i + 1)) ++i;
  }
  return false;
}

int run_admin(const std::string& root, const std::vector<std::string>& given, FILE* in,
              FILE* err) {
  // A "--" before the command ends the program's options.
  std::vector<std::string> args = given;
  if (!args.empty() && args[0] == "--") args.erase(args.begin());
  if (root.empty()) {
    auto end = std::find(given.begin(), given.end(), "--");
    if (std::find(given.begin(), end, "--root") != end) return admin_usage_error(kRootMisplaced, err);
    return admin_usage_error(!given.empty() && is_option(given[0]) && given[0] != "--" ? unknown_command(given)
                                                                                        : "--root DIR is needed",
                             err);
  }
  if (args.empty()) return admin_usage_error("no command", err);
  Bookkeeping db;
  Admin admin(db, root, in, err);
  std::string wrong;
  Admin::Step step = admin.parse(args, wrong);
  if (!step) return admin_usage_error(wrong, err);
  // Only init makes a store, and only where the folder has no bookkeeping:
  // a typing error in --root makes nothing.
  bool init = args[0] == "init";
  std::string error = store_refusal(root, init);
  // init never takes over a store that is there: it would turn a
  // single-user store into one that requires logons.
  if (error.empty() && init && Bookkeeping::holds(root + "/" + kStoreFile) == Bookkeeping::Holds::store)
    error = "the folder " + shown(root) + " already holds a store (" + kStoreFile + "): left as it is";
  if (error.empty() && init && !make_dirs(root)) error = "cannot make the store " + shown(root);
  if (error.empty())
    db.open(root + "/" + kStoreFile, init ? Bookkeeping::Make::shared : Bookkeeping::Make::none,
            true, error);
  if (!error.empty()) {
    std::fprintf(err, "qvserveradm: %s\n", error.c_str());
    return 1;
  }
  return step();
}

}  // namespace qvserver
