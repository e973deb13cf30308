// The model database's fresh model with one view, the parts blocks (and
// the CAD system's option block the parts texts read) cleared, and a
// helper that stores part elements and part headers the way the parts
// module lays them out.
#ifndef TARVEX_TESTS_PARTSFN_MODEL_PARTS_FIXTURE_H
#define TARVEX_TESTS_PARTSFN_MODEL_PARTS_FIXTURE_H

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "partsfn/model/part_model.h"
#include "tests/platform/coreutil/model_fixture.h"

class PartsTest : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    PARTSCOM = PartscomBlock{};
    PARTSC1 = Partsc1Block{};
    PARTSC2 = Partsc2Block{};
    PARTSC2.scale = 1.0;
    PARTSLIB = PartslibBlock{};
    PARTSSYS = PartssysBlock{};
    PARTSC3.batch = 0;
    PARTSCOM.separator[0] = '|';
    WILDEX = WildexBlock{};  // the CAD system's wildcard option, off
  }

  // A part header of the kind and its part element under the current view,
  // linked both ways.
  struct Part {
    ElemPtr element;
    ElemPtr header;
  };
  Part make_part(int32_t kind) { return make_part_in(kind, ElemPtr{0, 0}); }

  // The same with the part element under a parent (a part header or a
  // view-level element; 0/0 the current view).  The header's chain words
  // name itself, as a new header's do.
  Part make_part_in(int32_t kind, const ElemPtr& parent) {
    Part p;
    C_mecrt_ststoelm(nullptr);
    p.header = store_words(PARTS_TYPE_HEADER, kind, std::vector<int32_t>(kPartHeaderWords, 0));
    std::vector<int32_t> chains(kPartHeaderChains, p.header.elem);
    C_mgrpl_replce_l(&p.header, kPartHeaderChains, 0, chains.data());
    std::vector<int32_t> words(kPartElementWords, 0);
    const double identity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    std::memcpy(words.data(), identity, sizeof identity);
    words[kPartElementHeaderWord] = p.header.elem;
    C_mecrt_ststoelm(parent.elem ? &parent : nullptr);
    p.element = store_words(PARTS_TYPE_ELEMENT, kind, words);
    C_mecrt_ststoelm(nullptr);
    C_mgrpl_replce_l(&p.header, 1, kPartHeaderLastPart, &p.element.elem);
    C_merpl_chgpacnt(&p.header, 1);
    C_mgqry_update(1);
    return p;
  }

  // A line stored as a member of a part header.
  ElemPtr member_of(const ElemPtr& header) {
    C_mecrt_ststoelm(&header);
    ElemPtr e = line(0, 0, 1, 1);
    C_mecrt_ststoelm(nullptr);
    C_mgqry_update(1);
    return e;
  }

  // The direct members of a container (made current), in chain order.
  static std::vector<ElemPtr> members(const ElemPtr& container) {
    std::vector<ElemPtr> out;
    C_mltmi_micrnt(container.model);
    C_meqry_stnexte(&container);
    ElemPtr at{0, 0}, next{};
    while (C_mgqry_nexte(&at, &next) == 0 && next.elem != 0) {
      out.push_back(next);
      at = next;
    }
    C_meqry_stnexte(nullptr);
    return out;
  }
  // The part header of a part element (0/0 none).
  static ElemPtr header_of(const ElemPtr& part) {
    ElemPtr h{};
    C_meqry_getpahdr(&part, &h);
    return h;
  }

  // Puts two part headers into one parent set (3011, sub-type 2).
  ElemPtr share(const ElemPtr& first, const ElemPtr& second) {
    ElemPtr members[2] = {first, second}, set{};
    int32_t status = 0;
    C_mecrt_makset(3011, 2, 2, members, &set, &status);
    C_mgqry_update(1);
    return set;
  }
};

#endif
