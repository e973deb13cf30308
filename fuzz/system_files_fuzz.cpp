// The system files TARVEX4.SYS and QVFILE4.SYS made of the input (its
// first byte says where the first file ends): read into the cache, every
// key of a line asked for with each shaping of its value, the data
// manager's start-up applied to them (volume table, translator module,
// keyword tables), and the re-application of the keyword tables.  Values
// handed out stay terminated within their 256 bytes, lookups end, and the
// volume table holds only named volumes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "fuzz/fuzz_file.h"
#include "idmsys/idm/runtime_config.h"
#include "idmsys/idm/volume_build.h"
#include "idmsys/idm/volume_table.h"
#include "idmsys/sys/system_files.h"

namespace {

std::string g_tarvex;

bool setup() {
  std::string drive = fuzzfile::path("drive_S");
  g_tarvex = drive + "/TARVEX";
  std::filesystem::create_directories(g_tarvex);
  std::filesystem::create_directories(fuzzfile::path("drive_C"));
  setenv("QVDRIVE_S", drive.c_str(), 1);
  setenv("QVDRIVE_C", fuzzfile::path("drive_C").c_str(), 1);
  setenv("QVVOL", "S", 1);
  setenv("QVSTANDALONE", "yes", 1);
  std::string settings = fuzzfile::path("settings.ini");
  fuzzfile::write(settings, nullptr, 0);
  setenv("TARVEX_REGISTRY", settings.c_str(), 1);
  return true;
}

void check_terminated(const char* value, size_t size) {
  if (strnlen(value, size) >= size) __builtin_trap();
}

void check_area(const CfuValueArea area) {
  for (int f = 0; f < CFU_VALUE_FIELDS; ++f) check_terminated(area[f], CFU_VALUE_FIELD_SIZE);
}

void handler(int, CfuValueArea area) { check_area(area); }

// Every key that a line of the text could name, asked for in file n with
// each shaping of its value.
void ask_every_key(int n, const std::string& text) {
  size_t lines = 0;
  for (size_t at = 0; at < text.size() && lines < 64; ++lines) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    at = end + 1;
    std::string key = line.substr(0, std::min(line.find('='), size_t{40}));
    char value[CFU_VALUE_FIELD_SIZE];
    CFU_init_QueryFileData(n, key.c_str(), value);
    check_terminated(value, sizeof value);
    int k = 0;
    while (CFU_init_QueryFileData2(n, key.c_str(), k, value) == 0) {
      check_terminated(value, sizeof value);
      if (++k > 100000) __builtin_trap();  // more values than lines
    }
    for (int shape = 0; shape < 8; ++shape) {
      CfuValueArea area;
      std::memset(area, 'x', sizeof area);
      if (cfu::lookup(n, key.c_str(), 0, shape & 1, shape & 2, shape & 4, area) == 0) check_area(area);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = setup();
  (void)ready;
  if (size == 0) return 0;
  size_t split = 1 + std::min<size_t>(data[0] * 8u, size - 1);
  std::string first(reinterpret_cast<const char*>(data) + 1, split - 1);
  std::string second(reinterpret_cast<const char*>(data) + split, size - split);
  fuzzfile::write(g_tarvex + "/TARVEX4.SYS", reinterpret_cast<const uint8_t*>(first.data()), first.size());
  fuzzfile::write(g_tarvex + "/QVFILE4.SYS", reinterpret_cast<const uint8_t*>(second.data()), second.size());

  CFU_init_Reset();
  cfu::forget_system_volume();
  cfu::forget_volume_build();
  cfu::reset_runtime_config();
  IDM_idm_vvtbl_vvinit();

  IDMINI_idm_initial();
  for (int v = IDM_idm_vvtbl_vvnext(0), seen = 0; v != 0; v = IDM_idm_vvtbl_vvnext(v)) {
    const char* name = IDM_idm_vvtbl_vvname(v, 0);
    if (name == nullptr || ++seen > 256) __builtin_trap();
  }
  CFU_init_ReadFileData(CFU_FILE_TARVEX4);
  CFU_init_ReadFileData(CFU_FILE_QVFILE4);
  ask_every_key(CFU_FILE_TARVEX4, first);
  ask_every_key(CFU_FILE_QVFILE4, second);

  // The keyword tables again, re-applied line by line, and a table of the
  // file's own keys with every shaping flag set.
  CFU_init_ReInitSystemFile(CFU_FILE_QVFILE4, cfu::kKeywordTable + cfu::kFile1Keywords, cfu::kFile2Keywords);
  CFU_init_ReInitSystemFile(CFU_FILE_TARVEX4, cfu::kKeywordTable, cfu::kFile1Keywords);
  CfuKeywordRecord own[2] = {};
  std::strcpy(own[0].name, "QVSERVER");
  std::strcpy(own[1].name, "MASK");
  for (CfuKeywordRecord& r : own) {
    for (int32_t& flag : r.flags) flag = 1;
    r.handler = handler;
    r.defaults_count = 6;
  }
  CFU_init_InitSystemFile(CFU_FILE_QVFILE4, own, 2);
  CFU_init_ReInitSystemFile(CFU_FILE_QVFILE4, own, 2);
  return 0;
}
