// coreutil: the edits of the part structure that the parts module makes
// besides those of coreutil.h: the links between a part element and its
// part header, the set an element lies in, the placement count of a
// detail, user symbols, the preparation of a boundary element's erase and
// the style-inheritance switches of a member move.  C_mgrpl_trelem with
// code 31 on a part element copies the part whole, between two axis
// frames, under the current storing element (part_copies.h).
#ifndef TARVEX_PLATFORM_COREUTIL_PART_EDITS_H
#define TARVEX_PLATFORM_COREUTIL_PART_EDITS_H

#include <cstdint>

#include "common/elem.h"

extern "C" {

// A part element's header link (its data word 11) and a part header's
// part-element link (its data word 30); part of the running step.  0, or 1
// when the first element is not a part element (2003) or part header
// (3410) of the instance.
int32_t C_merpl_chgpahdr(const ElemPtr* part_element, const ElemPtr* header);
int32_t C_merpl_chgpaptr(const ElemPtr* header, const ElemPtr* part_element);
// The first set the element lies in: 0 and the set, or 1 and 0/0 when it
// lies in none.
int32_t C_mgqry_getstptr(const ElemPtr* element, ElemPtr* set);
// Takes the element out of its container's member chain, for code that
// then releases its storage by hand.  0, or 1 for no element.
int32_t C_mgrpl_unchain(const ElemPtr* element);
// The state of the sub-temporary group: 1 when it holds elements (usable),
// 0 when it is empty.
int32_t C_group_sbchktmp(void);
// The number of placements of a detail (3007): 0 for a new detail and for
// any other element.  The change is part of the running step; 1 for no
// detail.
int32_t C_meqry_getdtcnt(const ElemPtr* detail);
// The second show flag of a part element (the second display mark).
int32_t C_mgqry_getpshob(const ElemPtr* part);
int32_t C_merpl_chgdtcnt(const ElemPtr* detail, int32_t count);
// A part header's contour data moved from one point to another with the
// header's elements.  0, also for a part without contours; 1 for no part
// header or contour data that does not hold what it counts.
int32_t C_merpl_telemcnt(const ElemPtr* header, const double* from, const double* to);
// User symbols are named sets (C_merpl_putnam): erases every set of the
// current instance named by the 20 characters (blank-padded), with its
// members that no other set holds.  0, or 1 when there is none.
int32_t C_meers_delusm(const char* name);
// Prepares the erase of a boundary element (2110): its members are let go
// so that the erase takes the boundary alone.  0, or 1 for another element.
int32_t C_meoper_dcptbl(const ElemPtr* element);
// The five style-inheritance switches of the style calls (1 on), saved,
// set and put back around a member move.  This stand-in's moves keep an
// element's styles whatever they say.
constexpr int32_t kInheritSwitches = 5;
int32_t C_styl2_gtinhert(int32_t* switches);
int32_t C_styl2_stinhert(const int32_t* switches);
// Symbols initialised again after a model was restored: SYDTA names the
// current instance's symbol table (model header 3004, four words a
// symbol) and its count, cut to the SYDTA limit when one is set (0/0 and 0
// without a table).  0.
int32_t C_init1_intsym(int32_t mode);
// Mode 2: the element whose model the display exposes around a change of
// part mode, the current view or detail of the current instance: 0 and
// the element, or 1 and 0/0 when there is none or for another mode.
int32_t C_meqry_grdptr(int32_t mode, ElemPtr* element);
// The model checks made while a drawing is loaded: 0 switches them off, 1
// on (on at start); answers the setting before.  This stand-in's loads
// make no checks beyond the drawing format's, whatever the setting.
int32_t C_mgqry_mdlchkgd(int32_t on);

}  // extern "C"

#endif
