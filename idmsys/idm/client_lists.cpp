// Drive and file lists.
#include "idmsys/idm/client_lists.h"

#include <cstring>
#include <string>

#include "common/drive_table.h"
#include "idmsys/idm/idm_error.h"
#include "idmsys/idm/list_append.h"
#include "idmsys/idm/wildcard.h"
#include "idmsys/sys/file_system.h"

namespace {

// The null test comes first, so callers may pass a null buffer and get the invalid-argument code.
bool client_buffer(const IdmMem* buffer) { return buffer && (buffer->type == IDM_REC_SC || buffer->type == IDM_REC_XC); }

int client_list_fail(int code) {
  idm_set_error(code);
  return 0;
}

}  // namespace

extern "C" {

int IDM_idm_drive_list(IdmMem* buffer) {
  idm_clear_error();
  if (!client_buffer(buffer)) return client_list_fail(IDM_INVALID_ARG);
  std::string drives;
  for (char l = 'A'; l <= 'Z'; ++l)
    if (sys::drive_type(l) != sys::kDriveNoRoot) drives.push_back(l);
  // Without a drive the result is 0 while the last error stays cleared, which tells this case from
  // a real failure.
  if (drives.empty()) return 0;
  // Room for all 26 letters is made once, before the first append.
  if (idm::mem_room(buffer, 26) != 0) return client_list_fail(IDM_MEMORY_ALLOCATE_ERROR);
  for (char l : drives) idm::mem_append_text(buffer, idm::kPathAt, idm::kPathWidth, &l, 1);
  return 1;
}

int IDM_idm_file_list(const char* directory, const void* filter, IdmMem* buffer) {
  idm_clear_error();
  if (!client_buffer(buffer) || !directory) return client_list_fail(IDM_INVALID_ARG);
  // The filter's text begins 4 bytes into the caller's block; a null filter takes every name.
  std::string pattern = filter ? static_cast<const char*>(filter) + 4 : "*";
  SysDir* dir = SYS_file_opendir(directory, 0);
  char name[SYS_PATH_SIZE];
  uint32_t step = 100;
  for (;;) {
    // A free slot is made before a name is read. The step grows too: an empty buffer goes to 100,
    // 300, then 600 records.
    if (buffer->used >= buffer->allocated || !buffer->storage) {
      if (!IDM_idm_idmmem_reallocate(buffer, buffer->allocated + step)) {
        SYS_file_closedir(dir);
        return client_list_fail(IDM_MEMORY_ALLOCATE_ERROR);
      }
      step += 100;
    }
    if (SYS_file_readdir(dir, name) != 0) break;
    std::string full = std::string(directory) + "\\" + name;
    size_t length = std::strlen(name);
    // A joined path that does not fit a path field is passed over.
    if (full.size() > idm::kPathWidth || length > idm::kPathWidth) continue;
    int flags[4] = {};
    if (SYS_file_stat(full.c_str(), 0, flags) != 1 || flags[3] != 0) continue;
    // The matcher gets writable copies made afresh for each name, so pattern stays whole for the
    // next one. A result of 0 is a match.
    std::string text = name, wild = pattern;
    if (IDM_idm1_wild_wildcard(text.data(), wild.data()) != 0) continue;
    idm::mem_append_text(buffer, idm::kPathAt, idm::kPathWidth, name, length);
  }
  SYS_file_closedir(dir);
  return 1;
}

}  // extern "C"
