// The table directory of a drawing file and the table operations on it:
// reading, looking up, the packed state, and the changes that rewrite the
// file.  A change that succeeds must leave a drawing whose directory reads
// back and holds the new table.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "idmsys/dwgformat/drawing_body.h"

namespace {

void check_table(const char* path, int32_t id, const uint8_t* tail, int32_t size) {
  std::vector<uint8_t> got(static_cast<size_t>(size) + 1);
  int32_t stored = 0, count = 0;
  if (dwg_tbl_size(path, id, &stored) != 0 || stored < size) __builtin_trap();
  if (dwg_tbl_read(path, id, stored - size, size, got.data(), &count) != 0 || count != size) __builtin_trap();
  if (size > 0 && std::memcmp(got.data(), tail, static_cast<size_t>(size)) != 0) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = fuzzfile::path("TABLES.DWG");
  const char* path = file.c_str();
  fuzzfile::write(file, data, size);

  int fd = open(path, O_RDONLY);
  if (fd < 0) return 0;
  int32_t total, head, list1, list2, area, present, packed;
  int16_t count = 0;
  DwgTableEntry entries[DWG_TBL_MAX_ENTRIES];
  int code = dwg_dir_read(fd, &total, &head, &list1, &list2, &area, &count, entries);
  dwg_tbl_kinds_fd(fd, &present, &packed);
  close(fd);
  if (code != 0) return 0;

  int32_t id = count > 0 ? entries[size % count].id : 7;
  int32_t stored = 0, got = 0;
  uint8_t buffer[256];
  if (dwg_tbl_size(path, id, &stored) == 0)
    dwg_tbl_read(path, id, stored / 2, static_cast<int32_t>(sizeof buffer), buffer, &got);
  DwgTableInfo info;
  dwg_tbl_info(path, id, &info);

  static const uint8_t news[] = "new table data";
  const int32_t n = static_cast<int32_t>(sizeof news - 1);
  int mode = size % 2;
  if (dwg_tbl_put(path, id, n, news, mode) == 0) check_table(path, id, news, n);
  fuzzfile::write(file, data, size);
  int32_t dir_bytes, table_bytes;
  if (dwg_tbl_remove(path, id, &dir_bytes, &table_bytes) == 0) {
    fd = open(path, O_RDONLY);
    if (dwg_dir_read(fd, &total, &head, &list1, &list2, &area, &count, entries) != 0) __builtin_trap();
    close(fd);
  }
  fuzzfile::write(file, data, size);
  if (dwg_tbl_add(path, static_cast<int16_t>(1 + size % 4), 77777, n, news) == 0) check_table(path, 77777, news, n);
  return 0;
}
