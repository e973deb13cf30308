// The display texts of the parts settings and two option switches of the
// CAD system.
#include <cstring>

#include "idmsys/idm/volume_table.h"
#include "partsfn/display/messages.h"
#include "partsfn/model/global_values.h"
#include "platform/coredata/coredata.h"

extern "C" {

void C_parts_gtdspmsg(int32_t kind, char* buffer) {
  std::memset(buffer, 0, kPartsTextBytes);
  switch (kind) {
    case 1:
    case 17: {
      // A volume id (global value 1) or the workstation drive (17), shown
      // by the name of its entry in the volume table, at most 4 characters.
      unsigned char volume = 0;
      C_parts_paglval(PARTS_GV_GET, kind, &volume);
      const char* name = IDM_idm_vvtbl_vvname(volume, 0);
      if (name) std::memcpy(buffer, name, strnlen(name, 4));
      break;
    }
    case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9: case 18: case 19:
      // Each global value fills at most its own width, all below the buffer.
      C_parts_paglval(PARTS_GV_GET, kind, buffer);
      break;
    default: break;
  }
}

int32_t C_parts_gtvarflg(int32_t kind) {
  if (kind == 1) return (WILDEX.options & 2) != 0 ? 1 : 0;
  if (kind == 2) return IOBF2.io_options != 0 ? 1 : 0;
  return 0;
}

}  // extern "C"
