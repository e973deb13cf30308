// The polyline command (item 7 of the line family): its state block
// FKLCCM, the grid and snapping rules and the routines its methods share.
//
// A polyline (type 21) holds n, the point count as a double, then the n
// points: point i (from 1) is the pair at data index 2i - 1, and the data
// holds 2n + 1 doubles.  The command keeps a polyline at 400 points or
// fewer.  An end mark is a temporary 2002 element of sub-type 5 with the
// doubles (x, y, 0, 0, 2 pi), shown highlighted at a vertex.
#ifndef TARVEX_DRAFTFN_POLYLINES_POLYLINE_ROUTINES_H
#define TARVEX_DRAFTFN_POLYLINES_POLYLINE_ROUTINES_H

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"

namespace fklc_pl __attribute__((visibility("hidden"))) {

constexpr int32_t kMaxPoints = 400;
constexpr int32_t kMenu = 8;
constexpr int32_t kGroupMethod = 1, kGroupDisplay = 2, kGroupSnap = 3;
constexpr uint8_t kSnapGrid = 1, kSnapFree = 2;
constexpr uint8_t kShowBright = 1, kShowNormal = 2;
constexpr int32_t kMarkType = 2002, kMarkSubtype = 5;
constexpr int32_t kFull = 100;  // store status of a full model
constexpr int32_t kRunning = 201;  // FKCMDW byte 102 while the command runs

// The grid prompt's results.
constexpr int32_t kGridPoint = 10, kGridPosition = 20, kGridPolyline = 30, kGridMenu = 80, kGridEnd = 90;

// The pitch minimum: a keyed pitch must lie above it.
constexpr double kPitchMin = 0.0;

inline ElemPtr none() { return ElemPtr{0, 0}; }
inline bool exists(const ElemPtr& e) { return e.elem != 0; }
// The element of word w in the current model.
inline ElemPtr of_word(int32_t w) { return ElemPtr{MD.current_instance, w}; }

// Drops the hidden-line information of an element whose data changed
// (C_parts_rmvhdinf of partsfn, which links draftfn: found in the program
// at the time of the call; without partsfn there is none to drop).
inline void rmvhdinf(const ElemPtr* e) {
  auto fn = reinterpret_cast<void (*)(const ElemPtr*)>(dlsym(RTLD_DEFAULT, "C_parts_rmvhdinf"));
  if (fn) fn(e);
}

// The normal look, drawn again where the element was taken off the
// display (C_disp_bright mode 1).
void normal(const ElemPtr* e);

// A polyline's point count (0 for no polyline).
int32_t count(const ElemPtr& p);
// Point i (from 1).
void point(const ElemPtr& p, int32_t i, double* xy);

}  // namespace fklc_pl

// --- The command's shared routines ----------------------------------------
// The common exit: the display put back, traversal restored, FKCMDW 0.
DRAFTFN_INTERNAL void fklc_plend(void);
// A menu pick during a method: 0 handled, 1 the snap option was switched
// on while no grid is ready, 2 leave the method.
DRAFTFN_INTERNAL int32_t fklc_plmenu(void);
// Applies the display option to the polylines of the view.
DRAFTFN_INTERNAL void fklc_plshow(void);
// The grid prompt of methods 1 to 3: 0, 10 (a point element picked), 20
// (a position given), 30 (a polyline picked), 80 (menu pick), 90 (end).
DRAFTFN_INTERNAL int32_t fklc_plgrid(void);
// Snaps a model point to the grid (snap option 1 only); mode 1 takes the
// subdivided lattice.
DRAFTFN_INTERNAL void fklc_plsnap(int32_t mode, double* p);
// Moves a point by a keyed displacement d (view units): whole grid steps
// and a snap with the snap option 1.
DRAFTFN_INTERNAL void fklc_plmove(int32_t mode, double* p, const double* d);

