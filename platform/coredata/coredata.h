// coredata: the shared data blocks of the CAD system.
//
// Each block is one record, exported by name with C linkage and used in place
// by every module (no locks: everything runs on the main program's thread).
// A block holds the fields its users name, in the order they give; fields
// that held an address in the original hold a pointer here.  Byte offsets
// are pinned with static_assert where code reads a block by offset or where
// the block is handed between modules as bytes.
//
// Blocks that belong to the model database (MD, MODEL, the storage views,
// GPLIST, GPCOM2, AVWDTL) are written by coreutil; code that edits the
// storage directly follows the rules written next to each field.
#ifndef TARVEX_PLATFORM_COREDATA_COREDATA_H
#define TARVEX_PLATFORM_COREDATA_COREDATA_H

#include <cstddef>
#include <cstdint>

#include "common/elem.h"

extern "C" {

// ---------------------------------------------------------------------------
// Model database state
// ---------------------------------------------------------------------------

// Most model instances open at once (instance numbers 1 to this).
constexpr int kCoredataMaxInstances = 64;

// The storage of one model instance as MD lists it.  Both areas are arrays
// of 32-bit words whose element [0] is unused, so that word i of the area is
// area[i] (1-based, as MD4D / MD4H read it).  Capacities count usable words.
struct MdInstance {
  int32_t data_capacity;    // usable words of the data area
  int32_t header_capacity;  // usable words of the header area
  int32_t* data_area;       // data area (element [0] unused)
  int32_t* header_area;     // header area (element [0] unused)
  int32_t open;             // 1 while the instance exists
  int32_t scratch_number;   // scratch model number (5060, 7001 ...), 0 for a drawing
  int32_t attributes;       // model attribute word (C_mltmi_drmatr; 0x20 converted)
  int32_t reserved;
};

struct MdBlock {
  int32_t reserved0;
  int32_t reserved1;
  int32_t current_model;     // byte 8: the current model (1-based)
  int32_t current_instance;  // byte 12: instance made current for element pointers
  int32_t active_instance;   // the drawing worked on (C_mltmi_miactv)
  int32_t instance_count;    // highest instance number in use
  int32_t reserved2[2];
  MdInstance instance[kCoredataMaxInstances];  // byte 32: entry of instance k at [k-1]
};
static_assert(offsetof(MdBlock, current_model) == 8, "MD byte 8 is the current model");
static_assert(offsetof(MdBlock, current_instance) == 12, "MD byte 12 is the pointer instance");
static_assert(offsetof(MdBlock, instance) == 32, "MD instance entries start at byte 32");

extern MdBlock MD;

// The current instance's storage seen as 1-based words: MD4D[i] is word i of
// the data area, MD2D[k] its 16-bit unit k (unit 2i-1 is the low half of
// word i); MD4H / MD2H the same for the header area.  Re-pointed by coreutil
// whenever the current instance changes or an area grows.
extern int32_t* MD4D;
extern int16_t* MD2D;
extern int32_t* MD4H;
extern int16_t* MD2H;

// Model state of the current instance.  coreutil copies these in and out
// when another instance is made current; code that edits the storage
// directly reads and writes them here.
struct ModelBlock {
  int32_t free_head;        // byte 0: first free header slot (its first header word links on), 0 none
  int32_t data_capacity;    // byte 4: copy of the data area capacity
  int32_t header_capacity;  // byte 8: copy of the header area capacity
  int32_t data_end;         // byte 12: first data word never used
  int32_t header_end;       // byte 16: end of the header positions in use (last slot + 11)
  int32_t current_part;     // byte 20: current part pointer copy (C_parts_stactive)
  int32_t mcurD;            // byte 24: non-zero while a detail is current
  int32_t reserved[14];
  int32_t view_instance;    // byte 84: kept and put back around walks over view instances
  int32_t reserved2[9];
  int32_t capacity_copy;    // byte 124: header capacity copy
};
static_assert(offsetof(ModelBlock, header_end) == 16, "MODEL byte 16");
static_assert(offsetof(ModelBlock, view_instance) == 84, "MODEL byte 84");
static_assert(offsetof(ModelBlock, capacity_copy) == 124, "MODEL word 31");
extern ModelBlock MODEL;

// Element bit-map pages: one bit per element number (pointer / 12), 6400 a page.
constexpr int kGplistMapWords = 200;
constexpr int kGplistMaps = 6;
constexpr int kGplistElementsPerPage = 6400;
struct GplistPage {
  int32_t back;                                // back link (page number, 0 none)
  int32_t maps[kGplistMaps][kGplistMapWords];  // six maps of 200 words
  int32_t forward;                             // forward link (page number, 0 none)
};
static_assert(sizeof(GplistPage) == 4808, "a GPLIST page is 4808 bytes");

struct GplistBlock {
  GplistPage* pages;  // page n at pages[n-1]; grown by coreutil (C_mgrpl_grwgpl)
  int32_t capacity;   // pages allocated
  int32_t reserved;
};
extern GplistBlock GPLIST;

struct Gpcom2Block {
  int32_t page_count;  // pages of GPLIST in use
  int32_t group_list;  // group-list word (positive: group-transfer word 1)
};
extern Gpcom2Block GPCOM2;

// Per instance: table by element number giving each part header its slot
// in the part-header list (0 none).  Grown by coreutil with the header area.
struct AvwdtlBlock {
  int32_t* slot_table[kCoredataMaxInstances];  // entry [element number], element [0] unused
  int32_t table_size[kCoredataMaxInstances];   // entries allocated (element numbers + 1)
};
extern AvwdtlBlock AVWDTL;

// Per instance detail-check area of 20 bytes (C_meqry_dtpchk).
struct DtlchkBlock {
  int32_t area[kCoredataMaxInstances][5];
};
extern DtlchkBlock DTLCHK;

// Symbol-table words: element of the 3004 table and the symbol count.
struct SydtaBlock {
  ElemPtr table;
  int32_t count;
  int32_t limit;
};
extern SydtaBlock SYDTA;

// Tolerances and units.
struct UnitsBlock {
  double unit_length;    // byte 0: unit length; factor of parts system file lengths
  double distance_tol;   // byte 8: distance tolerance
  double third;          // byte 16
  double angle_tol;      // byte 24: angle tolerance
  double reserved[4];
};
static_assert(offsetof(UnitsBlock, angle_tol) == 24, "UNITS byte 24");
extern UnitsBlock UNITS;

// Character sets of texts.
struct KanjiBlock {
  int32_t reserved[4];
  int32_t double_byte_input;  // byte 16: double-byte input / facility word
  int32_t two_byte_units;     // byte 20: non-zero when texts are kept as 16-bit units
  int32_t reserved2;
  int32_t current_set;        // byte 28: current text character set
  int32_t next_text_set;      // byte 32: set of the next stored text (0 single, 10 double)
  int32_t reserved3[3];
};
static_assert(offsetof(KanjiBlock, double_byte_input) == 16, "KANJI byte 16");
static_assert(offsetof(KanjiBlock, current_set) == 28, "KANJI byte 28");
static_assert(offsetof(KanjiBlock, next_text_set) == 32, "KANJI byte 32");
extern KanjiBlock KANJI;

// The display's answers about a text (SSR_ssr_GetNoteInfo).
struct UtltyBlock {
  double note_length;  // drawn length of the last text asked about
  double note_height;  // its character height
};
extern UtltyBlock UTLTY;

// Modal settings of element creation.
struct ModalBlock {
  int32_t text_mode;  // the modal text word: how new texts are laid (0 plain)
  int32_t reserved[7];
};
extern ModalBlock MODAL;

// Current colour and style of new elements.
struct ColrBlock {
  int32_t reserved[4];
  int32_t colour;  // byte 16: colour word given to new elements
  int32_t reserved2[3];
};
static_assert(offsetof(ColrBlock, colour) == 16, "COLR byte 16");
extern ColrBlock COLR;

// Files of the session.
struct QvfileBlock {
  int32_t model_file;        // model-file word: changes when another model file is current
  char work_drive;           // drive letter of the work directory
  char system_drive;         // drive letter of the system directory
  char reserved[1178];
  char catalogue_path[252];  // byte 1184: catalogue file of parametric programs
  char reserved2[4];
};
static_assert(offsetof(QvfileBlock, catalogue_path) == 1184, "QVFILE byte 1184");
extern QvfileBlock QVFILE;

struct DrvcmBlock {
  char parts_list_drive;  // drive letter of the parts list directory
  char reserved[3];
};
extern DrvcmBlock DRVCM;

struct IueqvBlock { int32_t no_abort_poll; };  // 1: no abort polling
extern IueqvBlock IUEQV;
struct WildexBlock { int32_t options; };        // bit value 2: wildcard option
extern WildexBlock WILDEX;
struct Iobf2Block {
  int32_t mailbox_reset;  // transfer-mailbox reset word (0 in transfers)
  int32_t mailbox[7];     // further transfer-mailbox words
  int32_t io_options;     // input/output option word
};
extern Iobf2Block IOBF2;
struct SmtrnBlock { int32_t switch_word; };  // 1 around transfers
extern SmtrnBlock SMTRN;
struct SetatBlock { int32_t word0; int32_t move_switch; };  // word 1: 1 during member moves
extern SetatBlock SETAT;
struct V2v3mdBlock { int32_t feature[3]; int32_t reference_build; };
extern V2v3mdBlock V2V3MD;
struct Qvpf2Block { int32_t packing; };
extern Qvpf2Block QVPF2;
struct Qvpf3Block { int32_t feature; };
extern Qvpf3Block QVPF3;
struct MdlctlBlock { int32_t control; };
extern MdlctlBlock MDLCTL;
struct ExcolBlock { int32_t highest_colour; };
extern ExcolBlock EXCOL;
struct BftelBlock { int32_t placement[4]; };  // placement of a transferred view's element
extern BftelBlock BFTEL;
struct RcssrBlock { int32_t mirrored_text; };
extern RcssrBlock RCSSR;
struct DtcomBlock {
  ElemPtr current_detail;  // first two words: current detail
  int32_t detail_number;   // current detail number
  int32_t reserved;
};
extern DtcomBlock DTCOM;

// Boundary builder's block.
struct BoundBlock {
  char work[44272];
  ElemPtr shown;           // byte 44272: element whose display the line family switches
  int32_t last_attention;  // byte 44280: passed by address to C_bnd_lstattn
  int32_t reserved[3];
  int32_t start_word;      // byte 44296: set to 0 before each boundary
  int32_t error;           // byte 44300: error word of a failed boundary
};
static_assert(offsetof(BoundBlock, shown) == 44272, "BOUND byte 44272");
static_assert(offsetof(BoundBlock, last_attention) == 44280, "BOUND byte 44280");
static_assert(offsetof(BoundBlock, start_word) == 44296, "BOUND byte 44296");
static_assert(offsetof(BoundBlock, error) == 44300, "BOUND byte 44300");
extern BoundBlock BOUND;

// Overlays.
struct Fkovy2Block {
  int32_t reserved[3];
  int32_t mode;                      // byte 12: 1 sends new elements to the active overlay
  int32_t slots;                     // number of overlay slots searched
  int32_t reserved2[2];
  int32_t instance[200];             // byte 28: model instance per overlay, from 0
  int32_t status[200];               // parallel status word per slot
};
static_assert(offsetof(Fkovy2Block, mode) == 12, "FKOVY2 byte 12");
static_assert(offsetof(Fkovy2Block, instance) == 28, "FKOVY2 byte 28");
extern Fkovy2Block FKOVY2;

struct OvlyEntry {
  int16_t status;  // 1 = usable
  int16_t reserved;
  char name[40];
};
struct OvlyBlock { OvlyEntry entry[200]; };  // entries 1 to 200 at [0..199]
extern OvlyBlock OVLY;

// ---------------------------------------------------------------------------
// Parametric design
// ---------------------------------------------------------------------------

// Recognition tolerances (shared layout: 112 bytes, offsets fixed).
struct PdtolerBlock {
  double tol_vertex;         // 0
  double tol_point;          // 8
  double tol_line_offset;    // 16
  double tol_line_angle;     // 24
  double tol_tangent;        // 32
  double tol_parallel;       // 40
  double tol_perpendicular;  // 48
  int32_t initialised;       // 56
  int32_t kinds;             // 60
  int32_t options;           // 64
  int32_t unused;            // 68
  double tol_base;           // 72
  double tol_dim_position;   // 80
  double tol_dim_direction;  // 88
  double tol_dim_length;     // 96
  double tol_dim_angle;      // 104
};
static_assert(sizeof(PdtolerBlock) == 112, "PDTOLER is 112 bytes");
static_assert(offsetof(PdtolerBlock, initialised) == 56, "PDTOLER +56");
static_assert(offsetof(PdtolerBlock, tol_base) == 72, "PDTOLER +72");
static_assert(offsetof(PdtolerBlock, tol_dim_angle) == 104, "PDTOLER +104");
extern PdtolerBlock PDTOLER;

// Automatic recognition lists (pointer fields at the platform's width).
struct PdautoBlock {
  void* point_list;
  void* end_list;
  void* line_list;
  void* circle_list;
  int32_t step_mode;
  ElemPtr first_set;
  ElemPtr first_point;
  ElemPtr step_marks[3];
  void* radius_list;
};
extern PdautoBlock PDAUTO;

// The loaded parametric program.  The original laid this out in 32-bit
// words (text address at +4); here the text is a pointer, so the byte
// offsets of the original do not hold.  The saved copy mirrors the first
// fields whole.
struct PdfileState {
  int32_t loaded;       // 1 when a text is loaded
  char* text;           // all lines, each ended by a NUL
  int32_t size;         // text size in bytes
  char file_name[252];  // file name
  int32_t line_count;   // line count
};
struct PdfileBlock {
  PdfileState current;
  PdfileState saved;          // saved copy of the fields above
  int32_t read_from_memory;   // read-from-memory flag
  int32_t read_position;      // read position
  int32_t copy_saved;         // copy-saved flag
};
extern PdfileBlock PDFILE;

// Dimension workspace: eight component slots (dimension line, second
// dimension line, two extension lines, text, leader, text base line,
// auxiliary line) and the text element.
struct DmspcBlock {
  int32_t reserved[16];
  ElemPtr component[8];
  int32_t reserved2[48];
  ElemPtr text;  // byte 320
};
static_assert(offsetof(DmspcBlock, text) == 320, "DMSPC byte 320");
extern DmspcBlock DMSPC;

struct DmdtaBlock {
  int32_t decimals;  // byte 0: decimals of a formatted dimension value (0: unset, 3)
  int32_t reserved[12];
  int32_t word52;  // byte 52
  int32_t word56;  // byte 56
  int32_t reserved2;
  int32_t word64;  // byte 64
  int32_t reserved3[3];
};
static_assert(offsetof(DmdtaBlock, word64) == 64, "DMDTA byte 64");
extern DmdtaBlock DMDTA;

struct Dmcm2Block {
  int32_t display_format;  // word 0: display format of C_utdim_dsply0
  int32_t reserved[7];
};
extern Dmcm2Block DMCM2;

// Group-edit state.
struct GpcomBlock {
  int32_t store_switch;    // non-zero: new part elements go through the group-edit store
  int32_t text_flag;       // set by the move of members
  int32_t reserved[33];
  int32_t area_switch;     // word 35 (byte 140): area pick switch
  int32_t reserved2[2];
  int32_t state152;        // byte 152: group-edit state
  int32_t reserved3[35];
  int32_t area_sides;      // word 74: polygon side count
  int32_t reserved4[13];
  double area_points[5][2];  // words 88-107: four corners and the closing point
  int32_t reserved5[805];
  int32_t state3652;       // byte 3652: group-edit state
  int32_t per_instance[kCoredataMaxInstances][4];  // kept around conversion for filing
};
static_assert(offsetof(GpcomBlock, area_switch) == 140, "GPCOM byte 140");
static_assert(offsetof(GpcomBlock, state152) == 152, "GPCOM byte 152");
static_assert(offsetof(GpcomBlock, area_sides) == 296, "GPCOM word 74");
static_assert(offsetof(GpcomBlock, area_points) == 352, "GPCOM word 88");
static_assert(offsetof(GpcomBlock, state3652) == 3652, "GPCOM byte 3652");
extern GpcomBlock GPCOM;

// ---------------------------------------------------------------------------
// Parts
// ---------------------------------------------------------------------------

struct PartscomBlock {
  int32_t workstation_switch;        // 2801
  int32_t common_value_101;          // 101
  int32_t full_display_limit;        // 701
  int32_t length_unit;               // 1901
  char separator[4];                 // 201 (first byte used)
  int32_t tree_indent;               // 2501
  int32_t model_tree_depth;          // 2701
  char kind_labels[5][4];            // 1101, 1301, 1201, 1401, 1501
  char shared_mark[4];               // 2601
  int32_t tree_placement;            // 401
  int32_t tree_size[2];              // 311, 312
  char tree_title[20];               // 801
  int32_t desc_placement;            // 501
  int32_t desc_keyin_width;          // 2901
  int32_t desc_layout_switch;        // 3001
  char desc_title[20];               // 901
  int32_t search_placement;          // 2101
  int32_t search_keyin_width;        // 3101
  int32_t search_layout_switch;      // 3201
  char search_title[20];             // 2001
  int32_t preview_placement;         // 1701
  int32_t preview_size[2];           // 1811, 1812
  char preview_title[20];            // 1601
  int32_t view_list_placement;       // 2301
  int32_t view_list_size[2];         // 2411, 2412
  char view_list_title[20];          // 2201
  int32_t sort_placement;            // 3301
  char sort_title[20];               // 3401
  int32_t debug_level;               // 2811
  int32_t test_level;                // 2821
  int32_t busy_switches[5];          // 3501, 3601, 3701, 3801, 3901
};
extern PartscomBlock PARTSCOM;

// The 24 parts mode words, in order.
struct Partsc1Block {
  int32_t initialised;
  int32_t shared;
  int32_t part_mode;
  int32_t copy_part;
  int32_t model_mode;
  int32_t shared_display;
  int32_t reference_rebuild;
  int32_t group_transfer;
  int32_t element_pick;
  int32_t contour_pick;
  int32_t contour_show;
  int32_t popup_record;
  int32_t top_part;
  int32_t transfer_flag;
  int32_t move_part;
  int32_t create_reference;
  void* pick_set;
  int32_t import_mode;
  int32_t set_name;
  void* system_init;
  int32_t show_all_contours;
  int32_t initial_colour;
  void* edited_part;
  int32_t imported_part;
};
extern Partsc1Block PARTSC1;

struct Partsc2Block {
  uint8_t volume_id;          // global value 1 (IdmVolId)
  char group[4];              // global value 2
  char user[6];               // global value 3
  char drawing_name[20];      // global value 4
  char value5[20];            // global value 5
  char ws_drive;              // global value 17
  char ws_directory[255];     // global value 18
  char ws_file[24];           // global value 19
  int32_t part_colour;        // menu 1 row 2
  int32_t nested_highlight_off;  // menu 5 row 4
  int32_t isolated_display_off;  // menu 5 row 5
  int32_t contour_number;     // global value 10
  double scale;               // global value 11
  double angle;               // global value 12
  double z;                   // global value 13
};
extern Partsc2Block PARTSC2;

constexpr int kPartsWorkLists = 20;
constexpr int kPartsListSlots = 30;
struct Partsc3Block {
  int32_t current_window;
  int32_t list_word;
  int16_t value6;                       // global value 6
  int32_t filter_mode;
  void* filter_callback;
  void* work_lists[kPartsWorkLists];    // first WorkNode of each list
  int32_t batch;
  int32_t work_file;
  int32_t tree_depth;
  int32_t list_count;
  char lines[kPartsListSlots][26000];
  char records[kPartsListSlots][360];
};
extern Partsc3Block PARTSC3;

struct LibLine {
  int32_t column;
  int32_t length;
  int32_t key;
  char title[20];
};
static_assert(sizeof(LibLine) == 32, "a description line entry is 32 bytes");
struct LibRecord {
  char name[8];
  char title[40];
  char group[4];
  char user[8];
  int32_t line_count;
  LibLine lines[20];
  int32_t display_order[20];
};
static_assert(sizeof(LibRecord) == 784, "a LibRecord is 784 bytes");

struct PartslibBlock {
  int32_t value101;
  int32_t window_placement;  // 901
  int32_t window_size[2];    // 1011, 1012
  char window_title[20];     // 801
  int32_t value1101;
  uint8_t volume_id;         // 201 (in a 4-byte field)
  char volume_id_pad[3];
  char volume[8];            // 201 as read (4 characters used)
  LibRecord current;
  LibRecord import;
};
extern PartslibBlock PARTSLIB;

struct PartssysBlock {
  int32_t flags;
  char path[128];
};
extern PartssysBlock PARTSSYS;

struct PmncBlock {
  int32_t present1; char text1[136];
  int32_t present2; char text2[80];
  int32_t present3; char text3[80];
  int32_t present4; char text4[80];
  int32_t present5; char text5[80];
};
extern PmncBlock PMNC;

// Bill-of-materials table state (fields in order; buffers owned by the
// bill-of-materials code).
struct TableBlock {
  void* layout;
  void* state;
  void* element_slots;
  void* text_first;
  int32_t text_cursor_index;
  void* text_cursor;
  int32_t text_count;
  void* text_last;
  char list_file[128];
  char list_dir[128];
  char list_base[128];
  int32_t title_switch;
  int32_t output_mode;
  char fill1[4];
  char fill2[4];
  int32_t row_count;
  void* rows;
  // List window records.
  int32_t bom_placement;       // 1501
  int32_t bom_size[2];         // 1611, 1612
  char bom_title[20];          // 1401
  int32_t format_placement;    // 1801
  int32_t format_size[2];      // 1911, 1912
  char format_title[20];       // 1701
  int32_t info_placement;      // 2101
  int32_t info_size[2];        // 2211, 2212
  char info_title[20];         // 2001
  int32_t output_placement;    // 2401
  char output_title[20];       // 2301
  int32_t output_button;       // button 7 of window 101
  int32_t detail_switch;
  int32_t list_switch;
};
extern TableBlock TABLE;

struct HiddenBlock {
  double angular_tol;
  int32_t incomplete;
  int32_t style_words[3];
  int32_t placement;  // 201
  int32_t size[2];    // 311, 312
  char title[20];     // 101
};
extern HiddenBlock HIDDEN;

// The parts blocks hold their fields in the order the parts module names
// them (a 64-bit build: addresses take 8 bytes); the parts system file's
// items are copied into them by offset and length.
static_assert(offsetof(PartscomBlock, separator) == 16 && offsetof(PartscomBlock, kind_labels) == 28 &&
                  offsetof(PartscomBlock, tree_title) == 64 && offsetof(PartscomBlock, desc_title) == 96 &&
                  offsetof(PartscomBlock, sort_title) == 216 && offsetof(PartscomBlock, debug_level) == 236 &&
                  offsetof(PartscomBlock, busy_switches) == 244 && sizeof(PartscomBlock) == 264,
              "PARTSCOM layout");
static_assert(offsetof(Partsc1Block, create_reference) == 60 && offsetof(Partsc1Block, pick_set) == 64 &&
                  offsetof(Partsc1Block, import_mode) == 72 && offsetof(Partsc1Block, system_init) == 80 &&
                  offsetof(Partsc1Block, edited_part) == 96 && offsetof(Partsc1Block, imported_part) == 104,
              "PARTSC1: the 24 mode words in order");
static_assert(offsetof(Partsc2Block, group) == 1 && offsetof(Partsc2Block, user) == 5 &&
                  offsetof(Partsc2Block, drawing_name) == 11 && offsetof(Partsc2Block, value5) == 31 &&
                  offsetof(Partsc2Block, ws_drive) == 51 && offsetof(Partsc2Block, ws_directory) == 52 &&
                  offsetof(Partsc2Block, ws_file) == 307 && offsetof(Partsc2Block, part_colour) == 332 &&
                  offsetof(Partsc2Block, contour_number) == 344 && offsetof(Partsc2Block, scale) == 352 &&
                  offsetof(Partsc2Block, z) == 368,
              "PARTSC2 layout");
static_assert(offsetof(Partsc3Block, value6) == 8 && offsetof(Partsc3Block, filter_callback) == 16 &&
                  offsetof(Partsc3Block, work_lists) == 24 && offsetof(Partsc3Block, batch) == 184 &&
                  offsetof(Partsc3Block, lines) == 200 && offsetof(Partsc3Block, records) == 780200,
              "PARTSC3 layout");
static_assert(offsetof(LibRecord, group) == 48 && offsetof(LibRecord, user) == 52 &&
                  offsetof(LibRecord, line_count) == 60 && offsetof(LibRecord, lines) == 64 &&
                  offsetof(LibRecord, display_order) == 704,
              "LibRecord layout");
static_assert(offsetof(PartslibBlock, window_title) == 16 && offsetof(PartslibBlock, volume_id) == 40 &&
                  offsetof(PartslibBlock, volume_id_pad) == 41 && offsetof(PartslibBlock, volume) == 44 &&
                  offsetof(PartslibBlock, current) == 52 && offsetof(PartslibBlock, import) == 836,
              "PARTSLIB layout");
static_assert(offsetof(PartssysBlock, path) == 4 && offsetof(PmncBlock, present2) == 140 &&
                  offsetof(PmncBlock, text5) == 396 && offsetof(HiddenBlock, placement) == 24 &&
                  offsetof(HiddenBlock, title) == 36 && offsetof(TableBlock, bom_placement) == 480 &&
                  offsetof(TableBlock, list_switch) == 608,
              "PARTSSYS, PMNC, HIDDEN and TABLE layouts");

}  // extern "C"

// The drafting families' blocks.
#include "platform/coredata/drafting_blocks.h"

#endif
