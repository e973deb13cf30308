// Collecting parts of the drawing into the bill of materials: the walks
// over every part and over the parts nested in one, the passes of the
// collection menu (all parts, a named view, an area, the temporary group,
// a pick), the tree window's collect and release, and finding and
// brightening the parts of a row again.
#include <cstring>
#include <vector>

#include "partsfn/display/messages.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_displays.h"
#include "partsfn/model/part_ids.h"
#include "partsfn/model/part_model.h"
#include "partsfn/model/part_queries.h"
#include "partsfn/model/part_tree.h"
#include "partsfn/tables/bom_collect_walk.h"
#include "partsfn/tables/bom_table.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Moves parts between the drawing and the table's rows, keeping row, collected mark and brightness
// in step. The passes over the whole drawing, a view, an area or the group find candidates, skip
// those switched off, and hand each to collect_one or to C_parts_dscrecs, which can also follow
// the nested parts. Parts are reached by a resumable walk over the models and by a depth-first
// step through the nesting. Row searches use a walk of their own, so they do not disturb the one
// behind bom_next_part. Functions that switch the current model put the earlier one back.
constexpr int32_t kCollectViewType = 3005;
constexpr int32_t kCollectDetailType = 3007;

// The walk state of bom_next_part.
bom_walk::PartWalk g_collect_walk;

bool collect_valid(const ElemPtr& e) {
  // Starts as a failure, so only a check that succeeds and reports 0 makes the pointer valid.
  int32_t status = 1;
  return !elem_is_null(e) && C_mgqry_ptrchk(&e, &status) == 0 && status == 0;
}

ElemPtr collect_header_of(const ElemPtr& part) {
  ElemPtr header{};
  C_meqry_getpahdr(&part, &header);
  return header;
}

void collect_brighten(int32_t mode, const ElemPtr& part) {
  ElemPtr header = collect_header_of(part);
  C_parts_paelmbrt(mode, 0, &header);
}

// The collection mode of a pass's level flag.
int32_t collect_mode(int32_t top_level) { return top_level == 1 ? 2 : 1; }

// Collects one part of a pass into its row; 0, or the error that ends
// the pass (a failed merge undoes the pass first).
int32_t collect_one(const ElemPtr& part, int32_t* added) {
  // A part collected earlier is passed over without setting added, so a pass can find parts and
  // still add none.
  if (bom_collected_mark(3, &part) == 1) return 0;
  BomRow row{};
  if (int32_t rc = bom_row_make(&part, &row); rc != 0) return rc;
  if (int32_t rc = bom_row_add(&TABLE.row_count, row); rc != 0) {
    bom_rows_undo(1, &TABLE.row_count);
    return rc;
  }
  *added = 1;
  // Marked only once the row exists; a part whose row failed therefore stays open for a later
  // pass.
  bom_collected_mark(2, &part);
  collect_brighten(2, part);
  return 0;
}

// Pads a key field to `width` characters: it ends at its terminator.
void collect_key_field(char* to, const char* from, size_t width) {
  size_t n = 0;
  while (n < width && from[n] != '\0') ++n;
  std::memcpy(to, from, n);
  std::memset(to + n, ' ', width - n);
}

// Whether a part element counts for a row key (the current view's parts,
// or any view's when the current cell is a view).
struct KeyMatch {
  char library[8];
  char part_id[16];
  int32_t cell_kind;
  ElemPtr cell;
};

// With cell kind 1 the part must lie in exactly the current cell; otherwise it may lie in any
// element of type 3005. The test uses the top part, and a part for which none is found stands for
// itself.
bool collect_counts_by_view(const KeyMatch& m, const ElemPtr& part) {
  ElemPtr top{}, view{};
  if (C_parts_gttoppa(&part, &top) != 0) top = part;
  C_mgqry_getvwptr(&top, &view);
  return m.cell_kind == 1 ? view == m.cell : C_mgqry_getgt(&view) == kCollectViewType;
}

