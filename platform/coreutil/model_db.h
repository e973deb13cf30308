// Inner structures of the model database stand-in (not exported).
//
// Storage follows the layout that the system edits directly: per instance a
// header area and a data area of 32-bit words, 1-based (element [0] unused).
// An element pointer is the position of its 12-word header; its data block
// and its application-data block start at the indexes kept in header words
// 3 and 4: [length in words including these two, owner pointer, words ...].
// What the system never touches directly (set membership, views, work and
// marker words, serial numbers) lives in side tables of the instance.
#ifndef TARVEX_PLATFORM_COREUTIL_MODEL_DB_H
#define TARVEX_PLATFORM_COREUTIL_MODEL_DB_H

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/elem.h"
#include "platform/coreutil/coreutil.h"

namespace cu {

struct CurrentSet;  // current_set.cpp

// Header words (offset from the element pointer).
enum HeaderWord : int {
  kHType = 0,       // element type; in a free slot: the next free slot
  kHSubtype = 1,    // low 16 bits sub-type, high 16 bits header-end value
  kHFlags = 2,      // attribute bits (kF*); 0 in a free slot
  kHData = 3,       // data block index, 0 none
  kHAppData = 4,    // application-data block index, 0 none
  kHDisplay = 5,    // display word
  kHStyle = 6,      // line style
  kHColour = 7,     // colour
  kHOwner = 8,      // element one level up (view, detail, part header), 0 none
  kHPen = 9,        // pen word (80 for tangent arrows)
  kHFlagWord = 10,  // flag word of the template
  kHSerial = 11,    // creation serial (low 32 bits)
};
constexpr int kHeaderWords = 12;
// The sizes an instance's header and data areas start at; both grow as
// elements are stored.
constexpr int32_t kInitialHeader = kHeaderWords * 128;
constexpr int32_t kInitialData = 1024;

// Attribute bits of header word 2.
enum Flag : int32_t {
  kFInUse = 0x1,
  kFHidden = 0x2,
  kFParametric = 0x4,
  kFEraseProtect = 0x8,
  kFTemporary = 0x10,
  kFErased = 0x20,      // erased in the running step; released at the step mark
  kFOffDisplay = 0x40,  // taken off the display (C_mgrpl_sho 2)
  kFShown = 0x80,       // on the display
  kFBright = 0x100,     // brightness mark
  kFShowb = 0x200,      // display mark (C_mgrpl_setshob), on from the store
  kFShowb2 = 0x400,     // second show flag
  kFHighlight = 0x800,  // highlighted
  kFDelete = 0x1000,    // delete mark
  kFHiddenMark = 0x2000,  // hidden-line mark
  kFBox = 0x4000,       // box-only display
  kFPShowb = 0x8000,    // second show flag of a part element
  kFDimmed = 0x10000,   // partial show: drawn dimmed (C_mgrpl_setpsho2)
  kFChanged = 0x20000,  // change mark (C_mgrpl_chgmrk)
  kFTextDisplay = 0x40000,  // a text's display flag (C_merpl_settxdf)
  kFSetMember = 0x80000,    // the member flag of an element put into a set (C_merpl_setmbf)
};

struct Extra {
  int32_t work = 0;
  int32_t marker = 0;
  int32_t up = 0;
  int32_t down = 0;
  int32_t utility = 0;
  bool is_set = false;
  bool named = false;
  char name[20] = {};
  int32_t part_count = 0;  // a part header's number of part elements
  int32_t work_bits = 0;   // bit n: the element's mark in work buffer n (not kept in drawings)
  int32_t split_root = 0;  // a split piece: the element it was split from (not kept in drawings)
  int32_t index_number = 0;  // its number in the model's index table, 0 none (not kept in drawings)
  int32_t set_number = 0;    // a set's number (C_merpl_setnum), 0 none (not kept in drawings)
  std::vector<std::pair<int32_t, int32_t>> attachments;  // attribute elements (3008) it is attached to, with the number
  std::vector<ElemPtr> members;
  std::vector<ElemPtr> parents;
  bool operator==(const Extra&) const = default;
};

struct View {
  int32_t elem = 0;
  std::array<double, 5> axis{};  // origin x, y, cos, sin, scale
  char id[2] = {' ', ' '};
};

// The cell information kept for a view or detail; `serial` is the
// element's creation serial, so that an element that later takes the same
// pointer starts without it.
struct Cell {
  int32_t serial = 0;
  int32_t flags = 0;
  int32_t part = 0;
};

struct Instance {
  bool open = false;
  int32_t scratch_number = 0;
  int32_t attributes = 0;
  std::vector<int32_t> data;    // size = capacity + 1
  std::vector<int32_t> header;  // size = capacity + 1
  int32_t free_head = 0;
  int32_t data_end = 1;         // first data word never used
  int32_t header_end = 0;       // last header word in use
  int32_t current_part = 0;
  int32_t model_header = 0;     // element 3001 at pointer 1
  int32_t current_view = 0;
  int32_t current_detail = 0;   // a detail made current (C_mgoper_activd); 0: the current view
  int32_t store_elem = 0;       // current storing element (0: the current view)
  std::vector<View> views;      // ring, in creation order
  std::map<int32_t, Extra> extra;  // by element pointer
  std::vector<uint8_t> drawing_header;  // the 400-byte header of its drawing file, empty before a save or load
  std::map<int32_t, Cell> cells;  // cell information by view or detail element pointer
  double units_per_inch = 25.4;   // C_meqry_getupi / C_merpl_setupi
  int32_t model_type = 3;         // C_sgldbl_qrymtype: 3 a drawing
  std::vector<int32_t> index_table;  // element word of index number k - 1 at [k - 1]; its size is the capacity
};

struct Snapshot {
  ElemPtr e{};
  bool created = false;
  std::array<int32_t, kHeaderWords> header{};
  std::vector<int32_t> data;
  std::vector<int32_t> app;
  bool had_data = false, had_app = false;
  Extra extra;
  bool marked = false;  // before a step mark that kept the step for the restore
};

struct Faults {
  int store_refusals = 0;      // next stores answer 100
  int growth_refusals = 0;     // next area growths are refused
  int abort_yes = 0;           // next abort polls answer 2
  int64_t malloc_limit = -1;   // C_subcore_malloc refuses blocks above this
  int axis_refusals = 0;       // next ellipse axis queries fail
};

struct TraversalState {
  std::array<int32_t, 8> classes{1, 2, 3, 4, 5, 6, 7, 8};
  int32_t all_views = 1;
  int32_t instance_mode = 1;    // 1 current, 2 drafting default, 3 all
  int32_t narrow_instance = 0;  // C_mltmi_mitrve
  ElemPtr limit_part{};         // C_meqry_stnexte
};

// The drawing manager's configuration as the host program sets it.
struct NameFields {
  std::array<int32_t, 8> widths{};
  std::array<char, 16> codes{};
};
struct DrmConfig {
  std::map<int, std::string> items;  // by item number (1 to 10)
  int32_t cfgsys = 0;
  std::map<std::pair<int32_t, std::string>, NameFields> name_fields;  // by volume and group
  std::map<std::pair<int, int32_t>, std::vector<uint8_t>> wildcards;  // by form (0, 1) and slot
  int32_t wildcard_write_refusals = 0;  // the next writes of a slot that fail
  std::vector<std::pair<int32_t, std::string>> choices;  // drawing-manager choices still to answer
  std::vector<std::string> choices_asked;
};

struct Db {
  std::vector<Instance> inst;  // [0] unused
  int64_t serial = 0;
  std::vector<Snapshot> journal;
  std::set<std::pair<int32_t, int32_t>> touched;
  Faults faults;
  TraversalState trav;
  std::vector<TraversalState> trav_saved;
  std::vector<std::pair<int32_t, int32_t>> inst_saved;  // mode, narrow
  std::vector<ElemPtr> temp_group;
  std::vector<ElemPtr> sub_group;
  std::set<std::pair<int32_t, int32_t>> sub_group_index;  // the sub_group's members (model, element)
  int32_t temp_group_state = 0;
  int32_t abort_running = 0;
  int32_t msg_flags = 0;
  int32_t modset_mode = 0;
  int drmmgc_calls = 0;
  std::vector<std::array<double, 5>> saved_axes;
  std::vector<std::array<int32_t, 4>> saved_ptr_ctx;
  DrmConfig drm;
  int32_t temp_drawing = 0;  // instance of the temporary drawing (C_dwgut_tempdraw_start), 0 none
  std::map<std::pair<int32_t, int32_t>, int32_t> area_drawings;  // (window, area) -> instance (C_dwgut_allocate_dwg)
  std::pair<int32_t, int32_t> draw_target{0, 0};  // the pop-up drawing area drawn into, (0, 0) the model window
  std::shared_ptr<CurrentSet> current_set;  // made at its first use
  // The view family's side (view_family.cpp): the current-element pointer,
  // instances the host marks as references (test 1) or protected (test 2),
  // and the creation test's answer with its kind.
  ElemPtr current_element{};
  std::set<int32_t> reference_instances, protected_instances;
  int32_t creation_refused = 0, creation_kind = 0;
  int32_t set_number_max = 32767;  // the largest set number (coreutil_host::set_set_number_max)
};

Db& db();
void reset_db();

// Opens an empty instance (a drawing for number 0, else scratch model
// `number`); its number, 0 when every instance is in use.
int32_t open_instance(int32_t scratch_number);

// Opens a scratch instance holding a model header and one view of the
// given id and axis, and makes it current: its number (0 when every
// instance is in use) and the view.
int32_t open_scratch_drawing(int32_t scratch_number, const char* view_id, const double* axis, ElemPtr* view);

// Instance access; absorbs MODEL into the current instance first.
Instance* instance(int32_t k);
// The first live model header of the type in instance k; 0 when none.
int32_t model_header(int32_t k, int32_t type);
// Writes the instance's words back to MD, MODEL and the storage views.
void publish(int32_t k);
// Area growth (fault-aware). 0 done, non-zero refused.
int grow_data(Instance& in, int32_t k, int32_t min_capacity);
int grow_header(Instance& in, int32_t k, int32_t min_capacity);

// Element access: nullptr when the pointer names no live element.
int32_t* hdr(const ElemPtr& e);
int32_t* hdr_any(const ElemPtr& e);  // also erased-in-step elements
Extra& extra(const ElemPtr& e);
int32_t data_len(const ElemPtr& e);           // words, 0 none
int32_t* data_words(const ElemPtr& e);        // first data word, null none
int32_t app_len(const ElemPtr& e);
int32_t* app_words(const ElemPtr& e);

// Storage operations.
int32_t alloc_block(int32_t k, int32_t owner, int32_t words);  // index or 0
int set_data(const ElemPtr& e, const int32_t* words, int32_t n);  // 0 or 100
int set_app(const ElemPtr& e, const std::vector<int32_t>& words);
// Takes one of the refusals the host asked for (fail_stores, after the
// stores fail_stores_after lets pass): true when this store or change is
// to be refused.
bool take_store_refusal();
int create(int32_t k, const int32_t* tmpl, const int32_t* words, int32_t n, ElemPtr* out);
void release(const ElemPtr& e);  // frees slot and blocks at once
// The same on an instance held anywhere (its MD words are not touched).
void release_slot(Instance& in, int32_t p);

// Journal of the running step: call before changing an element.
void touch(const ElemPtr& e);
void commit_step();
void rollback_step();
// The step mark while the erase family runs: the running step ends, but
// its changes stay in the journal for the family's restore (rollback_step);
// rollback_running takes back only what changed after the last such mark.
void mark_step();
void rollback_running();

// Drops data blocks whose owner word is 0 (released by the database or by
// hand) and closes the gaps.
int pack_data(int32_t k);

int32_t traversal_class(int32_t type);

// An attribute bit of a live element: set or cleared (journaled; 0, or 1
// for no element), and read (1 when set).
int32_t set_flag(const ElemPtr* e, int32_t bit, int32_t on);
int32_t get_flag(const ElemPtr* e, int32_t bit);

// The instances a walk covers: the narrowed one, every drawing instance
// (mode 3) or the current one.
std::vector<int32_t> walked_instances();
// The element after `previous` (0/0: the first) that `admits` takes, in
// pointer order over the instances walked; 1 and 0/0 at the end.
int32_t step_instances(const ElemPtr* previous, ElemPtr* next, const std::function<bool(const ElemPtr&)>& admits);

// Member chains (member_chains.cpp).  The members of a view, detail or
// part header (types 3005, 3007, 3099 and 3410 with at least 20 data
// words) form a doubly linked chain: each member's up and down links
// (Extra) name the previous and next member, the container itself at
// either end; the container's data words 17, 18 and 19 hold the first
// member, the last member and the last member again, the container's own
// pointer (or 0) when it has none.  Members of other containers are found
// by their owner word alone.  Edits are journaled.
bool chained(const ElemPtr& container);
int32_t chain_first(const ElemPtr& container);  // 0 when empty
int32_t chain_last(const ElemPtr& container);
void chain_append(const ElemPtr& container, const ElemPtr& e);
void chain_unlink(const ElemPtr& e);
// Moves an element under another owner: out of its old chain, its owner
// word changed, onto the end of the new chain.
void move_under(const ElemPtr& e, int32_t owner);
// The element that becomes the owner of a new element of the instance:
// the storing element, else the current detail, else the current view.
int32_t store_owner(const Instance& in);
// Takes a slot that is being freed out of its chain (no journal).
void chain_release(Instance& in, int32_t p);

// The drawing attributes text of an instance (kDrmAttrTextBytes bytes, not
// terminated).
void drawing_attributes_text(const Instance& in, char* out);
int32_t current_instance();

}  // namespace cu

#endif
