// Row layouts of the description and search windows.  Rectangles come from
// the dialog manager (x, y, width, height); nothing is applied here.
#include "partsfn/display/desc_layouts.h"

#include <algorithm>
#include <array>
#include <initializer_list>

#include "partsfn/display/list_windows.h"
#include "partsfn/display/pop_codes.h"
#include "partsfn/display/window_records.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace {

// The zero defaults matter: an x of 0 in the first kept rectangle is how remember() knows that
// nothing has been read yet.
struct LayoutRect {
  int32_t x = 0, y = 0, width = 0, height = 0;
};

bool read_rect(int32_t window, int32_t object, LayoutRect* r) {
  return DLM_pop_GetObjectSize(window, object, &r->x, &r->y, &r->width, &r->height) == 0;
}

// A placement list being built: freed unless handed out.
class PlacementList {
 public:
  // Takes over the caller's list, which may be null, and walks to its end so that new placements
  // are appended after the existing ones.
  explicit PlacementList(PopNode* adopted) : head_(adopted), last_(adopted) {
    while (last_ && last_->following) last_ = last_->following;
  }
  // A copy would free the same nodes a second time, so copying is ruled out.
  PlacementList(const PlacementList&) = delete;
  PlacementList& operator=(const PlacementList&) = delete;
  ~PlacementList() {
    if (head_) parts_pop_lfree(head_);
  }
  // On failure neither head nor last changes, so the list built so far stays whole and the
  // destructor can still free it. The first node added to an empty list also becomes the head.
  int32_t add(int32_t object, int32_t x, int32_t y, int32_t width, int32_t height) {
    PopPlacement p{object, x, y, width, height};
    PopNode* node = nullptr;
    if (int32_t rc = parts_pop_ladd(last_, &p, sizeof p, &node); rc != POP_DONE) return rc;
    if (!head_) head_ = node;
    last_ = node;
    return POP_DONE;
  }
  int32_t add(int32_t object, int32_t x, int32_t y, const LayoutRect& size) {
    return add(object, x, y, size.width, size.height);
  }
  // Hands the nodes to the caller. Both pointers are cleared so that the destructor finds nothing
  // to free.
  PopNode* release() {
    PopNode* h = head_;
    head_ = last_ = nullptr;
    return h;
  }

 private:
  PopNode* head_;
  PopNode* last_;
};

// The fixed objects of a window's tail, object 10 first, with the x, width
// and height each had at the first layout of the module's life.  Read again
// only while the kept x of object 10 is 0.
struct TailMemory {
  int32_t window;
  int32_t count;
  int32_t objects[9];
  // Runs parallel to `objects`: entry i belongs to objects[i], and only the first `count` entries
  // are used.
  LayoutRect kept[9];
};
TailMemory g_desc_tail = {66, 4, {10, 3, 11, 5}, {}};
TailMemory g_srch_tail = {68, 9, {10, 12, 11, 13, 17, 4, 16, 6, 7}, {}};
TailMemory g_srchimp_tail = {70, 5, {10, 11, 12, 13, 5}, {}};

bool remember(TailMemory& m) {
  if (m.kept[0].x != 0) return true;
  // Read into a scratch array and copied only when every object was read. A failure halfway leaves
  // the memory empty, and the next layout tries again.
  LayoutRect read[9];
  for (int32_t i = 0; i < m.count; ++i)
    if (!read_rect(m.window, m.objects[i], &read[i])) return false;
  std::copy(read, read + m.count, m.kept);
  return true;
}

// An object that is not in the table silently gets the first entry, object 10, so a new object
// used in a tail must also be added to its TailMemory row.
const LayoutRect& kept(const TailMemory& m, int32_t object) {
  for (int32_t i = 0; i < m.count; ++i)
    if (m.objects[i] == object) return m.kept[i];
  return m.kept[0];
}

// The current rectangles of a window's objects, by object number (up to 17).
struct Current {
  // Indexed by object number, so 18 entries are needed for object 17. Entries that were not read
  // stay zero.
  LayoutRect of[18];
  bool read(int32_t window, std::initializer_list<int32_t> objects) {
    for (int32_t o : objects)
      if (!read_rect(window, o, &of[o])) return false;
    return true;
  }
};

