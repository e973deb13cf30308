// Delete, attributes (read status, drawing passwords, locks), rename and
// compression of drawings on server volumes, the directories of groups and
// users and the free space of volumes: the drawing server's.
#include <cstring>
#include <string>

#include "common/result_codes.h"
#include "platform/qvtcpt41/local_store.h"
#include "platform/qvtcpt41/qvtcpt41.h"
#include "platform/qvtcpt41/server_address.h"

extern "C" {

int32_t _C_DWG04(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t mode) {
  QV_ENTER("_C_DWG04");
  qvwire::Message a;
  return qvaddr::ask_drawing(qvwire::kDwgDelete, host, dir, group, user, name, a,
                             [&](qvwire::Builder& request) { request.num(mode); });
}

// Operation 1 reads the 4-byte status text (its second character the read
// status "1" to "4") into both records; 21 and 22 set and clear read-only,
// 31 and 32 set and remove the drawing password (the first 8 bytes of the
// record), 41 and 42 lock and unlock.
int32_t _C_DWG05(QvText host, QvText dir, QvText group, QvText user, QvText name,
                 int32_t operation, void* record, void* record2) {
  QV_ENTER("_C_DWG05");
  char password[8] = {};
  if ((operation == 31 || operation == 32) && record) {
    const char* p = static_cast<const char*>(record);
    for (size_t i = 0; i < sizeof password && p[i]; ++i) password[i] = p[i];
  }
  qvwire::Message a;
  int code = qvaddr::ask_drawing(qvwire::kDwgAttr, host, dir, group, user, name, a, [&](qvwire::Builder& request) {
    request.num(operation).block(password, sizeof password);
  });
  std::memset(password, 0, sizeof password);
  if (code == DWG_OK && operation == 1) {
    if (!a.is(0, qvwire::kBlock) || a.str(0).size() != 4) return DWG_ERR_SERVER;
    if (record) std::memcpy(record, a.str(0).data(), 4);
    if (record2) std::memcpy(record2, a.str(0).data(), 4);
  }
  return code;
}

int32_t _C_DWG06(QvText host, QvText dir, QvText group, QvText user, QvText old_name,
                 QvText new_name, int32_t mode, void* record) {
  QV_ENTER("_C_DWG06");
  qvwire::Message a;
  return qvaddr::ask_drawing(qvwire::kDwgRename, host, dir, group, user, old_name, a,
                             [&](qvwire::Builder& request) { request.text(new_name).num(mode); });
}

// Makes the directory of a group and user that the registry knows.
int32_t _C_DWG11(QvText host, QvText dir, QvText group, QvText user) {
  QV_ENTER("_C_DWG11");
  qvwire::Message a;
  return qvaddr::ask_drawing(qvwire::kDwgMkdir, host, dir, group, user, "", a);
}

// The first 32-bit word of the record receives the volume's free space in
// bytes (a quota of the volume counted).
int32_t _C_DWG15(QvText host, QvText dir, void* space_out) {
  QV_ENTER("_C_DWG15");
  if (!space_out) return DWG_ERR_PARAM;
  std::string root;
  int code = qvaddr::local_root(host, dir, root);
  if (code != DWG_OK) return code;
  qvwire::Message a;
  code = qvaddr::ask(host, qvwire::Builder::request(qvwire::kDwgSpace).text(host).text(dir).text(root), a);
  if (code != DWG_OK) return code;
  if (!a.is(0, qvwire::kInt)) return DWG_ERR_SERVER;
  int32_t bytes = a.num(0);
  std::memcpy(space_out, &bytes, sizeof bytes);
  return DWG_OK;
}

// Mode 0 compresses the stored drawing, 1 expands it.
int32_t _C_DWG42(QvText host, QvText dir, QvText group, QvText user, QvText name, int32_t mode,
                 int32_t one, int32_t option) {
  QV_ENTER("_C_DWG42");
  qvwire::Message a;
  return qvaddr::ask_drawing(qvwire::kDwgCompress, host, dir, group, user, name, a,
                             [&](qvwire::Builder& request) { request.num(mode).num(one).num(option); });
}

}  // extern "C"
