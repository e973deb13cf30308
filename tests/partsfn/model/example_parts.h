// The example drawing of examples/parts/: a pump assembly of nested parts,
// a bolt shared by two parts, a library part three levels down, a
// reference part in a second view and a plate in a detail.  Built in the
// current (active) model with its two views; the example test saves it as
// examples/parts/PUMP.DWG and checks that the file is current.
#ifndef TARVEX_TESTS_PARTSFN_MODEL_EXAMPLE_PARTS_H
#define TARVEX_TESTS_PARTSFN_MODEL_EXAMPLE_PARTS_H

#include <cstring>
#include <string>
#include <vector>

#include "partsfn/model/contours.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/part_model.h"
#include "platform/coreutil/coreutil.h"
#include "platform/coreutil/coreutil_host.h"

namespace example_parts {

// Builds a fixed tree of parts in the current model and hands back its two views and its detail.
// build makes these first, then calls make from the outside in, because a part needs the header of
// its parent; line_in adds lines under a header. Both helpers steer storage through the element
// set by C_mecrt_ststoelm and set it back to null before they return, so nothing stored later
// lands in the wrong part.
struct Built {
  ElemPtr front, side, detail;
};

// A part of the example: its header and part element under the parent.
struct Part {
  // Attributes are set through the element, while nested parts and lines are stored under the
  // header.
  ElemPtr header, element;
};

// The header is stored first, with no store element set, because the part element must carry its
// number. A null id or desc leaves that attribute out.
inline Part make(int32_t kind, const ElemPtr& parent, const char* id, double z, const char* desc) {
  Part p;
  int32_t status = 0;
  C_mecrt_ststoelm(nullptr);
  int32_t tmpl[kElemAttrWords] = {PARTS_TYPE_HEADER, kind, 1};
  std::vector<int32_t> words(kPartHeaderWords, 0);
  C_mgcrt_stodata(tmpl, kPartHeaderWords, words.data(), &p.header, &status);
  // The chain words start out with the header's own number, which is known only once the header is
  // stored.
  std::vector<int32_t> chains(kPartHeaderChains, p.header.elem);
  C_mgrpl_replce_l(&p.header, kPartHeaderChains, 0, chains.data());
  std::vector<int32_t> data(kPartElementWords, 0);
  // Five doubles fill the first ten words of the element data.
  const double identity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  std::memcpy(data.data(), identity, sizeof identity);
  data[kPartElementHeaderWord] = p.header.elem;
  C_mecrt_ststoelm(&parent);
  int32_t etmpl[kElemAttrWords] = {PARTS_TYPE_ELEMENT, kind, 1};
  C_mgcrt_stoelm_l(etmpl, kPartElementWords, data.data(), &p.element, &status);
  C_mecrt_ststoelm(nullptr);
  // The link back from header to element has to wait until the element has its number.
  C_mgrpl_replce_l(&p.header, 1, kPartHeaderLastPart, &p.element.elem);
  C_merpl_chgpacnt(&p.header, 1);
  if (id) {
    PartId pid{};
    // Splits at the separator in PARTSCOM, which the caller sets to '|' beforehand: "BOLT|M8"
    // gives the id BOLT and the suffix M8.
    C_parts_divideid(3, id, &pid);
    C_parts_stpartid(3, &p.element, pid);
  }
  // A reference part stores no z, so the z passed for it is ignored.
  if (kind != PART_KIND_REFERENCE) C_parts_stzvalue(&p.element, z);
  if (desc) {
    PartDesc d{};
    // The text is padded with blanks, not zeros. Its length is not checked here, so desc must fit
    // into d.text.
    std::memset(d.text, ' ', sizeof d.text);
    d.mark = kPartDescMark;
    std::memcpy(d.text, desc, std::strlen(desc));
    d.line_count = 1;
    d.lines[0] = PartDescLine{1, 0, 1, static_cast<int16_t>(std::strlen(desc))};
    // Mode 2 stores the description on this part itself, not by its id.
    C_parts_stdesc(2, &p.element, d);
  }
  return p;
}

// A line stored in a part, and a contour of it.
inline ElemPtr line_in(const ElemPtr& header, double x1, double y1, double x2, double y2) {
  double p[2] = {x1, y1}, q[2] = {x2, y2}, l[5];
  int32_t status = 0;
  C_geom_ptlpt(p, q, l, &status);
  C_mecrt_ststoelm(&header);
  int32_t tmpl[kElemAttrWords] = {2, 0, 1};
  ElemPtr e{};
  C_mgcrt_stoelm(tmpl, 5, l, nullptr, &e, &status);
  C_mecrt_ststoelm(nullptr);
  return e;
}

inline Built build() {
  const double front_axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  const double side_axis[5] = {200.0, 0.0, 1.0, 0.0, 1.0};
  Built b;
  b.front = coreutil_host::make_view("FR", front_axis);
  b.side = coreutil_host::make_view("SD", side_axis);
  int32_t status = 0;
  int32_t dtmpl[kElemAttrWords] = {3007, 0, 1};
  std::vector<int32_t> dwords(30, 0);
  C_mgcrt_stodata(dtmpl, 30, dwords.data(), &b.detail, &status);
  // These words refer to the detail itself, so they can be filled only after it is stored.
  for (int32_t w = 17; w <= 19; ++w) C_mgrpl_replce_l(&b.detail, 1, w, &b.detail.elem);

  Part assembly = make(PART_KIND_OWN, b.front, "ASSEMBLY|A", 0.0, "PUMP ASSEMBLY");
  Part body = make(PART_KIND_OWN, assembly.header, "BODY|1", 5.0, "PUMP BODY");
  // The lines run round an 80 by 40 rectangle, each starting where the one before ends and the
  // last returning to 0,0. That is why all four directions below are 1.
  ElemPtr pieces[4] = {line_in(body.header, 0, 0, 80, 0), line_in(body.header, 80, 0, 80, 40),
                       line_in(body.header, 80, 40, 0, 40), line_in(body.header, 0, 40, 0, 0)};
  int32_t dirs[4] = {1, 1, 1, 1}, number = 0;
  C_parts_ctcont(&body.header, 4, pieces, pieces, dirs, &number);
  Part bolt_a = make(PART_KIND_LIBRARY, body.header, "BOLT|M8", 1.0, "HEX BOLT M8");
  // Library names take eight characters, so MECH is filled up with four blanks.
  C_parts_stlibnam(&bolt_a.element, "MECH    ");
  make(PART_KIND_OWN, body.header, "SEAL|1", 0.5, "LIP SEAL");
  Part impeller = make(PART_KIND_OWN, assembly.header, "IMPELLER|1", 2.0, "IMPELLER");
  Part shaft = make(PART_KIND_OWN, impeller.header, "SHAFT|1", 1.0, "DRIVE SHAFT");
  Part key = make(PART_KIND_LIBRARY, shaft.header, "KEY|1", 0.5, "FEATHER KEY");
  C_parts_stlibnam(&key.element, "MECH    ");
  Part cover = make(PART_KIND_OWN, b.front, "COVER|1", 8.0, "END COVER");
  Part bolt_b = make(PART_KIND_LIBRARY, cover.header, "BOLT|M8", 1.0, "HEX BOLT M8");
  C_parts_stlibnam(&bolt_b.element, "MECH    ");
  // BOLT|M8 exists as two parts with a header each, one in the body and one in the cover; the set
  // ties the two headers together.
  ElemPtr members[2] = {bolt_a.header, bolt_b.header}, set{};
  C_mecrt_makset(3011, 2, 2, members, &set, &status);
  Part ref = make(PART_KIND_REFERENCE, b.side, nullptr, 0.0, nullptr);
  RefIndex ri{};
  // The names are copied without a terminator; for group and user the lengths below say how many
  // characters count.
  std::memcpy(ri.group, "G1", 2);
  std::memcpy(ri.user, "USER01", 6);
  std::memcpy(ri.drawing, "MOTOR", 5);
  ri.group_length = 2;
  ri.user_length = 6;
  parts_set_refidx(&ref.element, ri);
  make(PART_KIND_PARAMETRIC, b.detail, "PLATE|1", 0.0, "BASE PLATE");
  C_mgqry_update(1);
  return b;
}

}  // namespace example_parts

#endif