// Whether the kept definition of a search window asks for its objects
// stacked below the rows (option 1), or there are few rows.
bool stacked_tail(int32_t window, int32_t rows) {
  ListWinDef def;
  parts_pop_getrec(window, &def);
  return (def.flags & kListWinOption1) || rows <= 7;
}

// Puts the four objects in one line at `bottom`, each with its remembered x and its current size.
// The width is not touched; run_tail has set it already.
int32_t desc_tail(int32_t bottom, int32_t* height, PlacementList& list) {
  Current c;
  if (!remember(g_desc_tail) || !c.read(66, {10, 3, 11, 5})) return POP_DLGMGR_FAILED;
  for (int32_t o : {10, 3, 11, 5})
    if (int32_t rc = list.add(o, kept(g_desc_tail, o).x, bottom, c.of[o]); rc != POP_DONE) return rc;
  *height = bottom + c.of[5].height + 35;
  return POP_DONE;
}

// Works out all nine rectangles first and adds them to the list afterwards. Each position builds
// on rectangles placed before it, so the put calls cannot be reordered freely.
int32_t srch_tail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                  PlacementList& list) {
  Current c;
  if (!remember(g_srch_tail) || !c.read(68, {1, 4, 6, 7, 10, 11, 12, 13, 16, 17})) return POP_DLGMGR_FAILED;
  auto x_of = [](int32_t o) { return kept(g_srch_tail, o).x; };
  LayoutRect p[18];  // the placed rectangles
  for (int32_t o : {4, 6, 7, 10, 11, 12, 13, 16, 17}) p[o] = c.of[o];
  // Object 12 is the exception: its height comes from the first layout, the other sizes are the
  // current ones.
  p[12].height = kept(g_srch_tail, 12).height;
  auto put = [&](int32_t o, int32_t x, int32_t y) { p[o].x = x, p[o].y = y; };
  std::array<int32_t, 9> order{};
  int32_t w = width_so_far;
  if (stacked_tail(68, rows)) {
    put(10, x_of(10), bottom);
    put(11, x_of(11), bottom);
    // Object 12 starts 5 below object 11, and object 13 shares its line. With bottom 140 and
    // object 11 being 20 high, both get y 165.
    put(12, x_of(12), bottom + p[11].height + 5);
    put(13, x_of(13), p[12].y);
    // The window grows only if object 13 would come closer than 20 to the right edge; otherwise
    // the width of the rows stands.
    w = std::max(w, x_of(13) + p[13].width + 20);
    put(17, x_of(17), p[13].y + p[13].height + 5);
    put(4, x_of(4), p[17].y);
    put(16, x_of(16), p[4].y + p[4].height + 5);
    put(6, x_of(6), p[16].y + p[16].height + 5);
    // Object 7 hangs below object 12, next to the chain of 17, 16 and 6 that hangs below 13. The
    // window height is taken from object 7.
    put(7, x_of(7), p[12].y + p[12].height + 5);
    *height = p[7].y + p[7].height + 35;
    order = {10, 11, 12, 13, 17, 4, 16, 6, 7};
  } else {
    // The list objects beside the rows, the buttons in one row at the
    // bottom right.
    int32_t top = c.of[1].y;
    put(11, width_so_far, top);
    put(13, width_so_far, p[11].y + p[11].height + 5);
    put(10, width_so_far, p[13].y + p[13].height + 5);
    put(12, width_so_far, p[10].y + p[10].height + 5);
    put(7, width_so_far, p[12].y + p[12].height + 5);
    w = width_so_far + p[7].width + 10;
    // The button row lies below both the rows and object 7, whichever reaches lower. With object 7
    // at y 200 and 20 high the second value is 250, so a bottom of 230 gives 250 and a bottom of
    // 300 gives 300.
    int32_t row = std::max(bottom, p[7].y + 2 * p[7].height + 10);
    // Placed from the right edge to the left with gaps of 10. With w 400 and object 6 being 60
    // wide it gets x 330; object 16, 50 wide, then gets 270.
    put(6, w - p[6].width - 10, row);
    put(16, p[6].x - p[16].width - 10, row);
    put(17, p[16].x - p[17].width - 10, row);
    put(4, p[17].x, row);
    *height = row + p[4].height + 35;
    order = {11, 13, 10, 12, 7, 6, 16, 17, 4};
  }
  // Both orders hold the same nine objects; only the sequence in the list differs between the two
  // arrangements.
  for (int32_t o : order)
    if (int32_t rc = list.add(o, p[o].x, p[o].y, p[o]); rc != POP_DONE) return rc;
  *width = w;
  return POP_DONE;
}

