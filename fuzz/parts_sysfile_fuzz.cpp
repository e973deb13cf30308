// The parts system file: each input is the file "QVPARTS4.BIN" of the
// parts system directory, read as the parts start-up reads it and then by
// the record readers.  Whatever the file holds, the readers must answer a
// result code; a record they give back keeps its counts inside its tables.
#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_file.h"
#include "idmsys/idm/volume_table.h"
#include "partsfn/model/sysfile.h"
#include "platform/coredata/coredata.h"

namespace {

// Drive Q maps to the fuzzer's directory; its volume is the parts system
// directory's.
const std::string& system_file() {
  static const std::string file = [] {
    std::string dir = fuzzfile::dir();
    mkdir((dir + "/TARVEX").c_str(), 0700);
    setenv("QVDRIVE_Q", dir.c_str(), 1);
    IDM_idm_vvtbl_vvinit();
    QVFILE.system_drive = static_cast<char>(IDM_idm_vvtbl_vvadd(4, "Q", "QVLOCAL"));
    UNITS.unit_length = 25.4;
    return dir + "/TARVEX/QVPARTS4.BIN";
  }();
  return file;
}

void check(const LibRecord& lib) {
  if (lib.line_count < 0 || lib.line_count > 20) __builtin_trap();
}

void check(const PartsBomRecord& bom) {
  if (bom.column_count < 0 || bom.column_count > kBomColumns || bom.field_count < 0 ||
      bom.field_count > kBomTitles || bom.list_count < 0 || bom.list_count > kBomTitles)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzfile::write(system_file(), data, size);
  PARTSCOM.length_unit = static_cast<int32_t>(size % 6);
  C_parts_readsysf();
  check(PARTSLIB.current);
  int32_t count = 0;
  if (C_parts_gtlibcnt(&count) == 0) {
    LibRecord libs[3];
    int32_t got = 0;
    if (C_parts_gtlibdt(0, 2, &got, libs) == 0)
      for (int32_t i = 0; i < got; ++i) check(libs[i]);
    char group[4], user[6];
    C_parts_gtlibgu("MECH    ", group, user);
  }
  if (C_parts_gtbomcnt(&count) == 0) {
    PartsBomRecord boms[2];
    int32_t got = 0;
    if (C_parts_gtbomdt(1, 2, &got, boms) == 0)
      for (int32_t i = 0; i < got; ++i) check(boms[i]);
  }
  return 0;
}