// The library name and id are compared before the view is looked up (the
// cheaper test first); a failed name read counts only for a part that
// counts by its view.
int32_t collect_key_matches(const KeyMatch& m, const ElemPtr& part, bool* matches) {
  *matches = false;
  char name[kPartLibraryNameChars + 1] = {};
  int32_t rc = C_parts_gtlibnam(&part, name);
  // A part without a library name is compared as eight blanks, so it matches a key whose library
  // is blank.
  if (rc == BOM_NO_LIBRARY_NAME)
    name[0] = '\0';
  else if (rc != 0)
    return collect_counts_by_view(m, part) ? rc : 0;
  char padded[8];
  collect_key_field(padded, name, sizeof padded);
  if (std::memcmp(padded, m.library, sizeof padded) != 0) return 0;
  PartId id{};
  // An unreadable id means no match and not an error, so the search goes on with the other parts.
  if (C_parts_gtpartid(1, &part, &id) != 0) return 0;
  char flat[kPartFlatIdBytes] = {};
  C_parts_flatid(PARTS_ID_ONLY, id, flat);
  char flat_padded[16];
  collect_key_field(flat_padded, flat, sizeof flat_padded);
  *matches = std::memcmp(flat_padded, m.part_id, sizeof flat_padded) == 0 && collect_counts_by_view(m, part);
  return 0;
}

}  // namespace

namespace bom_walk {

// Fetches the list of models again and sets the position before the first one. It must run before
// next, which relies on the count and cursor set here.
int32_t PartWalk::restart() {
  index = 0;
  cursor = ElemPtr{0, 0};
  last = ElemPtr{0, 0};
  count = 0;
  C_mltmi_migtrv(instances, &count);
  return count > 0 ? 0 : BOM_NO_INSTANCE;
}

// Each call returns one part and keeps the model index and the last header for the following call.
// Models without further parts are passed over inside the loop.
int32_t PartWalk::next(ElemPtr* part) {
  int32_t remembered = MD.current_instance;
  int32_t rc = BOM_NOT_FOUND;
  while (index < count) {
    if (C_mltmi_micrnt(instances[index]) != 0) {
      rc = BOM_NO_INSTANCE;
      break;
    }
    ElemPtr found{};
    int32_t status = 0;
    C_meqry_nextp(&cursor, &found, &status);
    // Status 1 is accepted only while the cursor is still zero, that is for the first step in a
    // model. Later it ends the model like status 0; the cursor is then zeroed for the next one.
    if (status == 0 || (status == 1 && cursor.elem != 0)) {
      cursor = ElemPtr{0, 0};
      ++index;
      continue;
    }
    // The cursor keeps the header, since the search steps over headers, while the caller receives
    // the part element.
    cursor = found;
    ElemPtr element{};
    C_meqry_getpaptr(&found, &element);
    *part = ElemPtr{found.model, element.elem};
    last = *part;
    rc = 0;
    break;
  }
  C_mltmi_micrnt(remembered);
  return rc;
}

// A limit of 0 gathers every match; a limit of n stops at the n-th. After an error the parts found
// before it stay in out.
int32_t row_parts(const BomRowKey& key, int32_t limit, std::vector<ElemPtr>* out) {
  PartWalk walk;
  if (walk.restart() != 0) return BOM_NO_INSTANCE;
  KeyMatch m{};
  collect_key_field(m.library, key.library, sizeof m.library);
  collect_key_field(m.part_id, key.part_id, sizeof m.part_id);
  int32_t remembered = MD.current_instance;
  C_meqry_getvdt(&m.cell_kind, &m.cell);
  int32_t rc = 0;
  ElemPtr part{};
  while (walk.next(&part) == 0) {
    bool matches = false;
    // The walk returns with the earlier model current, so the part's own model is set before its
    // name and id are read.
    C_mltmi_micrnt(part.model);
    rc = collect_key_matches(m, part, &matches);
    if (rc != 0) break;
    if (!matches) continue;
    out->push_back(part);
    if (limit > 0 && static_cast<int32_t>(out->size()) >= limit) break;
  }
  C_mltmi_micrnt(remembered);
  return rc;
}

}  // namespace bom_walk

