// Adding and removing the contours of a part.
#include "partsfn/model/contours.h"

#include <vector>

#include "partsfn/model/part_checks.h"
#include "partsfn/model/part_links.h"
#include "partsfn/model/part_model.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/fnlib2/fnlib2.h"

namespace parts_contours {

// Appends boundary contours to a part's contour data element and removes them again by number.
// Adding checks the part header, finds or makes the element, stores the pieces at its end, and
// only then raises the count in data word 0 and writes the contour's header word. Removing has no
// index to use: it steps from one header word to the next by the lengths kept there, so those
// lengths must stay exact.
constexpr int32_t kContourType = 3130;
constexpr int32_t kMaxPolylinePoints = 4096;

// A failed read gives 0, the same as a stored 0: parts_del_contour then sees a part without
// contours, or a contour length it refuses.
int32_t word(const ElemPtr& e, int32_t i) {
  int32_t value = 0;
  return C_mgqry_retrve_l(&e, 1, i, &value) == 0 ? value : 0;
}

void set_word(const ElemPtr& e, int32_t i, int32_t value) { C_mgrpl_replce_l(&e, 1, i, &value); }

// The contour data element of a part, made when it has none; 0/0 when the
// model has no room.
ElemPtr contour_element(const ElemPtr& header) {
  int32_t pointer = word(header, kPartHeaderContour);
  if (pointer != 0) return ElemPtr{header.model, pointer};
  int32_t error = 0;
  if (C_mgqry_mfulck(1, 3, &error) != 0 || error != 0) return ElemPtr{0, 0};
  int32_t tmpl[kElemAttrWords] = {kContourType, 0, 1};
  int32_t count = 0;
  ElemPtr made{0, 0};
  int32_t status = 0;
  if (C_mgcrt_stodata(tmpl, 1, &count, &made, &status) != 0 || made.elem == 0) return ElemPtr{0, 0};
  // Later calls find the element through this word; without it the next one would make another
  // element.
  set_word(header, kPartHeaderContour, made.elem);
  return made;
}

// Stores one piece: a polyline curve picked as a polyline goes as a
// temporary polyline of its points; that failing, or any other piece, the
// piece itself.
int32_t store_piece(const ElemPtr& contour, int32_t* position, const ElemPtr& picked, const ElemPtr& piece,
                    int32_t i, int32_t direction, const ElemPtr& part) {
  // Starts at 1 and must come back 0, so a pointer check that fails leads to storing the piece
  // itself.
  int32_t valid = 1;
  if (C_mgqry_ptrchk(&picked, &valid) == 0 && valid == 0 && C_mgqry_getgt(&picked) == 21 &&
      C_mgqry_getgt(&piece) == 15 && C_mgqry_getsgt(&piece) == 3) {
    std::vector<double> points(2 * kMaxPolylinePoints);
    int32_t n = 0;
    if (C_bnd_cvtlnspl(&piece, kMaxPolylinePoints, &n, points.data()) == 0 && n > 0) {
      // The point count goes first as a double, then two doubles per point. Sizes are given in
      // 4-byte words: 3 points make 7 doubles, so 4 * 3 + 2 = 14 words.
      std::vector<double> doubles(1 + 2 * static_cast<size_t>(n));
      doubles[0] = n;
      std::copy(points.begin(), points.begin() + 2 * n, doubles.begin() + 1);
      int32_t tmpl[kElemAttrWords] = {21, 0, 0};
      tmpl[10] = 4 * n + 2;
      ElemPtr temporary{0, 0};
      int32_t status = 0;
      if (C_mgcrt_stoelt_l(tmpl, 4 * n + 2, reinterpret_cast<const int32_t*>(doubles.data()), &temporary,
                           &status) == 0) {
        int32_t rc = C_arf_bndsto(&contour, position, &temporary, i, direction, &part);
        // The temporary polyline goes whether or not it was stored, before the result is looked
        // at.
        C_mgers_erasez(&temporary, &status);
        if (rc == 0) return 0;
      }
    }
  }
  return C_arf_bndsto(&contour, position, &piece, i, direction, &part);
}

}  // namespace parts_contours