int32_t srchimp_tail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                     PlacementList& list) {
  Current c;
  // Object 11 is not read here because both its size and its stacked position come from the
  // remembered layout.
  if (!remember(g_srchimp_tail) || !c.read(70, {1, 5, 10, 12, 13})) return POP_DLGMGR_FAILED;
  const LayoutRect& k11 = kept(g_srchimp_tail, 11);
  int32_t w = width_so_far, x10 = 0, y10 = 0, x11 = 0, y11 = 0, row = 0;
  if (stacked_tail(70, rows)) {
    x10 = kept(g_srchimp_tail, 10).x, y10 = bottom;
    // When stacked, object 11 follows object 10 without a gap; beside the rows there are 5 between
    // them.
    x11 = k11.x, y11 = bottom + c.of[10].height;
    w = std::max(w, x11 + k11.width + 20);
    row = y11 + k11.height + 5;
  } else {
    x10 = width_so_far, y10 = c.of[1].y;
    x11 = width_so_far, y11 = y10 + c.of[10].height + 5;
    w = width_so_far + k11.width + 10;
    // The last line of objects must clear the rows as well as object 11, so the lower of the two
    // decides.
    row = std::max(y11 + k11.height + 5, bottom);
  }
  // The code is carried along, so after a first failure no further object is added and that
  // failure is returned.
  int32_t rc = list.add(10, x10, y10, c.of[10]);
  if (rc == POP_DONE) rc = list.add(11, x11, y11, k11);
  for (int32_t o : {12, 13, 5})
    if (rc == POP_DONE) rc = list.add(o, kept(g_srchimp_tail, o).x, row, c.of[o]);
  if (rc != POP_DONE) return rc;
  *width = w;
  *height = row + c.of[5].height + 35;
  return POP_DONE;
}

int32_t run_tail(int32_t window, int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width,
                 int32_t* height, PlacementList& list) {
  *width = width_so_far;
  // The width was preset above because desc_tail never sets it. Anything but 66 and 68 is treated
  // as 70, so callers have to sort out other windows first.
  if (window == 66) return desc_tail(bottom, height, list);
  if (window == 68) return srch_tail(width_so_far, bottom, rows, width, height, list);
  return srchimp_tail(width_so_far, bottom, rows, width, height, list);
}

