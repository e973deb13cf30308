// The storage as code that edits MD4D / MD4H directly sees it.
#include "model_fixture.h"

namespace {

TEST_F(ModelTest, DataBlocksAndHeadersThroughTheViews) {
  ElemPtr e = store_words(3400, 0, {2, 0x11, 0x22});
  int32_t idx = C_mgqry_getdtptr(&e);
  ASSERT_GT(idx, 0);
  EXPECT_EQ(MD4D[idx], 5);           // length with the two block words
  EXPECT_EQ(MD4D[idx + 1], e.elem);  // owner
  EXPECT_EQ(MD4D[idx + 3], 0x11);
  // The 16-bit view: unit 2i-1 is the low half of word i.
  EXPECT_EQ(MD2D[2 * (idx + 3) - 1], 0x11);
  EXPECT_EQ(MD2D[2 * (idx + 3)], 0);
  EXPECT_EQ(MD4H[e.elem], 3400);     // type is the first header word
  EXPECT_EQ((e.elem - 1) % 12, 0);   // headers at 1, 13, 25 ...
  EXPECT_GE(MODEL.header_end, e.elem + 11);
  EXPECT_EQ(MD.instance[model - 1].data_area, MD4D);
  EXPECT_EQ(MODEL.data_capacity, MD.instance[model - 1].data_capacity);
  // Writes through the view are what the database reads.
  MD4D[idx + 2] = 77;
  int32_t w;
  ASSERT_EQ(C_mgqry_retrve_l(&e, 1, 0, &w), 0);
  EXPECT_EQ(w, 77);
}

TEST_F(ModelTest, SlotReleasedByHandIsFoundFree) {
  ElemPtr a = point(1, 1);
  ElemPtr b = point(2, 2);
  C_mgqry_update(1);
  // Release a's storage the way the parts code does: owner word 0, the
  // free-chain head into the first header word, zeros into the other 11.
  int32_t idx = C_mgqry_getdtptr(&a);
  MD4D[idx + 1] = 0;
  MD4H[a.elem] = MODEL.free_head;
  MODEL.free_head = a.elem;
  for (int i = 1; i < 12; ++i) MD4H[a.elem + i] = 0;
  int32_t st;
  EXPECT_EQ(C_mgqry_ptrchk(&a, &st), 1);
  ElemPtr next{};
  ElemPtr start{0, 0};
  ASSERT_EQ(C_mgqry_nexte(&start, &next), 0);
  while (next.elem != 0 && next != b) {
    EXPECT_NE(next, a);
    ElemPtr prev = next;
    C_mgqry_nexte(&prev, &next);
  }
  ElemPtr c = point(3, 3);
  EXPECT_EQ(c.elem, a.elem);  // the slot comes back from the chain
  EXPECT_EQ(MODEL.free_head, 0);
}

TEST_F(ModelTest, DataBlockReleasedByHandIsFoundFree) {
  ElemPtr a = store_words(3131, 0, std::vector<int32_t>(40, 1));
  ElemPtr b = store_words(3130, 0, {1, 2, 3});
  int32_t tag[2] = {8, 9};
  C_mgrpl_repadta(&b, 0, 5100, 2, tag);
  C_mgqry_update(1);
  int32_t end = MODEL.data_end;
  // The parts code drops a's data element by writing 0 into its owner word
  // and forgetting the block.
  int32_t idx = C_mgqry_getdtptr(&a);
  MD4D[idx + 1] = 0;
  ASSERT_EQ(C_mgrpl_pack(), 0);
  EXPECT_EQ(MODEL.data_end, end - 42);  // the 40 words and the two block words
  int32_t w[3];
  ASSERT_EQ(C_mgqry_retrve_l(&b, 3, 0, w), 0);
  EXPECT_EQ(w[2], 3);
  int32_t n, buf[2];
  ASSERT_EQ(C_mgqry_retadta(&b, 2, 1, 5100, &n, buf), 0);
  EXPECT_EQ(buf[1], 9);
  EXPECT_LT(C_mgqry_getdtptr(&b), idx + 42);
}

TEST_F(ModelTest, GrowthMovesTheViewsAndCanBeRefused) {
  int32_t cap = MODEL.data_capacity;
  ASSERT_EQ(C_mgrpl_grwarea(1, cap + 4097), 0);
  EXPECT_GE(MODEL.data_capacity, cap + 4097);
  EXPECT_EQ(MD.instance[model - 1].data_area, MD4D);
  coreutil_host::refuse_growth(1);
  EXPECT_EQ(C_mgrpl_grwarea(2, MODEL.header_capacity + 4096), 100);
  EXPECT_EQ(C_mgrpl_grwarea(2, MODEL.header_capacity + 4096), 0);
  // Bit-map pages: 6400 element numbers a page, linked both ways.
  ASSERT_EQ(C_mgrpl_grwgpl(13000), 0);
  EXPECT_EQ(GPCOM2.page_count, 3);
  EXPECT_EQ(GPLIST.pages[1].back, 1);
  EXPECT_EQ(GPLIST.pages[1].forward, 3);
  EXPECT_NE(AVWDTL.slot_table[model - 1], nullptr);
}

TEST_F(ModelTest, CurrentInstanceSwitchesTheViews) {
  ElemPtr a = point(1, 1);
  int32_t other = coreutil_host::new_model();
  ASSERT_NE(other, 0);
  EXPECT_EQ(MD.current_instance, other);
  EXPECT_EQ(MD.active_instance, other);
  ElemPtr b = point(2, 2);
  EXPECT_EQ(b.model, other);
  EXPECT_EQ(MD4D, MD.instance[other - 1].data_area);
  ASSERT_EQ(C_mltmi_micrnt(model), 0);
  EXPECT_EQ(MD.current_instance, model);
  EXPECT_EQ(MD4D, MD.instance[model - 1].data_area);
  EXPECT_EQ(MD4H[a.elem], 1);
  EXPECT_EQ(C_mltmi_micrnt(99), 1);
  // Elements of another instance stay readable by their pointer.
  double xy[2];
  ASSERT_EQ(C_mgqry_retrve(&b, 2, 0, xy), 0);
  EXPECT_EQ(xy[0], 2.0);
}

}  // namespace