extern "C" {

int32_t C_parts_ctcont(const ElemPtr* header, int32_t count, const ElemPtr* picked, const ElemPtr* pieces,
                       const int32_t* directions, int32_t* number) {
  using namespace parts_contours;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  parts_links::ModelState state;
  if (C_mltmi_micrnt(header->model) != 0) return PARTS_NOT_CURRENT;
  ElemPtr contour = contour_element(*header);
  if (contour.elem == 0) return PARTS_MODEL_FULL;
  int32_t contours = word(contour, 0);
  if (contours >= kPartContoursMax) return PARTS_LIMIT;
  // The element's length word is the next free data word + 2.
  int32_t start = 0;
  C_mgqry_retrve_l(&contour, 1, -2, &start);
  // With only data word 0 in use the length word is 3, so the contour begins at data word 1. start
  // keeps the old length for the header word and for undoing a failure.
  int32_t position = start - 2;
  // A negative count takes the failure path with nothing written.
  bool stored = count >= 0;
  for (int32_t i = 0; i < count && stored; ++i)
    stored = store_piece(contour, &position, picked[i], pieces[i], i + 1, directions[i], part) == 0;
  if (!stored) {
    // Drop what was written: the added words become a released block
    // after the element's data, whose length goes back to what it was.
    int32_t length = 0;
    C_mgqry_retrve_l(&contour, 1, -2, &length);
    if (length > start) {
      // Both words are written while the length still covers them; the length is cut back last.
      set_word(contour, start - 2, length - start);
      set_word(contour, start - 1, 0);
      MD4D[C_mgqry_getdtptr(&contour)] = start;
    }
    return PARTS_MODEL_FULL;
  }
  // Raised only after the last piece is stored, so a failed contour is never counted.
  set_word(contour, 0, contours + 1);
  // A contour of 2 pieces from word 1 with position ending at 21 gets length 20 and the header
  // word 0x20014.
  set_word(contour, start - 2, (position - (start - 2)) | (count << 16));
  *number = contours + 1;
  return PARTS_OK;
}

int32_t parts_del_contour(const ElemPtr* header, int32_t n) {
  using namespace parts_contours;
  ElemPtr part{0, 0};
  int32_t rc = C_parts_ckphptr(header, &part);
  if (rc != PARTS_OK) return rc;
  int32_t pointer = word(*header, kPartHeaderContour);
  if (pointer == 0) return PARTS_OK;
  ElemPtr contour{header->model, pointer};
  int32_t contours = word(contour, 0);
  if (n < 1 || n > contours) return PARTS_BAD_ARG;
  if (contours == 1) {
    int32_t status = 0;
    C_mgers_erasez(&contour, &status);
    // A pointer left here would lead the next C_parts_ctcont to an erased element.
    set_word(*header, kPartHeaderContour, 0);
    return PARTS_OK;
  }
  int32_t length = C_mgqry_getdleng(&contour);
  // Word 0 is the count, so the first contour starts at 1. With lengths 20 and 15, contour 3 is
  // found at 1 + 20 + 15 = 36.
  int32_t at = 1;
  for (int32_t k = 1; k < n; ++k) {
    int32_t words = word(contour, at) & 0xFFFF;
    // A length below 1 would keep the walk from advancing, and one past the end would take it out
    // of the element's data.
    if (words < 1 || at + words > length) return PARTS_BAD_ARG;
    at += words;
  }
  int32_t words = word(contour, at) & 0xFFFF;
  if (words < 1 || at + words > length || C_mgers_deldat(&contour, words, at) != 0) return PARTS_BAD_ARG;
  // Lowered only once the words are gone; a failed deletion returns above with the count
  // unchanged.
  set_word(contour, 0, contours - 1);
  return PARTS_OK;
}

}  // extern "C"
