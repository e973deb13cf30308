// The mode words and levels, all kept in the shared parts blocks.
#include "partsfn/model/mode_words.h"

#include "platform/coredata/coredata.h"
#include "platform/ssrlib/ssrlib.h"

// One get and set pair on a word of PARTSC1.
#define PARTS_MODE_WORD(type, get, set, field) \
  type get() { return PARTSC1.field; }         \
  type set(type value) {                       \
    PARTSC1.field = value;                     \
    return value;                              \
  }

extern "C" {

// Each of these lines defines two functions, the get named first and the set named second, so a
// search for either name ends here and not at a written-out body. The first argument must suit the
// type of the field: the words that hold an address use void*, the others int32_t. The words live
// in the shared block, so a set is seen by every later get, whoever calls it.
PARTS_MODE_WORD(int32_t, C_parts_gtinitfl, C_parts_stinitfl, initialised)
PARTS_MODE_WORD(int32_t, C_parts_gtshared, C_parts_stshared, shared)
PARTS_MODE_WORD(int32_t, C_parts_gtpartsm, C_parts_stpartsm, part_mode)
PARTS_MODE_WORD(int32_t, C_parts_gtcopypa, C_parts_stcopypa, copy_part)
PARTS_MODE_WORD(int32_t, C_parts_gtmodelm, C_parts_stmodelm, model_mode)
PARTS_MODE_WORD(int32_t, C_parts_gtshrdpa, C_parts_stshrdpa, shared_display)
PARTS_MODE_WORD(int32_t, C_parts_gtinitrp, C_parts_stinitrp, reference_rebuild)
PARTS_MODE_WORD(int32_t, C_parts_gtgrptrn, C_parts_stgrptrn, group_transfer)
PARTS_MODE_WORD(int32_t, C_parts_gtpckelm, C_parts_stpckelm, element_pick)
PARTS_MODE_WORD(int32_t, C_parts_gtcontpk, C_parts_stcontpk, contour_pick)
PARTS_MODE_WORD(int32_t, C_parts_gtcontsh, C_parts_stcontsh, contour_show)
PARTS_MODE_WORD(int32_t, C_parts_gtwinrec, C_parts_stwinrec, popup_record)
PARTS_MODE_WORD(int32_t, C_parts_gttoppar, C_parts_sttoppar, top_part)
PARTS_MODE_WORD(int32_t, C_parts_gttranfl, C_parts_sttranfl, transfer_flag)
PARTS_MODE_WORD(int32_t, C_parts_gtmovepa, C_parts_stmovepa, move_part)
PARTS_MODE_WORD(int32_t, C_parts_gtctrfpa, C_parts_stctrfpa, create_reference)
PARTS_MODE_WORD(void*, C_parts_gtpckset, C_parts_stpckset, pick_set)
PARTS_MODE_WORD(int32_t, C_parts_gtimpmod, C_parts_stimpmod, import_mode)
PARTS_MODE_WORD(int32_t, C_parts_gtsetnam, C_parts_stsetnam, set_name)
PARTS_MODE_WORD(void*, C_parts_gtinitsy, C_parts_stinitsy, system_init)
PARTS_MODE_WORD(int32_t, C_parts_gtelctsh, C_parts_stelctsh, show_all_contours)
PARTS_MODE_WORD(int32_t, C_parts_gtinitcl, C_parts_stinitcl, initial_colour)
PARTS_MODE_WORD(void*, C_parts_gteditpa, C_parts_steditpa, edited_part)
PARTS_MODE_WORD(int32_t, C_parts_gtimppa, C_parts_stimppa, imported_part)

int32_t C_parts_gtmodbat() { return PARTSC3.batch; }
// Written out by hand because the macro reaches PARTSC1 only, and this word is in PARTSC3.
int32_t C_parts_stmodbat(int32_t value) {
  PARTSC3.batch = value;
  return value;
}

int32_t C_parts_gtpartcl() { return SSR_qcnt_PartsColor(); }
// The value returned is whatever the display's set call gives back, not the argument itself as
// with the macro's sets.
int32_t C_parts_stpartcl(int32_t value) { return SSR_scnt_PartsColor(value); }

// The two levels and the system flags below have a get but no set here; this code only reads them
// from their blocks.
int32_t C_parts_gtdbgmlv() { return PARTSCOM.debug_level; }
int32_t C_parts_gttstmlv() { return PARTSCOM.test_level; }

int32_t C_parts_gtsysflg() { return PARTSSYS.flags; }

}  // extern "C"

#undef PARTS_MODE_WORD
