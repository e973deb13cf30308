// The view family (block 20): its sub-commands, the vocabulary of views
// they share (the active view, names, axis and definition records, the
// base view), and the vector kernels of views in space.
//
// A view's axis record is five doubles (origin x and y, the unit direction
// of its x axis, its scale); its definition record twelve (the x, y and z
// axis vectors and the origin, in model space).
#ifndef TARVEX_DRAFTFN_VIEWS_VIEW_ROUTINES_H
#define TARVEX_DRAFTFN_VIEWS_VIEW_ROUTINES_H

#include <cstdint>
#include <vector>

#include "common/elem.h"
#include "draftfn/frame/drafting_calls.h"
#include "platform/coredata/view_blocks.h"

namespace fkce __attribute__((visibility("hidden"))) {

constexpr int32_t kBlock = 20;

// The base view bears this name.
constexpr char kBaseName[3] = "V1";

// Scale limits of a new view, and what replaces a scale outside them.
constexpr double kZero = 1.0e-9;
constexpr double kScaleLow = 1.0e-4;
constexpr double kScaleHigh = 1000.0;
constexpr double kLowScale = 0.0001;
constexpr double kHighScale = 1000.0;
// Line components below this count as zero.
constexpr double kLineTol = 1.0e-9;

// Masks of DLM_attn_attn beyond draftfn_calls'.
constexpr int32_t kMaskPick = 1;
constexpr int32_t kMaskPosition = 2;
constexpr int32_t kMaskKeyin = 4;
constexpr int32_t kMaskBack = 8;
constexpr int32_t kMaskChoose = 0x800000D;  // pick, key-in or back, in any view

// Shared prompts.
constexpr int32_t kMsgScale = 5;
constexpr int32_t kMsgName = 6;
constexpr int32_t kMsgItem = 9;
constexpr int32_t kMsgCreated = 24;
constexpr int32_t kMsgRefused = 30;
constexpr int32_t kMsgNameUsed = 46;
constexpr int32_t kMsgScaleShown = 57;
constexpr int32_t kMsgDegenerate = 62;
constexpr int32_t kMsgCreationKind = 126;
constexpr int32_t kMsgAskY = 10;
constexpr int32_t kMsgX = 18;
constexpr int32_t kMsgY = 19;
constexpr int32_t kMsgZ = 20;
constexpr int32_t kMsgPlacement = 23;
constexpr int32_t kMsgIsBase = 37;  // the base view cannot be changed so

// A prompt with one value.
inline void show(int32_t number, double value) { DLM_msg_pcmsgd(number, 1, &value); }

// One wait for the operator: the attention.
int32_t wait(int32_t mask);

// The latest pick: the element picked (the compound for a member), the
// basic element under the cursor, their type pairs, the position.
struct Pick {
  ElemPtr element{}, under{};
  int32_t type[2] = {0, 0}, under_type[2] = {0, 0};
  double at[2] = {0.0, 0.0};
};
Pick read_pick();
// Shows a prompt and waits with the mask, clearing line 2; a pick is read
// into *pick.  The attention.
int32_t ask_pick(int32_t message, int32_t mask, Pick* pick);

// The active view, its axis record and definition record.
struct ViewRecords {
  ElemPtr view{};
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  double space[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
};
bool active_view(ViewRecords* out);  // false when the model has no active view
void view_records(const ElemPtr& element, ViewRecords* out);  // of the view that holds the element
ElemPtr view_of(const ElemPtr& element);
ElemPtr base_view();

// The creation test (129, 1) with its warning: 0 when it does not hold or
// the operator goes on, else the attention that stops (5 or 6).
int32_t creation_warning(int32_t mask);

// Tells the dialog manager's instance display what changed.
void report_change();

// The display-window record and its refresh bracket around a change.
struct WindowRecord {
  int32_t words[4] = {0, 0, 0, 0};
  bool refresh() const { return words[1] != 0; }
};
WindowRecord window_record();
void window_bracket(const WindowRecord& w, int32_t flag);

// The scale prompt: 0 and the scale, or the attention that stopped it.
// `absolute` takes a keyed value's absolute value first.
int32_t ask_scale(double shown, bool absolute, double* scale);
// The name prompt: 0 and the upper-cased two-character name (a third byte
// 0), or the attention that stopped it.  `into` receives the lookup.
int32_t ask_name(char* name, ElemPtr* into);
// The name rules of a keyed text; false when it is no name.
bool name_of_text(const char* text, int32_t length, char* name);

// Model-space vectors.
struct Vec3 {
  double x = 0.0, y = 0.0, z = 0.0;
};
inline Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
inline Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
inline Vec3 operator*(double k, Vec3 a) { return {k * a.x, k * a.y, k * a.z}; }
inline double dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
inline Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }
double length(Vec3 a);

// The kernels: 0, or 1 when there is no answer (tolerance: UNITS'
// distance tolerance).
int32_t lnxln(Vec3 a, Vec3 u, Vec3 b, Vec3 v, Vec3* point);
int32_t lnxpl(Vec3 a, Vec3 u, Vec3 b, Vec3 n, Vec3* point);
int32_t frame(Vec3 p, Vec3 q, Vec3 r, double* definition);

// The three-dimensional point inputs and the edge depth.
struct PointInput {
  int32_t refuse_single = 0;  // one keyed value ends with status 3
  int32_t depth_given = 0;    // the depth is not asked
};
int32_t pt3d(const PointInput& control, int32_t attention, double* depth, ElemPtr* point_element, double* model,
             double* active);
int32_t pt3dq(int32_t refuse_single, int32_t attention, double* depth, double* model, double* view_point);
int32_t depth(const ElemPtr& edge, double given, double* out);
int32_t edgeends(const ElemPtr& edge, double at_depth, double* first, double* second, double* first_dir,
                 double* second_dir);

// The sub-commands; each leaves the attention that ended it in *attention.
void defmenu(int32_t* attention);
void defline(int32_t* attention);
void defedge(int32_t* attention);
void defiso(int32_t* attention);
void select(int32_t mode, int32_t* attention);
void orient(int32_t* flag);
void move(int32_t* attention);
void scale(int32_t* attention);
void rebase(int32_t* attention);
void project_points(int32_t* attention);
void project_elements(int32_t* attention);
// A keyed view name read (at most 512 characters, one character padded with
// a blank, upper case) and looked up, in overlay mode only in a searchable
// overlay that holds the current instance: 0 and the view, or 1 after
// message 114.
int32_t view_by_name(char* name, ElemPtr* view);
void remove(int32_t* attention);
// Erases a view with everything it holds: 0, or 1 when an erase failed.
int32_t delall(const ElemPtr& view);
// The compound pass of delall goes on from the element after each one it
// erased; with this set it starts its walk again after each, as it once
// did (the benchmark compares the two).  When the order is given, every
// element erased is added to it in turn.
extern bool g_delall_restart;
extern std::vector<ElemPtr>* g_erase_order;

// Carrying points of a source view into the active view.  The source
// view's axis and definition records and its plane (a, b, c, d): a point
// (x, y) of the source view lies at depth z = (d - a x - b y) / c.  With
// the perspective flag, the active view's perspective record (sixteen
// doubles: 13 to 15 scale a point's model x, y and z, 16 is the eye
// distance along the view's z axis) gives a central projection.
struct Projection {
  double source_axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  double source_space[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  double source_plane[4] = {0.0, 0.0, 1.0, 0.0};
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  double space[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0};
  bool perspective = false;
  double record[16] = {};
};
// One point through a perspective record: 0, or 1 (out unchanged) for a
// point on the eye plane.  in and out may be the same two doubles.
int32_t perspt(const double* record, const Projection& p, const double* in, double* out);
// The point transfer: the perspective one with the flag, else the model
// database's view-to-view transfer.  0, or 1 when it fails.
int32_t transfer(const Projection& p, const double* in, double* out);
// The fields of a text that a projection changes, in place: the sizes
// across the writing direction (bytes 0 and 48), along it (28 and 40), the
// origin, and the baseline and slant angles (tenths of a degree in the low
// 16 bits of their slots).
struct TextFields {
  double* across;
  double* across2;
  double* along;
  double* along2;
  double* origin;
  int32_t* baseline;
  int32_t* slant;
};
// 0, or 1 when the image collapses or a point fails; then nothing changed.
int32_t prjtext(const Projection& p, TextFields* t);
// An ellipse record (centre, axes g and h, two angles) whose one axis has
// collapsed gets it rebuilt square to the other, 1e-05 of its length.
void repair_ellipse(double* record);
// A circle's image in the active view: its ellipse record (repaired), its
// turning sense (-1 when the image is mirrored) and whether both axes are
// equal (then a circle of that radius).  0, or 1 when a point fails.
struct CircleImage {
  double centre[2] = {0.0, 0.0};
  double record[8] = {};
  double radius = 0.0;
  int32_t turn = 1;
  bool circle = false;
};
int32_t circle_image(const Projection& p, const double* centre, double radius, CircleImage* out);
// A curve sampled into carried points and tangents (at most 200; message
// 16 above) and stored as a new fitted curve in the given view, the source
// erased with `erase`.  0 stored, 1 nothing stored, 100 the store failed.
int32_t prjcurve(const Projection& p, bool erase, const ElemPtr& source, const ElemPtr& view, ElemPtr* made);
// An ellipse's curve data rebuilt from its ellipse record, its range set
// again from its old end points (a closed one keeps the full range); a
// failed query leaves it as it was.
void ellnorm(const ElemPtr& ellipse);
// The boundary clip: a line record (unit normal a, b, offset c, range t1,
// t2; the point at t is c (a, b) + t (b, -a)) cut to the strip between two
// boundary lines (same form), the strip being the side of each that holds
// the middle point w.  0, or 1 (the record unchanged) when w lies on a
// boundary or nothing of the line is left.
int32_t clip(const double* w, const double* c1, const double* c2, double* line);
// The projection of a point of a source view (data: its sheet x and y; a
// circle, with the circle flag, by its centre) into the active view (axis,
// space): the line of every depth of that point, along the source view's
// direction of view as the active view sees it, a line record reaching
// 1000 sheet units either side of the point at depth 0.  0, or 1 when the
// source's direction of view is seen end-on.
int32_t project(int32_t circle, const double* axis, const double* space, const double* source_space,
                const double* source_axis, const double* data, const double* pick, double* line);

// The preset direction window: 0 when it ran, the attention it ended on
// and the code chosen.
int32_t preset_window(int32_t code, int32_t* attention, int32_t* chosen);
// The definition record of a preset (b, d, f each 1 or 2).
void preset_definition(int32_t b, int32_t d, int32_t f, const double* origin, double* definition);

}  // namespace fkce

#endif
