// The stand-in translator program, installed as KVTRW_T.EXE, KVTRW_C.EXE
// and KVTRW_B.EXE in the translator directory.  Started as "PROGRAM PORT",
// it loads the socket library itself (libWXLP410.so when the setting
// QVSTANDALONE begins with Y or y, else libWXLT410.so, from the library
// directory), listens on the port and answers the 256-byte messages of the
// translator bridge:
//
//   c  'o'                      E  'E', then the program ends
//   2  code 0, version 4100     0  code 0          1  code 0, size 1
//   P  code 0, one block with the defaults: work directory KVTR_WORKDIR
//      (default: the current directory), transfer file KVTR_TRFILE (a
//      path of the system's form, as archives are; default C:\KVTR.WXL),
//      message file KVTR_MSGFILE (default: none)
//   L  code 40, the drawing names of the transfer file (at most 300) in
//      3750-byte blocks
//   M  reads the batch file of the command text, logs on with its ID= and
//      translates: QV to GX appends the selected managed drawings to the
//      transfer file, GX to QV restores the drawings at the POSN= places
//      into QVDWGVOL= and GRPUSR=; code 0 and the count of drawings
//   I  steps the count down: code 0 while drawings remain, then 52
//   S  code 0; the translation ends
//
// The transfer file is an archive written and read through the data
// manager's archive walks.  Settings for the tests: KVTR_ARGV_LOG names a
// file that receives the argument vector (the count, then one argument a
// line); KVTR_FAULT "OP=CODE" answers the operation OP with CODE (no data
// blocks), "OP=LENGTH" with an answer one byte short; KVTR_VERSION replaces
// the version.  Without a connection for KVTR_IDLE seconds (default 600)
// the program ends.
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hosts/translators/transfer_file.h"
#include "idmsys/dwgclient/transport.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/logon.h"
#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/idm/system_settings.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/translator/dftr_driver.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/file_system.h"
#include "idmsys/sys/library.h"
#include "platform/envlib/envlib.h"
#include "platform/wxlsock/wxlsock.h"

namespace {

constexpr int kMessage = 256;

struct Library {
  WxlSendFn send = nullptr;
  WxlRecvFn recv = nullptr;
  WxlCloseFn close = nullptr;
  int (*listen)(const char*) = nullptr;
  int (*accept)(int) = nullptr;
};

std::string setting(const char* name, const std::string& fallback = "") {
  const char* v = std::getenv(name);
  return v && *v ? std::string(v) : fallback;
}

bool load_library(Library& lib) {
  const char* alone = C_regist_GetModuleKey("COMMON", "QVSTANDALONE");
  const char* name = alone && (alone[0] == 'Y' || alone[0] == 'y') ? "WXLP410" : "WXLT410";
  void* handle = dwgtp::load_library(name);
  if (!handle) return false;
  lib.send = reinterpret_cast<WxlSendFn>(SYS_mem_symfind(handle, "C_DFFUNC2"));
  lib.recv = reinterpret_cast<WxlRecvFn>(SYS_mem_symfind(handle, "C_DFFUNC3"));
  lib.close = reinterpret_cast<WxlCloseFn>(SYS_mem_symfind(handle, "C_DFFUNC4"));
  lib.listen = reinterpret_cast<int (*)(const char*)>(SYS_mem_symfind(handle, "WXL_listen"));
  lib.accept = reinterpret_cast<int (*)(int)>(SYS_mem_symfind(handle, "WXL_accept"));
  return lib.send && lib.recv && lib.close && lib.listen && lib.accept;
}

// The fault asked for an operation: its code, -2 for a short answer, or
// -1 for none.
int fault_for(char op) {
  std::string f = setting("KVTR_FAULT");
  if (f.size() < 3 || f[0] != op || f[1] != '=') return -1;
  std::string value = f.substr(2);
  if (value == "LENGTH") return -2;
  return std::atoi(value.c_str());
}

std::string answer(int code, const std::string& at4 = "", const std::string& at10 = "", int at25 = -1) {
  std::string a(kMessage, '\0');
  std::string c = std::to_string(code);
  std::memcpy(&a[0], c.data(), c.size());
  std::memcpy(&a[4], at4.data(), std::min<size_t>(at4.size(), 6));
  if (!at10.empty()) std::memcpy(&a[10], at10.data(), std::min<size_t>(at10.size(), 6));
  if (at25 >= 0) {
    std::string n = std::to_string(at25);
    std::memcpy(&a[25], n.data(), n.size());
  }
  return a;
}

// The key=value lines of the batch file, in order.
std::vector<std::pair<std::string, std::string>> read_batch(const std::string& path) {
  std::vector<std::pair<std::string, std::string>> lines;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    lines.emplace_back(line.substr(0, eq), line.substr(eq + 1));
  }
  return lines;
}

