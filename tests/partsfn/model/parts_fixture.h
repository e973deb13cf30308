// The model database's fresh model with one view, the parts blocks
// cleared, and a helper that stores part elements and part headers the
// way the parts module lays them out.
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
  }

  // A part header of the kind and its part element under the current view,
  // linked both ways.
  struct Part {
    ElemPtr element;
    ElemPtr header;
  };
  Part make_part(int32_t kind) {
    Part p;
    p.header = store_words(PARTS_TYPE_HEADER, kind, std::vector<int32_t>(kPartHeaderWords, 0));
    std::vector<int32_t> words(kPartElementWords, 0);
    const double identity[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
    std::memcpy(words.data(), identity, sizeof identity);
    words[kPartElementHeaderWord] = p.header.elem;
    p.element = store_words(PARTS_TYPE_ELEMENT, kind, words);
    C_mgrpl_replce_l(&p.header, 1, kPartHeaderLastPart, &p.element.elem);
    C_mgqry_update(1);
    return p;
  }
};

#endif
