// The shared data blocks by name.
#include "platform/coredata/block_lookup.h"

#include <cstring>

#include "platform/coredata/analysis_blocks.h"
#include "platform/coredata/construction_blocks.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/editing_blocks.h"
#include "platform/coredata/flow_text_blocks.h"
#include "platform/coredata/offset_blocks.h"
#include "platform/coredata/text_blocks.h"
#include "platform/coredata/view_blocks.h"

namespace coredata {
namespace {

// Each row points at the live global itself, so a view made from it shows later changes to the
// block and is not a snapshot.
struct NamedBlock {
  const char* name;
  const void* address;
  // Size of the block record alone, padding included: UNITS, eight doubles, gives 64. For GPLIST
  // it covers the page pointer and counts, not the pages pointed to.
  size_t size;
};

// Taking text, address and size from one argument keeps them from disagreeing: CD_BLOCK(UNITS)
// becomes {"UNITS", &UNITS, sizeof UNITS}.
#define CD_BLOCK(B) {#B, &B, sizeof B}
// A block can be found only if it has a row here, so a new one must be added by hand. The storage
// views MD4D, MD2D, MD4H and MD2H have none.
const NamedBlock kNamedBlocks[] = {
    CD_BLOCK(MD),
    CD_BLOCK(FKCECM),
    CD_BLOCK(FKCEC2),
    CD_BLOCK(MODEL),
    CD_BLOCK(GPLIST),
    CD_BLOCK(GPCOM2),
    CD_BLOCK(AVWDTL),
    CD_BLOCK(DTLCHK),
    CD_BLOCK(SYDTA),
    CD_BLOCK(UNITS),
    CD_BLOCK(KANJI),
    CD_BLOCK(UTLTY),
    CD_BLOCK(MODAL),
    CD_BLOCK(COLR),
    CD_BLOCK(QVFILE),
    CD_BLOCK(DRVCM),
    CD_BLOCK(IUEQV),
    CD_BLOCK(WILDEX),
    CD_BLOCK(IOBF2),
    CD_BLOCK(SMTRN),
    CD_BLOCK(SETAT),
    CD_BLOCK(V2V3MD),
    CD_BLOCK(QVPF2),
    CD_BLOCK(QVPF3),
    CD_BLOCK(MDLCTL),
    CD_BLOCK(EXCOL),
    CD_BLOCK(BFTEL),
    CD_BLOCK(RCSSR),
    CD_BLOCK(DTCOM),
    CD_BLOCK(BOUND),
    CD_BLOCK(FKOVY2),
    CD_BLOCK(OVLY),
    CD_BLOCK(PDTOLER),
    CD_BLOCK(PDAUTO),
    CD_BLOCK(PDFILE),
    CD_BLOCK(DMSPC),
    CD_BLOCK(DMDTA),
    CD_BLOCK(DMCM2),
    CD_BLOCK(GPCOM),
    CD_BLOCK(PARTSCOM),
    CD_BLOCK(PARTSC1),
    CD_BLOCK(PARTSC2),
    CD_BLOCK(PARTSC3),
    CD_BLOCK(PARTSLIB),
    CD_BLOCK(PARTSSYS),
    CD_BLOCK(PMNC),
    CD_BLOCK(TABLE),
    CD_BLOCK(HIDDEN),
    CD_BLOCK(FKDIRV),
    CD_BLOCK(FKMODE),
    CD_BLOCK(FKSWCH),
    CD_BLOCK(FKDISP),
    CD_BLOCK(FKACTV),
    CD_BLOCK(FKWORK),
    CD_BLOCK(FKCMDW),
    CD_BLOCK(FKPATH),
    CD_BLOCK(FKTXSZ),
    CD_BLOCK(FKTXCM),
    CD_BLOCK(FKTXC2),
    CD_BLOCK(FKTXST),
    CD_BLOCK(FKCMC2),
    CD_BLOCK(FKCMLK),
    CD_BLOCK(FKCMCM),
    CD_BLOCK(FKAPCM),
    CD_BLOCK(FKLCMN),
    CD_BLOCK(FKLCCM),
    CD_BLOCK(FKCICM),
    CD_BLOCK(FKANCM),
    CD_BLOCK(FKCVCM),
    CD_BLOCK(FKCVC2),
    CD_BLOCK(FKEDCM),
    CD_BLOCK(FKEDOP),
    CD_BLOCK(FKEDNS),
    CD_BLOCK(FKANNM),
    CD_BLOCK(FKANPF),
    CD_BLOCK(FKCIC2),
    CD_BLOCK(FKCNC2),
    CD_BLOCK(FKCNCM),
    CD_BLOCK(FKDFS2),
    CD_BLOCK(FKDFST),
    CD_BLOCK(FKDMCM),
    CD_BLOCK(FKOPTS),
    CD_BLOCK(FKOSC2),
    CD_BLOCK(FKOSCM),
    CD_BLOCK(FKOSMN),
    CD_BLOCK(FKTXCT),
    CD_BLOCK(FKTXDF),
    CD_BLOCK(FKTXEN),
    CD_BLOCK(FKTXL1),
    CD_BLOCK(FKTXL2),
    CD_BLOCK(FKTXL3),
    CD_BLOCK(FKTXL4),
    CD_BLOCK(FKTXL5),
    CD_BLOCK(FKTXLS),
    CD_BLOCK(FKTXP3),
    CD_BLOCK(FKTXPS),
    CD_BLOCK(FKTXRQ),
    CD_BLOCK(FKTXSV),
    CD_BLOCK(FKTXW1),
};
#undef CD_BLOCK

}  // namespace

// Scans the table from the top for an exact, case-sensitive match, so "units" does not find UNITS.
// On a hit the view is written through unchecked, so it must not be null.
bool find_block(const char* name, BlockView* view) {
  for (const NamedBlock& b : kNamedBlocks) {
    // The null test keeps strcmp from being given a null name; such a name matches no row.
    if (name && std::strcmp(name, b.name) == 0) {
      *view = BlockView{b.address, b.size};
      return true;
    }
  }
  // The view is left as the caller passed it, so a freshly constructed one still has a null
  // address and size 0.
  return false;
}

}  // namespace coredata
