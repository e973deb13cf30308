#include "platform/qvtcpt41/server_address.h"

#include <climits>
#include <cstdlib>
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
  if (!dir || !sys::path_to_host(dir, root) || !realpath(root.c_str(), real)) return DWG_ERR_PATH;
  root = real;
  return DWG_OK;
}

int address(qvwire::Builder& request, const char* host, const char* dir, const char* group,
            const char* user, const char* name) {
  std::string root;
  int code = local_root(host, dir, root);
  if (code != DWG_OK) return code;
  request.text(host).text(dir).text(group).text(user).text(name).text(root);
  return DWG_OK;
}

int ask(const char* host, const qvwire::Builder& request, qvwire::Message& answer) {
  int code = qvlink::call(host, request, answer);
  return code != DWG_OK ? code : answer.result;
}

}  // namespace qvaddr
