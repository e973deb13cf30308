// The mode words behind their get and set pairs, and the levels and flags
// read from the parts blocks.
#include "partsfn/model/mode_words.h"

#include "parts_fixture.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

// Checks that the accessors of the mode words reach the right word of the parts blocks. Tables
// pair each getter and setter with the address of its word, and values go in through the setter
// and are compared through both getter and word. The levels and flags are written to their blocks
// directly and only read through calls, while the part colour is also checked through
// SSR_qcnt_PartsColor.
class ModeWordsTest : public PartsTest {};

TEST_F(ModeWordsTest, EachPairKeepsItsOwnWordOfPartsc1) {
  using Get = int32_t (*)();
  using Set = int32_t (*)(int32_t);
  struct Pair {
    Get get;
    Set set;
    const int32_t* word;
  } pairs[] = {
      {C_parts_gtinitfl, C_parts_stinitfl, &PARTSC1.initialised},
      {C_parts_gtshared, C_parts_stshared, &PARTSC1.shared},
      {C_parts_gtpartsm, C_parts_stpartsm, &PARTSC1.part_mode},
      {C_parts_gtcopypa, C_parts_stcopypa, &PARTSC1.copy_part},
      {C_parts_gtmodelm, C_parts_stmodelm, &PARTSC1.model_mode},
      {C_parts_gtshrdpa, C_parts_stshrdpa, &PARTSC1.shared_display},
      {C_parts_gtinitrp, C_parts_stinitrp, &PARTSC1.reference_rebuild},
      {C_parts_gtgrptrn, C_parts_stgrptrn, &PARTSC1.group_transfer},
      {C_parts_gtpckelm, C_parts_stpckelm, &PARTSC1.element_pick},
      {C_parts_gtcontpk, C_parts_stcontpk, &PARTSC1.contour_pick},
      {C_parts_gtcontsh, C_parts_stcontsh, &PARTSC1.contour_show},
      {C_parts_gtwinrec, C_parts_stwinrec, &PARTSC1.popup_record},
      {C_parts_gttoppar, C_parts_sttoppar, &PARTSC1.top_part},
      {C_parts_gttranfl, C_parts_sttranfl, &PARTSC1.transfer_flag},
      {C_parts_gtmovepa, C_parts_stmovepa, &PARTSC1.move_part},
      {C_parts_gtctrfpa, C_parts_stctrfpa, &PARTSC1.create_reference},
      {C_parts_gtimpmod, C_parts_stimpmod, &PARTSC1.import_mode},
      {C_parts_gtsetnam, C_parts_stsetnam, &PARTSC1.set_name},
      {C_parts_gtelctsh, C_parts_stelctsh, &PARTSC1.show_all_contours},
      {C_parts_gtinitcl, C_parts_stinitcl, &PARTSC1.initial_colour},
      {C_parts_gtimppa, C_parts_stimppa, &PARTSC1.imported_part},
      {C_parts_gtmodbat, C_parts_stmodbat, &PARTSC3.batch},
  };
  // The 22 pairs get 101 to 122. All are set before the first is read back, so two setters sharing
  // a word would show up as a wrong value in the earlier pair.
  int32_t value = 100;
  for (const Pair& p : pairs) EXPECT_EQ(p.set(++value), value);
  value = 100;
  for (const Pair& p : pairs) {
    ++value;
    EXPECT_EQ(p.get(), value);
    EXPECT_EQ(*p.word, value);
  }

  using GetAddress = void* (*)();
  using SetAddress = void* (*)(void*);
  struct AddressPair {
    GetAddress get;
    SetAddress set;
    void* const* word;
  } addresses[] = {
      {C_parts_gtpckset, C_parts_stpckset, &PARTSC1.pick_set},
      {C_parts_gtinitsy, C_parts_stinitsy, &PARTSC1.system_init},
      {C_parts_gteditpa, C_parts_steditpa, &PARTSC1.edited_part},
  };
  // Only the addresses of these matter, as three distinct pointers; their values are never read.
  int targets[3];
  for (int i = 0; i < 3; ++i) EXPECT_EQ(addresses[i].set(&targets[i]), &targets[i]);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(addresses[i].get(), &targets[i]);
    EXPECT_EQ(*addresses[i].word, &targets[i]);
  }
}

TEST_F(ModeWordsTest, LevelsFlagsAndThePartColourComeFromTheirOwners) {
  PARTSCOM.debug_level = 3;
  PARTSCOM.test_level = 1;
  // Several bits are set so that a getter returning just one flag, or a masked word, would fail.
  PARTSSYS.flags = 0x1052;
  EXPECT_EQ(C_parts_gtdbgmlv(), 3);
  EXPECT_EQ(C_parts_gttstmlv(), 1);
  EXPECT_EQ(C_parts_gtsysflg(), 0x1052);
  C_parts_stpartcl(1);
  EXPECT_EQ(SSR_qcnt_PartsColor(), 1);
  EXPECT_EQ(C_parts_gtpartcl(), 1);
  // Setting 0 after 1 shows that the colour can be switched off again, not only on.
  C_parts_stpartcl(0);
  EXPECT_EQ(C_parts_gtpartcl(), 0);
}

}  // namespace
