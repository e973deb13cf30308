// Parameter tables: where they hang, their creation and growth, and the
// parameters kept sorted in them.
#include "paramdes/binding/param_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binding_fixture.h"

namespace binding_test {
namespace {

// The first argument of C_pdu_qrycptb and C_pdu_putcptb selects the table: 1 is the drawing's, 0
// the current view's. C_pdu_qrycptb returns the capacity, or -1 when there is no table, and hands
// back the number of entries in use through its last argument.
class ParamTableTest : public BindingTest {
 protected:
  // The used names of the drawing table, trailing blanks dropped.
  std::vector<std::string> names() {
    ElemPtr t{};
    int32_t used = 0;
    std::vector<std::string> out;
    int32_t cap = C_pdu_qrycptb(1, &t, &used);
    // The loop runs to the capacity and not to the used count, so free entries come out as empty
    // strings after the used ones. With no table the capacity is -1 and the list stays empty.
    for (int32_t i = 0; i < cap; ++i) {
      char name[20];
      EXPECT_EQ(C_pdu_rtcprm(&t, i, name, nullptr, nullptr, nullptr), 0);
      std::string s(name, 20);
      // For an all-blank name the search gives npos, and npos + 1 wraps to 0, so the whole string
      // is erased.
      s.erase(s.find_last_not_of(' ') + 1);
      out.push_back(s);
    }
    return out;
  }
  int32_t holder_word(ElemPtr holder, int32_t word) {
    int32_t w = 0;
    EXPECT_EQ(C_mgqry_retrve_l(&holder, 1, word, &w), 0);
    return w;
  }
};

TEST_F(ParamTableTest, TablesHangWhereTheirModelKeepsThem) {
  ElemPtr t{};
  int32_t used = -1;
  EXPECT_EQ(C_pdu_qrycptb(1, &t, &used), -1);
  EXPECT_EQ(C_pdu_qrycptb(0, &t, &used), -1);
  ASSERT_EQ(C_pdu_putcptb(1, 3), 0);
  ASSERT_EQ(C_pdu_putcptb(0, 2), 0);
  ElemPtr drawing{}, view_table{};
  EXPECT_EQ(C_pdu_qrycptb(1, &drawing, &used), 3);
  EXPECT_EQ(used, 0);
  EXPECT_EQ(C_pdu_qrycptb(0, &view_table, &used), 2);
  EXPECT_NE(drawing, view_table);
  // Word 33 of the model's element 1 names the drawing table; word 28 of the view element names
  // that view's own table.
  EXPECT_EQ(holder_word(ElemPtr{model, 1}, 33), drawing.elem);
  EXPECT_EQ(holder_word(view, 28), view_table.elem);
  EXPECT_EQ(C_mgqry_getgt(&drawing), ELEM_PARAM_TABLE);
  EXPECT_EQ(C_mgqry_getdleng(&drawing), 17 * 3 + 4);
  // An entry takes 17 words: 5 for the 20 name bytes, 8 for the 32 text bytes, 2 for the value and
  // 2 for the four fields. Two entries and the two words ahead of them make 36.
  EXPECT_EQ(C_mgqry_getdleng(&view_table), 17 * 2 + 2);
  // A new entry is blank: name and text blanks, value and fields 0.
  char name[20], text[32];
  double value = -1;
  int32_t fields[4] = {-1, -1, -1, -1};
  ASSERT_EQ(C_pdu_rtcprm(&view_table, 1, name, text, &value, fields), 0);
  EXPECT_EQ(std::string(name, 20), std::string(20, ' '));
  EXPECT_EQ(std::string(text, 32), std::string(32, ' '));
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(std::vector<int32_t>(fields, fields + 4), std::vector<int32_t>(4, 0));
  // Entries count from 0, so index 2 is the first one past a table of two and is refused with 1.
  EXPECT_EQ(C_pdu_rtcprm(&view_table, 2, name, text, &value, fields), 1);
  // A second view gets its own table.
  ElemPtr v2 = add_view("V2", {0, 0, 1, 0, 1});
  ASSERT_EQ(C_mgoper_activv(&v2), 0);
  EXPECT_EQ(C_pdu_qrycptb(0, &t, &used), -1);
}

TEST_F(ParamTableTest, AModelWithoutViewsHasOneTable) {
  // The fixture's model already has a view, so this case has to start again from a new model.
  coreutil_host::reset();
  model = coreutil_host::new_model();
  ASSERT_EQ(C_pdu_putcptb(0, 4), 0);
  ElemPtr a{}, b{};
  int32_t used = 0;
  EXPECT_EQ(C_pdu_qrycptb(0, &a, &used), 4);
  EXPECT_EQ(C_pdu_qrycptb(1, &b, &used), 4);
  EXPECT_EQ(a, b);
  // Without views both selectors lead to the same table, and it hangs on word 27 of element 1
  // rather than word 33.
  EXPECT_EQ(holder_word(ElemPtr{model, 1}, 27), a.elem);
}

TEST_F(ParamTableTest, ParametersStaySortedAndTheTableGrows) {
  // No table exists yet; the first C_pdu_prmadd creates one with room for 8 entries.
  EXPECT_EQ(C_pdu_prmadd("B", 2.0), 0);
  EXPECT_EQ(C_pdu_prmadd("A", 1.0), 0);
  EXPECT_EQ(C_pdu_prmadd("C", 3.0), 0);
  // A name already present is answered with 2 and takes no second entry, so the used count stays
  // at 3.
  EXPECT_EQ(C_pdu_prmadd("A", 9.0), 2);
  ElemPtr t{};
  int32_t used = 0;
  EXPECT_EQ(C_pdu_qrycptb(1, &t, &used), 8);
  EXPECT_EQ(used, 3);
  EXPECT_EQ(names(), (std::vector<std::string>{"A", "B", "C", "", "", "", "", ""}));
  EXPECT_EQ(C_pdu_prmfind("B"), 1);
  EXPECT_EQ(C_pdu_prmfind("B                   "), 1) << "a blank-padded name of 20 characters";
  EXPECT_EQ(C_pdu_prmfind("D"), -1);
  for (const char* n : {"H", "G", "F", "E", "D"}) ASSERT_EQ(C_pdu_prmadd(n, 0.0), 0);
  EXPECT_EQ(C_pdu_qrycptb(1, &t, &used), 8);
  // The 8 entries are full, so this name doubles the capacity to 16. AB sorts between A and B,
  // which moves B and all names behind it up by one.
  ASSERT_EQ(C_pdu_prmadd("AB", 0.5), 0) << "a ninth parameter";
  EXPECT_EQ(C_pdu_qrycptb(1, &t, &used), 16);
  EXPECT_EQ(used, 9);
  std::vector<std::string> expected = {"A", "AB", "B", "C", "D", "E", "F", "G", "H"};
  expected.resize(16);
  EXPECT_EQ(names(), expected);
  double v = 0;
  // The result is the entry's index: A, AB and B stand ahead of C, so it is 3.
  EXPECT_EQ(C_pdu_prmval(1, "C", &v), 3);
  EXPECT_EQ(v, 3.0);
}

TEST_F(ParamTableTest, ValuesExchangeAndDeletionsCloseUp) {
  for (auto [n, v] : {std::pair{"A", 1.0}, std::pair{"B", 2.0}, std::pair{"C", 3.0}}) ASSERT_EQ(C_pdu_prmadd(n, v), 0);
  double v = 7.5;
  // Mode 3 swaps the caller's value with the stored one, mode 1 reads it, and mode 2 writes it and
  // leaves the caller's variable alone. Each returns the entry's index, or -1 for an unknown name.
  EXPECT_EQ(C_pdu_prmval(3, "B", &v), 1);
  EXPECT_EQ(v, 2.0) << "the old value comes back";
  v = 0;
  EXPECT_EQ(C_pdu_prmval(1, "B", &v), 1);
  EXPECT_EQ(v, 7.5) << "the new one stays in the table";
  v = 4.0;
  EXPECT_EQ(C_pdu_prmval(2, "C", &v), 2);
  EXPECT_EQ(v, 4.0);
  EXPECT_EQ(C_pdu_prmval(3, "Z", &v), -1);
  EXPECT_EQ(pdu_prm_addref("C", 2), 0);
  // The count goes from 0 to 2 and then to -1; it is not held at 0.
  EXPECT_EQ(pdu_prm_addref("C", -3), 0);
  EXPECT_EQ(pdu_prm_addref("Z", 1), 1);
  EXPECT_EQ(pdu_prmdel("A"), 0);
  EXPECT_EQ(pdu_prmdel("A"), 1);
  ElemPtr t{};
  int32_t used = 0;
  C_pdu_qrycptb(1, &t, &used);
  EXPECT_EQ(used, 2);
  EXPECT_EQ(names(), (std::vector<std::string>{"B", "C", "", "", "", "", "", ""}));
  char name[20], text[32];
  int32_t fields[4];
  // With A gone, C has moved from index 2 to 1, and its value and reference count must have moved
  // with it.
  ASSERT_EQ(C_pdu_rtcprm(&t, 1, name, text, &v, fields), 0);
  EXPECT_EQ(v, 4.0);
  EXPECT_EQ(fields[1], -1) << "the reference count comes back sign-extended";
}

TEST_F(ParamTableTest, EntriesAreWrittenWholeAndKeepTheirBytes) {
  ASSERT_EQ(C_pdu_putcptb(1, 2), 0);
  ElemPtr t{};
  int32_t used = 0;
  C_pdu_qrycptb(1, &t, &used);
  // Both literals are padded to the full 20 and 32 characters, because an entry stores them at
  // fixed width with no terminator.
  const char name[] = "LENGTH              ", text[] = "L = 10 + W                      ";
  const int32_t fields[4] = {1, 3, -2, 32767};
  ASSERT_EQ(pdu_putcprm(&t, 0, name, text, 12.5, fields), 0);
  EXPECT_EQ(pdu_putcprm(&t, 2, name, text, 12.5, fields), 1);
  int32_t words[17];
  // Entry 0 starts at word 2 of the table's data. Its name fills words 0 to 4 of the entry and its
  // text words 5 to 12, which puts the value at word 13.
  ASSERT_EQ(C_mgqry_retrve_l(&t, 17, 2, words), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(words), 20), std::string(name, 20));
  double value;
  std::memcpy(&value, &words[13], sizeof value);
  EXPECT_EQ(value, 12.5) << "the value at byte 52";
  EXPECT_EQ(static_cast<uint32_t>(words[15]), 0x00030001u) << "defining set and reference count";
  // The fields are 16-bit halves with the earlier one in the low half: -2 is FFFE and 32767 is
  // 7FFF.
  EXPECT_EQ(static_cast<uint32_t>(words[16]), 0x7FFFFFFEu);
  int32_t back[4];
  char n2[20], t2[32];
  ASSERT_EQ(C_pdu_rtcprm(&t, 0, n2, t2, &value, back), 0);
  EXPECT_EQ(std::vector<int32_t>(back, back + 4), std::vector<int32_t>(fields, fields + 4));
}

TEST_F(ParamTableTest, LookupsCreateNothingAndALargerTableIsLeft) {
  double v = 1;
  EXPECT_EQ(C_pdu_prmfind("A"), -1);
  EXPECT_EQ(C_pdu_prmval(3, "A", &v), -1);
  EXPECT_EQ(pdu_prmdel("A"), 1);
  EXPECT_EQ(pdu_prm_addref("A", 1), 1);
  ElemPtr t{};
  int32_t used = 0;
  EXPECT_EQ(C_pdu_qrycptb(1, &t, &used), -1);
  ASSERT_EQ(C_pdu_putcptb(1, 5), 0);
  ASSERT_EQ(C_pdu_prmadd("A", 1.0), 0);
  std::string before = coreutil_host::dump(model);
  // Asking for the present capacity or less succeeds and changes nothing in the model. The larger
  // request below grows the table to exactly 7 and keeps its parameters.
  EXPECT_EQ(C_pdu_putcptb(1, 5), 0);
  EXPECT_EQ(C_pdu_putcptb(1, 2), 0);
  EXPECT_EQ(coreutil_host::dump(model), before);
  ASSERT_EQ(C_pdu_putcptb(1, 7), 0);
  EXPECT_EQ(C_pdu_qrycptb(1, &t, &used), 7);
  EXPECT_EQ(names()[0], "A");
}

TEST_F(ParamTableTest, AFailedViewTableLeavesNothing) {
  std::string before = coreutil_host::dump(model);
  coreutil_host::fail_stores(1);
  // The store is made to fail, so the call returns 1, and the equal dumps show that neither a
  // stray table nor a changed holder word remains.
  EXPECT_EQ(C_pdu_putcptb(0, 4), 1);
  EXPECT_EQ(coreutil_host::dump(model), before);
  // A holder word that names some other element is no table.
  ElemPtr p = point(0, 0);
  ASSERT_EQ(C_mgrpl_replce_l(&view, 1, 28, &p.elem), 0);
  ElemPtr t{};
  int32_t used = 0;
  EXPECT_EQ(C_pdu_qrycptb(0, &t, &used), -1);
  // Word 28 still names the point here, yet creation goes ahead and puts the new table in its
  // place.
  ASSERT_EQ(C_pdu_putcptb(0, 1), 0);
  EXPECT_EQ(C_pdu_qrycptb(0, &t, &used), 1);
}

}  // namespace
}  // namespace binding_test
