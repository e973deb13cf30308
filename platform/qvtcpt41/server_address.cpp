/*
 * Builds requests that open with the same six text fields, sends them to the host's server and
 * folds a failed exchange and the server's own result into one code. In ask_drawing, address fills
 * in the fields, the optional callback appends the procedure's own, and ask sends the whole. An
 * address that cannot be made ends the path before anything is sent. Records in an answer are
 * checked and copied out by take_records.
 */
#include "platform/qvtcpt41/server_address.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/drive_table.h"
#include "common/result_codes.h"
#include "platform/qvtcpt41/server_link.h"

namespace qvaddr {

int local_root(const char* host, const char* dir, std::string& root) {
  root.clear();
  if (!qvlink::is_local_host(host)) return DWG_OK;
  // The server resolves the directory as it is, not against our own
  // working directory.
  char real[PATH_MAX];
  // realpath follows links and fails for a directory that does not exist, so a mapped but missing
  // volume also gives the path error. After that error root may still hold the unresolved path;
  // use it only with DWG_OK.
  if (!dir || !sys::path_to_host(dir, root) || !realpath(root.c_str(), real)) return DWG_ERR_PATH;
  root = real;
  return DWG_OK;
}

int address(qvwire::Builder& request, const char* host, const char* dir, const char* group,
            const char* user, const char* name) {
  std::string root;
  int code = local_root(host, dir, root);
  if (code != DWG_OK) return code;
  // root goes in even when empty, so the fields added later always start at the seventh place.
  request.text(host).text(dir).text(group).text(user).text(name).text(root);
  return DWG_OK;
}

int ask(const char* host, const qvwire::Builder& request, qvwire::Message& answer) {
  int code = qvlink::call(host, request, answer);
  return code != DWG_OK ? code : answer.result;
}

int ask_drawing(qvwire::Proc proc, const char* host, const char* dir, const char* group, const char* user,
                const char* name, qvwire::Message& answer, const std::function<void(qvwire::Builder&)>& more) {
  qvwire::Builder request = qvwire::Builder::request(proc);
  int code = address(request, host, dir, group, user, name);
  if (code != DWG_OK) return code;
  if (more) more(request);
  return ask(host, request, answer);
}

int take_records(const qvwire::Message& answer, size_t size, size_t room, void* records, int32_t* count) {
  const std::string& block = answer.str(0);
  // With size 64, a block of 130 bytes leaves 2 over and is refused; 128 bytes are 2 records and
  // need room of at least 2. size must not be 0, and on an error *count stays as it was.
  if (!answer.is(0, qvwire::kBlock) || block.size() % size != 0 || block.size() / size > room) return DWG_ERR_SERVER;
  if (block.empty()) {
    *count = 0;
    return DWG_OK;
  }
  if (!records) return DWG_ERR_PARAM;
  std::memcpy(records, block.data(), block.size());
  *count = static_cast<int32_t>(block.size() / size);
  return DWG_OK;
}

}  // namespace qvaddr