// The rows of a description or search window in `columns` columns, then
// its tail.
int32_t layout_rows(int32_t window, int32_t rows_arg, int32_t columns, PopNode** list, int32_t* width,
                    int32_t* height) {
  *list = nullptr;
  if (window != 66 && window != 68 && window != 70) return POP_NOT_SERVED;
  // Only the low 16 bits are the row count, and a count of 0 is laid out as one row.
  int32_t n = std::max(rows_arg & 0xFFFF, 1);
  LayoutRect label, key;
  // These two objects are the pattern for all rows: their place is the first row, and the copies
  // take over their sizes. The key-in is object 5 in window 68 and object 4 in the other two.
  if (!read_rect(window, 2, &label) || !read_rect(window, window == 68 ? 5 : 4, &key)) return POP_DLGMGR_FAILED;
  int32_t pitch = label.height + 5;
  // Rows per column.
  int32_t per[3] = {n, 0, 0};
  // Earlier columns take the extra row: 7 rows become 4 and 3.
  if (columns == 2) {
    per[0] = (n + 1) / 2, per[1] = n - per[0];
  } else if (columns == 3) {
    // A remainder goes to the leftmost columns: 7 rows become 3, 2 and 2, while 8 become 3, 3 and
    // 2.
    per[0] = (n + 2) / 3;
    per[1] = n % 3 == 2 ? (n + 2) / 3 : n / 3;
    per[2] = n - per[0] - per[1];
  }
  PlacementList placed(nullptr);
  int32_t rc = POP_DONE;
  // The pattern row is listed only for a single row in one column. In every other case it is left
  // out of the list, and the loop below starts with the second row.
  if (n == 1 && columns == 1) {
    rc = placed.add(2, label.x, label.y, label);
    if (rc == POP_DONE) rc = placed.add(window == 68 ? 5 : 4, key.x, key.y, key);
  }
  int32_t shift = key.width + label.width + 20, j = 0;
  for (int32_t col = 0; col < columns && rc == POP_DONE; ++col) {
    // j runs on across the columns, so the copies are numbered without gaps. For 7 rows in two
    // columns the first column gives j 0 to 2 and the second 3 to 5, which is labels 200 to 205
    // and key-ins 100 to 105.
    for (int32_t k = col == 0 ? 1 : 0; k < per[col] && rc == POP_DONE; ++k, ++j) {
      rc = placed.add(200 + j, label.x + col * shift, label.y + k * pitch, label);
      if (rc == POP_DONE) rc = placed.add(100 + j, key.x + col * shift, key.y + k * pitch, key);
    }
  }
  if (rc != POP_DONE) return rc;
  // The first column is never shorter than the others, so it sets the bottom. With y 40, height 20
  // and 4 rows the pitch is 25 and the bottom is 40 + 75 + 20 + 5 = 140.
  int32_t bottom = label.y + (per[0] - 1) * pitch + label.height + 5;
  int32_t w = columns == 1 ? key.x + key.width + 20 : label.x + columns * shift;
  *height = bottom + 30;
  // On failure `placed` frees its nodes when it goes out of scope, and the caller's list stays
  // null as set at the start.
  if (int32_t tail_rc = run_tail(window, w, bottom, n, width, height, placed); tail_rc != POP_DONE) return tail_rc;
  *list = placed.release();
  return POP_DONE;
}

// Wraps a tail for callers that already hold a list. The list is taken over at once and the
// caller's pointer cleared; on failure the nodes passed in are freed too, and the caller is left
// with null.
template <typename Tail>
int32_t public_tail(PopNode** list, Tail tail) {
  PlacementList placed(*list);
  *list = nullptr;
  int32_t rc = tail(placed);
  if (rc == POP_DONE) *list = placed.release();
  return rc;
}

}  // namespace

extern "C" {

int32_t parts_pop_rows1(int32_t window, int32_t rows, PopNode** list, int32_t* width, int32_t* height) {
  return layout_rows(window, rows, 1, list, width, height);
}

int32_t parts_pop_rows2(int32_t window, int32_t rows, PopNode** list, int32_t* width, int32_t* height) {
  return layout_rows(window, rows, 2, list, width, height);
}

int32_t parts_pop_rows3(int32_t window, int32_t rows, PopNode** list, int32_t* width, int32_t* height) {
  return layout_rows(window, rows, 3, list, width, height);
}

// `rows` has no influence here, as run_tail does not pass it on to desc_tail.
int32_t parts_pop_desctail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                           PopNode** list) {
  return public_tail(list,
                     [&](PlacementList& l) { return run_tail(66, width_so_far, bottom, rows, width, height, l); });
}

// `rows` matters here: with up to 7 the tail is stacked below the rows even when the window's
// option is off.
int32_t parts_pop_srchtail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                           PopNode** list) {
  return public_tail(list,
                     [&](PlacementList& l) { return run_tail(68, width_so_far, bottom, rows, width, height, l); });
}

int32_t parts_pop_srchimptail(int32_t width_so_far, int32_t bottom, int32_t rows, int32_t* width, int32_t* height,
                              PopNode** list) {
  return public_tail(list,
                     [&](PlacementList& l) { return run_tail(70, width_so_far, bottom, rows, width, height, l); });
}

}  // extern "C"