extern "C" {

// The part passed in only decides between starting and going on: a null or invalid one starts
// anew, and any other resumes at the stored position. Two interleaved loops would share that
// position.
int32_t bom_next_part(ElemPtr* part) {
  if (!collect_valid(*part)) {
    if (int32_t rc = g_collect_walk.restart(); rc != 0) return rc;
  }
  return g_collect_walk.next(part);
}

// Tries the first part inside, then the next sibling, then climbs and tries the sibling there. For
// A holding B and D, with C in B, starting at A with depth 1 and stop depth 1, it gives B at 2, C
// at 3 and D at 2, then 0. The cursor and depth must be passed back unchanged between calls.
int32_t bom_nested_next(int32_t stop_depth, ElemPtr* cursor, ElemPtr* next_part, ElemPtr* next_header,
                        int32_t* depth) {
  int32_t state = PARTS_STEP_FIRST;
  ElemPtr from = *cursor;
  for (int32_t guard = 0; guard < 1 << 20; ++guard) {
    ElemPtr p{}, h{};
    bool found = C_parts_gtnxpart(state, 1, &from, &p, &h) == 0;
    if (found) {
      if (state == PARTS_STEP_FIRST) ++*depth;
      if (state == PARTS_STEP_FIRST || state == PARTS_STEP_NEXT_END) {
        *next_part = p;
        *next_header = h;
        *cursor = h;
        return 1;
      }
      // Back in the containing part.
      *cursor = h;
      --*depth;
      if (*depth <= stop_depth) return 0;
      state = PARTS_STEP_NEXT_END;
      from = h;
      continue;
    }
    if (state == PARTS_STEP_FIRST) {
      // A starting part with nothing inside ends here; going on to its sibling would leave the
      // nesting that was asked for.
      if (*depth <= stop_depth) return 0;
      state = PARTS_STEP_NEXT_END;
    } else if (state == PARTS_STEP_NEXT_END) {
      state = PARTS_STEP_ENCLOSING;
    } else {
      return 0;
    }
  }
  return 0;
}

// Returns 1 when something changed, 0 when nothing did, and otherwise the row error, which callers
// recognise as a value above 1. Mode 1 treats the part and all that is nested in it; mode 2
// collects the part alone.
int32_t C_parts_dscrecs(int32_t mode, int32_t remove, ElemPtr* part) {
  // Notes the row count first, so that a failed add can take the rows back to this point.
  bom_rows_mark(1, TABLE.row_count);
  ElemPtr current = *part;
  ElemPtr cursor = collect_header_of(current);
  int32_t depth = 1;
  int32_t result = 0;
  bool start = true;
  for (;;) {
    if (C_parts_choshoff(&current) == 0) {
      if (remove == 0) {
        if (bom_collected_mark(3, &current) == 0) {
          BomRow row{};
          // A part for which no row can be made is passed over and the walk goes on, unlike in
          // collect_one, where it ends the pass.
          if (bom_row_make(&current, &row) == 0) {
            if (int32_t rc = bom_row_add(&TABLE.row_count, row); rc != 0) {
              bom_rows_undo(1, &TABLE.row_count);
              if (rc == BOM_ROWS_FULL) C_parts_dspmsg(kBomMsgRowsFull);
              return rc;
            }
            result = 1;
            bom_collected_mark(2, &current);
            collect_brighten(2, current);
          }
        }
      } else if (start || mode == 1) {
        // The row is reduced only for a part that was collected, but the mark and brightness are
        // reset either way.
        if (bom_collected_mark(3, &current) == 1) {
          bom_row_remove_one(&current);
          result = 1;
        }
        bom_collected_mark(1, &current);
        collect_brighten(1, current);
      } else {
        int32_t status = 0;
        SSR_ssr_ssr(5, 0, &current, &status);
      }
    }
    // In mode 2 only a removal goes on into the nested parts; they get the display call above and
    // keep their rows and marks.
    if (mode == 2 && remove == 0) return result;
    start = false;
    ElemPtr next_part{}, next_header{};
    if (bom_nested_next(1, &cursor, &next_part, &next_header, &depth) == 0) return result;
    current = next_part;
    cursor = next_header;
  }
}

int32_t bom_collect_all(int32_t top_level, int32_t* found, int32_t* added) {
  *found = *added = 0;
  bom_rows_mark(1, TABLE.row_count);
  // The null part makes the first bom_next_part start a new walk.
  ElemPtr part{0, 0};
  for (;;) {
    int32_t rc = bom_next_part(&part);
    // Running out of parts is the normal end of the pass; other codes are passed on as errors.
    if (rc == BOM_NOT_FOUND) return 0;
    if (rc != 0) return rc;
    if (C_parts_choshoff(&part) != 0) continue;
    if (top_level == 1 && bom_part_top_level(&part) == 0) continue;
    *found = 1;
    if (int32_t err = collect_one(part, added); err != 0) return err;
  }
}

int32_t bom_collect_view(int32_t top_level, const char* view_name, int32_t release, int32_t* found,
                         int32_t* added) {
  *found = *added = 0;
  bom_rows_mark(1, TABLE.row_count);
  ElemPtr part{0, 0};
  for (;;) {
    int32_t rc = bom_next_part(&part);
    if (rc == BOM_NOT_FOUND) return 0;
    if (rc != 0) return rc;
    if (C_parts_choshoff(&part) != 0) continue;
    if (top_level == 1 && bom_part_top_level(&part) == 0) continue;
    if (bom_part_in_view(&part, view_name) != 1) continue;
    *found = 1;
    if (release) {
      // Found is already set, so a release also reports matching parts that were not collected.
      if (bom_collected_mark(3, &part) != 1) continue;
      // The row goes first: if that fails, the part is still marked as collected.
      if (int32_t err = bom_row_remove_one(&part); err != 0) return err;
      bom_collected_mark(1, &part);
      collect_brighten(1, part);
      continue;
    }
    if (int32_t err = collect_one(part, added); err != 0) return err;
  }
}

// Collects the outermost part in the area for each part header met. Corners 10, 5, 2, 8 become
// minimum 2, 5 and maximum 10, 8, so the two points may be picked in any order.
int32_t bom_collect_area(int32_t top_level, const double* corners, int32_t* found, int32_t* added) {
  *found = *added = 0;
  // Corners in any order: minimum x and y, maximum x and y.
  double rect[4] = {corners[0] < corners[2] ? corners[0] : corners[2],
                    corners[1] < corners[3] ? corners[1] : corners[3],
                    corners[0] < corners[2] ? corners[2] : corners[0],
                    corners[1] < corners[3] ? corners[3] : corners[1]};
  bom_rows_mark(1, TABLE.row_count);
  int32_t mode = collect_mode(top_level);
  ElemPtr cell{};
  int32_t kind = 0;
  C_meqry_getvdt(&kind, &cell);
  // The part headers of the current view's model, in pointer order.
  ElemPtr cursor{cell.model, 0};
  for (;;) {
    ElemPtr header{};
    int32_t status = 0;
    C_meqry_nextp(&cursor, &header, &status);
    if (status == 0 || (status == 1 && cursor.elem != 0)) return 0;
    cursor = header;
    ElemPtr element{};
    C_meqry_getpaptr(&header, &element);
    ElemPtr part{header.model, element.elem};
    ElemPtr in_area{};
    if (C_parts_choshoff(&part) != 0 || bom_part_in_area(rect, &part, &in_area) != 0) continue;
    *found = 1;
    // Several nested parts may lead to the same outer part; its collected mark keeps it from being
    // added twice.
    int32_t rc = C_parts_dscrecs(mode, 0, &in_area);
    if (rc == 1) *added = 1;
    if (rc > 1) return rc;
  }
}

// Climbs from the part through its enclosing parts and overwrites out at each hit, so the
// outermost hit remains: with C in B in A and only B outside, the answer is A. A point exactly on
// the border is outside. Without a hit the result is 1 and out is unchanged.
int32_t bom_part_in_area(const double* rectangle, const ElemPtr* part, ElemPtr* out) {
  int32_t rc = 1;
  ElemPtr cur = *part;
  ElemPtr cur_header = collect_header_of(cur);
  for (int32_t guard = 0; guard < 1000; ++guard) {
    double xy[2] = {0.0, 0.0};
    if (C_mgqry_retrve(&cur, 2, 0, xy) == 0 && rectangle[0] < xy[0] && xy[0] < rectangle[2] &&
        rectangle[1] < xy[1] && xy[1] < rectangle[3]) {
      *out = cur;
      rc = 0;
    }
    ElemPtr up{}, header{};
    if (C_parts_gtnxpart(PARTS_STEP_ENCLOSING, 2, &cur_header, &up, &header) != 0) break;
    cur = up;
    cur_header = header;
  }
  return rc;
}

int32_t bom_collect_group(int32_t top_level, int32_t* found, int32_t* added) {
  *found = *added = 0;
  int32_t mode = collect_mode(top_level);
  ElemPtr previous{0, 0}, next{};
  for (;;) {
    C_group_nxttmp(&previous, &next);
    int32_t status = 1;
    // The end of the group shows as a pointer that fails the check, which is the regular way out
    // of this loop.
    if (C_mgqry_ptrchk(&next, &status) != 0 || status != 0) return 0;
    previous = next;
    if (C_mgqry_getgt(&next) != PARTS_TYPE_ELEMENT || C_parts_choshoff(&next) != 0) continue;
    *found = 1;
    ElemPtr part = next;
    int32_t rc = C_parts_dscrecs(mode, 0, &part);
    if (rc == 1) *added = 1;
    if (rc > 1) return rc;
  }
}

int32_t bom_collect_picked(int32_t mode, const ElemPtr* picked) {
  if (mode != 1 && mode != 2) return BOM_BAD_KIND;
  ElemPtr part{}, header{};
  if (int32_t rc = C_parts_ckinpart(picked, &part, &header); rc != 0) return rc;
  // The collected mark serves as the remove argument, so picking the same part again releases it.
  return C_parts_dscrecs(mode, bom_collected_mark(3, &part), &part);
}

// Resets the mark and the brightness but leaves the table's rows alone. It answers 1 only when it
// released the part.
int32_t bom_collected_release(const ElemPtr* part) {
  if (C_mgqry_getshob(part) == 0 || bom_collected_mark(3, part) != 1) return 0;
  ElemPtr outer{}, header{}, view{};
  ElemPtr own = collect_header_of(*part);
  if (C_parts_gtnxpart(PARTS_STEP_OUTERMOST, 1, &own, &outer, &header) != 0) outer = *part;
  // A part whose outermost part lies in a detail stays collected.
  if (C_mgqry_getvwptr(&outer, &view) == 0 && C_mgqry_getgt(&view) == kCollectDetailType) return 0;
  bom_collected_mark(1, part);
  collect_brighten(1, *part);
  return 1;
}

// The buffer needs three characters, two for the name and one for the terminator. It is written
// only when the answer is 1.
int32_t bom_current_view_name(char* name) {
  int32_t kind = 0;
  ElemPtr view{};
  if (C_meqry_getvdt(&kind, &view) != 0 || kind != 0) return 0;
  CelInfo info{};
  if (C_cel_gtavinf(1, view.elem, &info, nullptr) != 0) return 0;
  name[0] = info.name[0];
  name[1] = info.name[1];
  name[2] = '\0';
  return 1;
}

int32_t bom_view_name_exists(const char* name) {
  int32_t list[kCoredataMaxInstances] = {};
  int32_t count = 0;
  C_mltmi_migtrv(list, &count);
  int32_t remembered = MD.current_instance;
  int32_t exists = 0;
  for (int32_t i = 0; i < count && !exists; ++i) {
    if (C_mltmi_micrnt(list[i]) != 0) continue;
    ElemPtr first{}, view{};
    if (C_meqry_nextv(nullptr, &first) != 0) continue;
    view = first;
    do {
      CelInfo info{};
      if (C_cel_gtavinf(1, view.elem, &info, nullptr) == 0 && std::memcmp(info.name, name, 2) == 0) exists = 1;
      ElemPtr next{};
      if (C_meqry_nextv(&view, &next) != 0) break;
      // Steps on until the chain of views comes back to the first one, which ends the loop for a
      // model with a single view too.
      view = next;
    } while (!(view == first) && !exists);
  }
  C_mltmi_micrnt(remembered);
  return exists;
}

// The name can only be read from the current view, so the part's view is activated for the reading
// and the former state put back.
int32_t bom_part_in_view(const ElemPtr* part, const char* name) {
  ElemPtr outer{}, header{}, view{};
  ElemPtr own = collect_header_of(*part);
  if (C_parts_gtnxpart(PARTS_STEP_OUTERMOST, 1, &own, &outer, &header) != 0) outer = *part;
  if (C_mgqry_getvwptr(&outer, &view) != 0) return 0;
  int32_t remembered = MD.current_instance;
  int32_t saved[4] = {};
  C_mltmi_micrnt(part->model);
  // Saved after the switch to the part's model and restored before the switch back, so both calls
  // act on the same model.
  C_meqry_getvdp(saved);
  char found[4] = {};
  int32_t ok = C_mgoper_activv(&view) == 0 && bom_current_view_name(found) == 1;
  C_meoper_setvdp(saved);
  C_mltmi_micrnt(remembered);
  return ok && std::memcmp(found, name, 2) == 0 ? 1 : 0;
}

// Counts from 1 in walk order. Passing n as the limit ends the walk at the wanted part, and a
// shorter result means there is no n-th one.
int32_t bom_row_find_part(int32_t n, BomRowKey key, ElemPtr* out) {
  if (n < 1) return BOM_BAD_INDEX;
  std::vector<ElemPtr> parts;
  if (int32_t rc = bom_walk::row_parts(key, n, &parts); rc != 0) return rc;
  if (static_cast<int32_t>(parts.size()) < n) return BOM_NOT_FOUND;
  *out = parts[n - 1];
  return 0;
}

int32_t bom_row_brighten(int32_t mode, BomRowKey key) {
  // One walk gives every part of the row, in the order the n-th part
  // search counts them.
  std::vector<ElemPtr> parts;
  bom_walk::row_parts(key, 0, &parts);
  for (const ElemPtr& part : parts) collect_brighten(mode, part);
  return parts.empty() ? BOM_NOT_FOUND : 0;
}

}  // extern "C"
