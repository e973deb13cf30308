// Archive bytes read by the listing (without and with every filter) and by
// the index of a restore: every entry read stays within the file, the
// reading never goes backwards, listed texts stay terminated in their
// fields, and the index's offsets and sizes lie within the file.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "idmsys/idm/ruzuzo.h"
#include "idmsys/sys/line_file.h"

namespace {

// Written once, by the initializer, and read by each run. The process id in the name keeps fuzz
// processes that run side by side from overwriting each other's archive.
char g_ruzuzo_path[64];

// Reads the storage as IdmModelX records, so it may be given only a list made for IDM_REC_X.
// strnlen stops at the field's end, so a text without a terminator shows up as too long instead of
// being read past.
void ruzuzo_check_listed(const IdmMem& m, size_t size) {
  const auto* r = static_cast<const IdmModelX*>(m.storage);
  for (uint32_t i = 0; i < m.used; ++i) {
    if (strnlen(r[i].s.name, sizeof r[i].s.name) > 20) __builtin_trap();
    if (strnlen(r[i].x.text, sizeof r[i].x.text) > 57) __builtin_trap();
    if (strnlen(r[i].x.uuserid, sizeof r[i].x.uuserid) > 8) __builtin_trap();
    if (strnlen(r[i].x.cuserid, sizeof r[i].x.cuserid) > 8) __builtin_trap();
    if (r[i].x.dwgsize < 0 || static_cast<size_t>(r[i].x.dwgsize) > size) __builtin_trap();
    // Strictly greater: an entry listed twice from the same offset traps just like a step
    // backwards.
    if (i > 0 && r[i].s.apldata1 <= r[i - 1].s.apldata1) __builtin_trap();
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  std::snprintf(g_ruzuzo_path, sizeof g_ruzuzo_path, "/tmp/ruzuzo_fuzz_%ld.arc", static_cast<long>(getpid()));
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* f = std::fopen(g_ruzuzo_path, "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  int archive = SYS_file_open(g_ruzuzo_path, "rb", 0);
  if (archive == 0) return 0;
  IdmSearchCriteria all{};
  all.options = 4 | 1 | 64 | 2 | 8 | 16 | 32;
  all.kind_mask = 31;
  all.flag_mask = 7;
  std::strcpy(all.name, "*");
  std::strcpy(all.text, "A");
  std::strcpy(all.user_id, "USER01");
  all.to.date = 9999999;
  // Four listings: each record type once without criteria and once with them. The IDM_REC_S lists
  // are only run, since the check below needs the larger record.
  for (int type : {IDM_REC_X, IDM_REC_S}) {
    for (IdmSearchCriteria* c : {static_cast<IdmSearchCriteria*>(nullptr), &all}) {
      IdmMem m{};
      IDM_idm_idmmem_init(&m, type);
      IDM_idm_idmmem_allocate(&m, 1);
      IdmMemArray* cursor = IDM_idm_memarray_open(&m);
      idm::ruzuzo_list(archive, c, cursor);
      IDM_idm_memarray_close(cursor);
      if (type == IDM_REC_X) ruzuzo_check_listed(m, size);
      IDM_idm_idmmem_free(&m);
    }
  }
  IdmMem index{};
  IDM_idm_idmmem_init(&index, IDM_REC_X);
  IDM_idm_idmmem_allocate(&index, 1);
  bool cut = false;
  idm::ruzuzo_index(archive, &index, &cut);
  const auto* r = static_cast<const IdmModelX*>(index.storage);
  uint64_t next = 0;
  for (uint32_t i = 0; i < index.used; ++i) {
    // Index entries must join without a gap from offset 0. With a dwgsize of 100 in the first
    // entry, the second must start at IDM_RUZUZO_HEADER + 100.
    if (r[i].s.apldata1 != next) __builtin_trap();
    next += IDM_RUZUZO_HEADER + static_cast<uint64_t>(r[i].x.dwgsize);
    if (next > size || (r[i].x.dwgtype != 7 && r[i].x.dwgtype != 8)) __builtin_trap();
  }
  IDM_idm_idmmem_free(&index);
  SYS_file_close(archive);
  return 0;
}