// Normal look: highlight mode 2 where the view marks by highlight and
// polylines are shown highlighted, else mode 1.
DRAFTFN_INTERNAL void fklc_plnorm(const ElemPtr* e);
// The same, drawing the element instead of mode 1.
DRAFTFN_INTERNAL void fklc_plredraw(const ElemPtr* e);
// Each (current model, word) of the table to its normal look; words and
// count cleared.
DRAFTFN_INTERNAL void fklc_unhilit(int32_t* words, int32_t* n);
// Pairs (word, second): each element to its normal look, its second word
// cleared; count 0.
DRAFTFN_INTERNAL void fklc_unmark(int32_t* pairs, int32_t* n);
// Pairs (word, side): each element to its normal look; count 0.
DRAFTFN_INTERNAL void fklc_unhilit2(const int32_t* pairs, int32_t* n);
// Erases the marks (off the display, then from the model).
DRAFTFN_INTERNAL void fklc_mkdel(const ElemPtr* marks, int32_t n);
DRAFTFN_INTERNAL void fklc_mkdel2(ElemPtr* a, ElemPtr* b);
// Unlinks an element before it is erased.
DRAFTFN_INTERNAL void fklc_detach(const ElemPtr* e);
// The display attributes of from given to to, and to attached to the
// parameter sets among the first 255 sets that hold from.
DRAFTFN_INTERNAL void fklc_cpyattr(const ElemPtr* from, const ElemPtr* to);
DRAFTFN_INTERNAL double fklc_sqdist(const double* p, const double* q);
DRAFTFN_INTERNAL double fklc_sqdist2(const double* p, const double* q);
// 1 when p and q differ by more than the distance tolerance in x or y.
DRAFTFN_INTERNAL int32_t fklc_ptdiff(const double* p, const double* q);
// The vertex (from 1) of the polyline at the mark's point: 0, 1 none.
DRAFTFN_INTERNAL int32_t fklc_vtxfind(const ElemPtr* mark, const ElemPtr* polyline, int32_t* index);
// Reverses the order of the polyline's points in place.
DRAFTFN_INTERNAL void fklc_plrev(const ElemPtr* p);

// --- Point-list edits --------------------------------------------------------
// Mode 1 appends count doubles (count / 2 points): status 1 and nothing
// changed beyond 400 points; mode 2 replaces the last count doubles.
DRAFTFN_INTERNAL void fklc_ptsgrow(int32_t mode, const ElemPtr* p, const double* points, int32_t count,
                                   int32_t* status);
// Appends the points of q to p: status 0, 1 too long (nothing changed),
// 100 the model is full.
DRAFTFN_INTERNAL void fklc_ptsjoin(const ElemPtr* p, const ElemPtr* q, int32_t* status);

// --- Joins ---------------------------------------------------------------------
// Joins b to a at their nearest ends: 0 joined (b erased; also when a is
// b), 1 the model is full, 2 (mode 1) the ends do not touch, 3 a or b no
// polyline, 10 too long.  Mode 10 only answers the size question; mode 1
// joins touching ends only, mode 2 the nearest ends whatever their gap.
DRAFTFN_INTERNAL int32_t fklc_plmerge(int32_t mode, ElemPtr* a, ElemPtr* b);
// Stores, draws and highlights the end marks of p: 0, 1 the model is full.
DRAFTFN_INTERNAL int32_t fklc_endmarks(const ElemPtr* p, ElemPtr* m1, ElemPtr* m2);

// --- Polylines into lines and lines into polylines ----------------------------
// Waits for the next pick: 1 after a pick, 80 menu pick, 90 end.
DRAFTFN_INTERNAL int32_t fklc_plwait(ElemPtr* q);
// Every segment of p made a line (listed): 0, 70 the model is full.
DRAFTFN_INTERNAL int32_t fklc_pllines(const ElemPtr* p, std::vector<ElemPtr>* lines);
// p split around segment i into p (points 1 to i) and b: 0, 70.
DRAFTFN_INTERNAL int32_t fklc_plcut2(ElemPtr* p, int32_t i, ElemPtr* b);
// The segment of p at the pick made the line n: 1 (a pick waits), 70, 80,
// 90, 0 (no segment there).
DRAFTFN_INTERNAL int32_t fklc_plcut(ElemPtr* p, const double* pick, ElemPtr* n);
// The far end of a chain line into point slot index of r; the line erased.
DRAFTFN_INTERNAL void fklc_plbend(int32_t mode, const int32_t* pair, int32_t index, const ElemPtr* r);
// A line picked at a branch: 0, 10 (collect again), 1, 70, 80, 90.
DRAFTFN_INTERNAL int32_t fklc_pladdln(ElemPtr* q, const int32_t* flags, bool* grown);
// A picked line made the polyline q and extended: 1, 70, 80, 90.
DRAFTFN_INTERNAL int32_t fklc_plfromln(ElemPtr* line, ElemPtr* q);

// --- Methods ---------------------------------------------------------------
// Each: 0 after a menu pick (the command reads it), 1 at the end.
DRAFTFN_INTERNAL int32_t fklc_pldraw(int32_t* attention);
DRAFTFN_INTERNAL int32_t fklc_plshift(int32_t* attention);
DRAFTFN_INTERNAL int32_t fklc_plsplit(int32_t* attention);
DRAFTFN_INTERNAL int32_t fklc_pljoin(int32_t* attention);

#endif