// The value after "KEY=" in the command text, up to the next blank.
std::string command_part(const std::string& command, const std::string& key) {
  size_t at = 0;
  while ((at = command.find(key + "=", at)) != std::string::npos) {
    if (at == 0 || command[at - 1] == ' ') break;
    ++at;
  }
  if (at == std::string::npos) return "";
  size_t start = at + key.size() + 1;
  size_t end = command.find(' ', start);
  return command.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// "K:host/dir" -> the volume id of K.
int volume_of(const std::string& text) { return IDM_idm_vvtbl_vvfind(text.substr(0, text.find(':')).c_str()); }

void put_group_user(IdmModelS& r, const std::string& text) {
  size_t comma = text.find(',');
  std::snprintf(r.group, sizeof r.group, "%s", text.substr(0, comma).c_str());
  if (comma != std::string::npos) std::snprintf(r.user, sizeof r.user, "%s", text.substr(comma + 1).c_str());
}

void append(IdmMem& mem, const IdmModelS& r) {
  IDM_idm_idmmem_reallocate(&mem, mem.used + 1);
  static_cast<IdmModelS*>(mem.storage)[mem.used++] = r;
}

// Carries out the translation of a batch file: the number of drawings, or
// -1 when it failed.
int translate(const std::string& batch_path) {
  auto lines = read_batch(batch_path);
  std::string proc, file, mode_text;
  for (const auto& [k, v] : lines) {
    if (k == "PROC") proc = v;
    if (k == "WXLFILE") file = v;
    if (k == "DUPDWG") mode_text = v;
  }
  if (file.empty()) return -1;
  IdmMem models{};
  IDM_idm_idmmem_init(&models, 1);
  int done = -1;
  if (proc == "QVGX" || proc == "AUTOQVGX") {
    IdmModelS r{};
    for (const auto& [k, v] : lines) {
      if (k == "QVDWGVOL") {
        r = IdmModelS{};
        r.vol = static_cast<uint8_t>(volume_of(v));
      } else if (k == "GRPUSR") {
        put_group_user(r, v);
      } else if (k == "DWGID") {
        std::snprintf(r.name, sizeof r.name, "%s", v.c_str());
        append(models, r);
      }
    }
    bool fresh = SYS_file_chkfile(file.c_str()) != 0;
    if (models.used > 0 && IDM_idm_ruzuzo_tofile(&models, file.c_str(), fresh ? 1 : 0, nullptr))
      done = static_cast<int>(models.used);
  } else if (proc == "GXQV" || proc == "AUTOGXQV") {
    IdmModelS target{};
    std::vector<int> positions;
    bool all = false;
    for (const auto& [k, v] : lines) {
      if (k == "QVDWGVOL") target.vol = static_cast<uint8_t>(volume_of(v));
      if (k == "GRPUSR") put_group_user(target, v);
      if (k == "POSN" && v == "ALL") all = true;
      if (k == "POSN" && v != "ALL") {
        std::stringstream s(v);
        for (std::string n; std::getline(s, n, ',');) positions.push_back(std::atoi(n.c_str()));
      }
    }
    size_t listed = kvtr::transfer_names(file).size();
    if (all)
      for (size_t i = 1; i <= listed; ++i) positions.push_back(static_cast<int>(i));
    IdmMem targets{};
    IDM_idm_idmmem_init(&targets, 1);
    for (int p : positions) {
      if (p < 1 || static_cast<size_t>(p) > listed) continue;
      IdmModelS chosen{};
      chosen.apldata1 = static_cast<uint32_t>(p - 1);
      append(models, chosen);
      append(targets, target);
    }
    int mode = mode_text == "REPLACE" ? 3 : 1;
    if (models.used > 0 && IDM_idm_ruzuzo_fromfile(file.c_str(), &models, &targets, mode, nullptr))
      done = static_cast<int>(models.used);
    IDM_idm_idmmem_free(&targets);
  }
  IDM_idm_idmmem_free(&models);
  return done;
}

struct Translation {
  int remaining = 0;
};

// Answers one request; false when the program is to end after it.
bool serve(const Library& lib, int fd, const char* request, Translation& t) {
  char op = request[0];
  std::string text(request + 1, strnlen(request + 1, kMessage - 1));
  std::vector<std::string> blocks;
  std::string reply;
  bool go_on = true;
  int fault = fault_for(op);
  // A fault answers with its code; the defaults and the list keep their
  // data blocks for the codes that carry them.
  bool with_data = op == 'P' || op == 'L';
  if (fault >= 0 && !with_data) {
    reply = answer(fault, "", "", 0);
  } else if (op == 'c') {
    reply = std::string(kMessage, '\0');
    reply[0] = 'o';
  } else if (op == 'E') {
    reply = std::string(kMessage, '\0');
    reply[0] = 'E';
    go_on = false;
  } else if (op == '2') {
    reply = answer(0, setting("KVTR_VERSION", "4100"));
  } else if (op == '0') {
    reply = answer(0);
  } else if (op == '1') {
    reply = answer(0, "1");
  } else if (op == 'P') {
    char cwd[256] = {};
    if (!getcwd(cwd, sizeof cwd - 1)) cwd[0] = '\0';
    std::string work = setting("KVTR_WORKDIR", cwd);
    KvtrDefaults d{.code = 0, .full_disk = 1, .overlay = 0, .duplicate = 1, .gx_precision = 2, .conversion = 1,
                   .qv_precision = 2, .unit = 3, .ignore = 0, .transfer_file = {}, .message_file = {},
                   .work_directory = {}, .texts = {}};
    std::snprintf(d.transfer_file, sizeof d.transfer_file, "%s", setting("KVTR_TRFILE", "C:\\KVTR.WXL").c_str());
    std::snprintf(d.message_file, sizeof d.message_file, "%s", setting("KVTR_MSGFILE").c_str());
    std::snprintf(d.work_directory, sizeof d.work_directory, "%s", work.c_str());
    blocks.push_back(dftr::defaults_block(d));
    reply = answer(0, "1");
  } else if (op == 'L') {
    std::vector<std::string> names = kvtr::transfer_names(text);
    blocks = kvtr::list_blocks(names);
    reply = answer(40, std::to_string(std::min(names.size(), kvtr::kListMax)), std::to_string(blocks.size()));
  } else if (op == 'M') {
    std::string id = command_part(text, "ID");
    size_t comma = id.find(',');
    IdmPrivilegeId logon{};
    std::snprintf(logon.user_id, sizeof logon.user_id, "%s", id.substr(0, comma).c_str());
    if (comma != std::string::npos) std::snprintf(logon.password, sizeof logon.password, "%s", id.substr(comma + 1).c_str());
    std::fill(id.begin(), id.end(), '\0');
    std::fill(text.begin(), text.end(), '\0');
    int logged_on = IDM_idm_system_setprivilege(&logon);
    explicit_bzero(&logon, sizeof logon);
    int done = logged_on ? translate(command_part(std::string(request + 1, strnlen(request + 1, kMessage - 1)), "DFBAT"))
                         : -1;
    if (done < 0) {
      reply = answer(20, "FAILED");
    } else {
      t.remaining = done;
      reply = answer(0, "STARTED", "", t.remaining);
    }
  } else if (op == 'I') {
    if (t.remaining > 1) {
      --t.remaining;
      reply = answer(0, "WORKING", "", t.remaining);
    } else {
      t.remaining = 0;
      reply = answer(52, "DONE", "", 0);
    }
  } else if (op == 'S') {
    t.remaining = 0;
    reply = answer(0, "ENDED");
  } else {
    reply = answer(1);
  }
  if (fault >= 0 && with_data) {
    std::string code = std::to_string(fault);
    std::memset(&reply[0], 0, 4);
    std::memcpy(&reply[0], code.data(), std::min<size_t>(code.size(), 3));
    bool carries = fault == 0 || fault == (op == 'P' ? 30 : 40);
    if (!carries) blocks.clear();
  }
  if (fault == -2) reply.resize(kMessage - 1);
  lib.send(static_cast<int32_t>(reply.size()), reply.data(), fd);
  for (const std::string& b : blocks) lib.send(static_cast<int32_t>(b.size()), b.data(), fd);
  return go_on;
}

void record_arguments(int argc, char** argv) {
  std::string log = setting("KVTR_ARGV_LOG");
  if (log.empty()) return;
  std::ofstream out(log + ".tmp");
  out << argc - 1 << "\n";
  for (int i = 0; i < argc; ++i) out << argv[i] << "\n";
  out.close();
  std::rename((log + ".tmp").c_str(), log.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  record_arguments(argc, argv);
  if (argc != 2) return 2;
  Library lib;
  if (!load_library(lib)) return 3;
  int listener = lib.listen(argv[1]);
  if (listener < 0) return 4;
  C_regist_SetupSuite("OstrandSystems\\TARVEX");
  if (C_regist_GetModuleKey("COMMON", "QVVOL") && IDMINI_idm_initial()) IDM_idm_system_qvsocket(1);
  int idle_ms = std::atoi(setting("KVTR_IDLE", "600").c_str()) * 1000;
  Translation t;
  for (;;) {
    pollfd p{listener, POLLIN, 0};
    if (poll(&p, 1, idle_ms) <= 0) break;
    int fd = lib.accept(listener);
    if (fd < 0) continue;
    bool go_on = true;
    for (;;) {
      char request[4097] = {};
      int32_t length = 0;
      if (lib.recv(&length, request, fd) != 0) break;
      if (length != kMessage) break;
      go_on = serve(lib, fd, request, t);
      explicit_bzero(request, sizeof request);  // a start request holds the password
      if (!go_on) break;
    }
    lib.close(fd);
    if (!go_on) break;
  }
  close(listener);
  return 0;
}
