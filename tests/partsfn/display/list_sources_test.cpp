// The list sources: the paging contract, tree lines, the work file, the
// parts registry and drawing list of a library location (answered by a
// fixture registry in place of the transport's procedures, and by the
// drawing server's registry), the libraries and the views.
#include "partsfn/display/list_sources.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "display_fixture.h"
#include "library_file.h"
#include "idmsys/dwgclient/dwgclient.h"
#include "idmsys/dwgclient/transport.h"
#include "idmsys/sys/line_file.h"
#include "partsfn/display/messages.h"
#include "partsfn/display/window_openers.h"
#include "partsfn/model/part_attributes.h"
#include "partsfn/model/sysfile.h"
#include "partsfn/model/work_lists.h"
#include "platform/coreutil/coreutil_host.h"
#include "platform/coreutil/drawing_manager.h"
#include "support/qv_daemon.h"
#include "support/temp_dir.h"

namespace {


// Returns a copy of the slot's text, so filling the page again does not change what a test already
// read. Slot 0 is the header line and items start at slot 1.
std::string line_of(int32_t slot) { return parts_list_line(slot); }

// The fields are padded with blanks but the lengths count only the given text. Nothing bounds the
// copies, so an id or suffix longer than its field would overrun it.
PartId pid(const std::string& id, const std::string& suffix) {
  PartId p{};
  std::memset(p.id, ' ', sizeof p.id);
  std::memset(p.suffix, ' ', sizeof p.suffix);
  std::memcpy(p.id, id.data(), id.size());
  std::memcpy(p.suffix, suffix.data(), suffix.size());
  p.id_length = static_cast<int32_t>(id.size());
  p.suffix_length = static_cast<int32_t>(suffix.size());
  return p;
}

// --- A fixture registry and drawing list behind the transport -------------

struct FakeLocation {
  std::vector<std::string> registry;   // 340-byte records
  std::vector<std::string> drawings;   // 180-byte entries
  int32_t fault = 0;                   // answered by every call when set
  int32_t count_calls = 0;
  // Noted before the fault is looked at, so refused calls are recorded too.
  std::vector<std::pair<int32_t, int32_t>> finds;  // from, to of each find
  int32_t list_first = 0, list_last = 0;
};
FakeLocation g_loc;

// Ignores the location it is asked for: every library gets the same count. The count is filled in
// even when a fault is returned.
int32_t fake_count(QvText, QvText, QvText, QvText, QvText, int32_t* count) {
  ++g_loc.count_calls;
  *count = static_cast<int32_t>(g_loc.registry.size());
  return g_loc.fault;
}

// The range is 1-based and includes both ends. With 4 records a call for 1 to 10 copies 4, and a
// call for 11 to 20 copies none and still answers 0, so running past the end is no error here.
int32_t fake_find(QvText, QvText, QvText, QvText, QvText, int32_t first, int32_t last, int32_t, QvText,
                  int32_t* count, void* records) {
  g_loc.finds.emplace_back(first, last);
  *count = 0;
  if (g_loc.fault) return g_loc.fault;
  for (int32_t i = first; i <= last && i <= static_cast<int32_t>(g_loc.registry.size()); ++i)
    std::memcpy(static_cast<char*>(records) + 340 * (*count)++, g_loc.registry[i - 1].data(), 340);
  return 0;
}

// Unlike the find, this tells a short range by its result: 2 for nothing in the range, 40 for
// fewer entries than asked, 0 for a full range. With 3 drawings, 26 to 51 answers 2 and 1 to 26
// answers 40.
int32_t fake_list(QvText, QvText, QvText, QvText, QvText, int32_t, int32_t, int32_t* first, int32_t* last,
                  int32_t* count, void* records) {
  g_loc.list_first = *first, g_loc.list_last = *last;
  *count = 0;
  if (g_loc.fault) return g_loc.fault;
  for (int32_t i = *first; i <= *last && i <= static_cast<int32_t>(g_loc.drawings.size()); ++i)
    std::memcpy(static_cast<char*>(records) + 180 * (*count)++, g_loc.drawings[i - 1].data(), 180);
  if (*count == 0) return 2;
  return *count < *last - *first + 1 ? 40 : 0;
}

// The layout is fixed by offsets: kind in bytes 0 to 3, zeros to 11, the drawing field at 12, the
// id at 52 and the description at 72. The drawing field is cut or zero-filled to 40 bytes. An id
// over 20 characters would run into the description.
std::string registry_record(int32_t kind, const std::string& drawing_field, const std::string& id,
                            const std::string& desc) {
  std::string r(340, ' ');
  // Writes the kind highest byte first, whatever the machine's byte order: 21 becomes 00 00 00 15
  // in hexadecimal.
  for (int i = 0; i < 4; ++i) r[i] = static_cast<char>(static_cast<uint32_t>(kind) >> (24 - 8 * i));
  for (int i = 4; i < 12; ++i) r[i] = '\0';
  std::string field = drawing_field;
  field.resize(40, '\0');
  r.replace(12, 40, field);
  r.replace(52, id.size(), id);
  r.replace(72, desc.size(), desc);
  return r;
}

// A local volume for the volume checks.
int fake_kind(int32_t, char* data, char* detail) {
  std::strcpy(data, "LOCAL");
  std::strcpy(detail, "D");
  return 2;
}
int fake_reach(int32_t) { return 0; }
// The table is filled by position, so a hook added to DrawingManager shifts the entries here and
// in the two other tables below.
const coreutil_host::DrawingManager kFakeDrm = {nullptr, nullptr, nullptr, fake_reach, nullptr, fake_kind, nullptr};

// Gives each test the same labels, mark and indent, a drawing manager with a local volume and an
// empty fixture location. The location is reached only after serve_location has been called.
class ListSourcesTest : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    // The tree source keeps its place between calls. Without the reset, a page asked for here
    // could continue from a node of an earlier test's list.
    parts_items_tree_reset();
    PARTSCOM.tree_indent = 2;
    std::memcpy(PARTSCOM.shared_mark, "*", 1);
    // In the lines expected below, kind 10 shows O, 11 shows L, 21 shows Q and 30 shows R.
    const char* labels[5] = {"O", "P", "L", "Q", "R"};
    for (int i = 0; i < 5; ++i) std::memcpy(PARTSCOM.kind_labels[i], labels[i], 1);
    coreutil_host::set_drawing_manager(&kFakeDrm);
    g_loc = FakeLocation{};
  }
  void TearDown() override {
    coreutil_host::set_drawing_manager(nullptr);
    // Takes the fixture functions out of the transport's cells, so that a later test does not
    // reach them by accident.
    dwgtp::reset_for_tests();
    C_parts_clrarea(1);
    parts_items_tree_reset();
    DisplayTest::TearDown();
  }

  // Puts the fixture location behind the registry and drawing-list calls.
  void serve_location() {
    ASSERT_EQ(dwg_tp_load(), 0);
    int32_t n = 0, first = 0, last = 0;
    C_par_gqrypcnt("", "", "", "", "", &n);  // each family's first call resets its cells
    C_dwg_list("", "", "", "", "", 0, 0, &first, &last, &n, nullptr);
    // The fixture functions go in last. Put in before the two calls above, they would be lost when
    // those calls reset the cells.
    dwgtp::set_cell_for_tests(dwgtp::kPAR01, reinterpret_cast<void*>(&fake_count));
    dwgtp::set_cell_for_tests(dwgtp::kPAR02, reinterpret_cast<void*>(&fake_find));
    dwgtp::set_cell_for_tests(dwgtp::kDWG01, reinterpret_cast<void*>(&fake_list));
  }

  // n own parts directly in the view, ids P1, P2, ...; work list 0 holds
  // them in tree order.
  void flat_tree(int n) {
    // The ids follow the order of creation, so the number in an id is also the part's position in
    // the tree. The paging tests rely on this to read positions from names.
    for (int i = 1; i <= n; ++i) {
      Part p = make_part(PART_KIND_OWN);
      ASSERT_EQ(C_parts_stpartid(3, &p.element, pid("P" + std::to_string(i), "")), 0);
      parts_.push_back(p);
    }
    fill_list();
  }
  // Has to run after the parts, their ids and their sharing are set up, since the pages are read
  // from this list. The reset at the end drops a place kept in the list before.
  void fill_list() {
    ASSERT_EQ(C_parts_gtnestpa(4, 0, &view, 0), 0);
    C_parts_chgorder(0);
    parts_items_tree_reset();
  }
  // The part ids of the page's items, from slot 1.
  static std::vector<std::string> ids(int32_t count) {
    std::vector<std::string> out;
    // A negative count is the total of the whole list, not the size of the page, so it cannot
    // bound the loop. Up to 30 slots are looked at then, and the first empty line ends the page.
    for (int32_t i = 1; i <= (count < 0 ? 30 : count); ++i) {
      if (parts_list_line(i)[0] == '\0') break;
      const PartId& id = parts_list_item(i)->id;
      std::string text(id.id, static_cast<size_t>(id.id_length));
      // An id length may include padding, so the text is cut at the first blank as well.
      out.push_back(text.substr(0, text.find(' ')));
    }
    return out;
  }
  static std::vector<std::string> names(int from, int to) {
    std::vector<std::string> out;
    for (int i = from; i <= to; ++i) out.push_back("P" + std::to_string(i));
    return out;
  }

  std::vector<Part> parts_;
};

// --- Paging contract -----------------------------------------------------

TEST_F(ListSourcesTest, TreePagesFollowThePagingContract) {
  flat_tree(25);
  // A page that lies beyond the end is replaced by the page of the same width that holds the last
  // item. For 31 to 40 the width is 10, so item 25 falls in 21 to 30 and items 21 to 25 are shown.
  // For 26 to 26 the width is 1 and only item 25 is shown.
  struct Case {
    int32_t first, last;
    int32_t count;
    int from, to;  // the items shown
  } cases[] = {
      {1, 10, 11, 1, 11},    // one look-ahead item
      {21, 30, 5, 21, 25},   // the last page: no look-ahead
      {31, 40, -25, 21, 25}, // beyond the end: the page of the last item, -n
      {26, 26, -25, 25, 25},
      {16, 25, 10, 16, 25},
  };
  for (const Case& c : cases) {
    // Makes each case walk from the start, so its result does not depend on the case before it.
    parts_items_tree_reset();
    int32_t count = 0;
    ASSERT_EQ(C_parts_getmdtre(view.model, c.first, c.last, &count), 0);
    EXPECT_EQ(count, c.count) << c.first;
    EXPECT_EQ(ids(count), names(c.from, c.to)) << c.first;
  }
}

TEST_F(ListSourcesTest, TheNextPageContinuesWithoutWalkingAgain) {
  flat_tree(25);
  int32_t count = 0;
  ASSERT_EQ(C_parts_getmdtre(view.model, 1, 10, &count), 0);
  ASSERT_EQ(count, 11);
  // The first part stops being a part: a walk from the start would now
  // count one item fewer before the page.
  auto* head = static_cast<WorkNode*>(C_parts_gethead(0));
  // The change only shows if the list is walked from its head. A continued page starts behind this
  // node and still gives P11 to P21.
  head->forward->element = view.elem;
  ASSERT_EQ(C_parts_getmdtre(view.model, 11, 20, &count), 0);
  EXPECT_EQ(count, 11);
  EXPECT_EQ(ids(count), names(11, 21));
  // Another position walks from the start again.
  ASSERT_EQ(C_parts_getmdtre(view.model, 11, 20, &count), 0);
  // The kept place is now at 21, so 11 is no continuation. With P1 no longer counted, the eleventh
  // part is P12 and the look-ahead item is P22.
  EXPECT_EQ(ids(count), names(12, 22));
}

TEST_F(ListSourcesTest, AListMadeAnewIsWalkedAgainNotContinued) {
  flat_tree(25);
  int32_t count = 0;
  ASSERT_EQ(C_parts_getmdtre(view.model, 1, 10, &count), 0);
  // List 0 is made anew while the old chain (and its kept node) lives on
  // in list 4; in the new list the first part stops being a part.
  void* spare = C_parts_gethead(4);
  void* old_list = C_parts_gethead(0);
  // Moving the old chain to list 4 keeps its nodes allocated, so the new list cannot get the same
  // addresses. Otherwise a kept node could seem to belong to the new list.
  C_parts_sethead(4, old_list);
  C_parts_sethead(0, nullptr);
  ASSERT_EQ(C_parts_gtnestpa(4, 0, &view, 0), 0);
  C_parts_chgorder(0);
  ASSERT_NE(C_parts_gethead(0), old_list);
  static_cast<WorkNode*>(C_parts_gethead(0))->forward->element = view.elem;
  ASSERT_EQ(C_parts_getmdtre(view.model, 11, 20, &count), 0);
  // A continuation in the old chain would have given P11 to P21. The shift by one proves that the
  // new list was walked from its head.
  EXPECT_EQ(ids(count), names(12, 22));
  // The argument is a bit mask, here the bit of list 4. The release comes before the saved head is
  // put back, or it would take that list instead of the old chain.
  parts_wlist_release(1 << 4);
  C_parts_sethead(4, spare);
}

TEST_F(ListSourcesTest, PagesAreBoundedAndRefusedWhenNoPage) {
  // With 30 parts the list does not end before the bound, so the count of 28 comes from the cut
  // and not from a lack of items.
  flat_tree(30);
  int32_t count = 0;
  ASSERT_EQ(C_parts_getmdtre(view.model, 1, 29, &count), 0);  // cut to 27 and one more
  EXPECT_EQ(count, 28);
  // Positions start at 1, so a first of 0 is refused, as is a last before the first. The count is
  // set to 0, not left at the 28 of the call before.
  EXPECT_EQ(C_parts_getmdtre(view.model, 0, 5, &count), PARTS_DSP_BAD_ARG);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(C_parts_getmdtre(view.model, 5, 4, &count), PARTS_DSP_BAD_ARG);
}

// --- Tree lines ----------------------------------------------------------

TEST_F(ListSourcesTest, TreeLinesByLevelMarkAndKind) {
  RefIndex ref{};
  std::memcpy(ref.group, "GRP", 3);
  std::memcpy(ref.user, "USER01", 6);
  std::memcpy(ref.drawing, "A-DRAWING-NAME-LONGER-THAN-20", 29);
  // The lengths are in the machine's own byte order here, while a reference in a work file holds
  // them big-endian.
  ref.group_length = 3;
  ref.user_length = 6;
  // The id blank-padded to 16, the separator and the suffix padded to 4.
  const std::string p1 = "P1" + std::string(14, ' ') + "|    ";
  // A line is the indent, one mark position, the kind's label and the id. The indent is 2 blanks
  // for each level below the first, so level 2 gives two blanks and a blank mark before the O, and
  // level 0 looks like level 1. A reference shows group, user and the first 20 characters of its
  // drawing in place of the id, and an unknown kind has a blank label.
  struct Case {
    int32_t level, kind, marks;
    std::string line;
  } cases[] = {
      {0, 10, 0, " O" + p1},
      {1, 10, 0, " O" + p1},
      {2, 10, 0, "   O" + p1},
      {1, 10, 1, "*O" + p1},
      {1, 21, 0, " Q" + p1},
      {1, 30, 0, " RGRP ,USER01,A-DRAWING-NAME-LONGE"},
      {1, 99, 0, "  " + p1},
  };
  char line[kPartsTreeLineMost + 1];
  for (const Case& c : cases)
    EXPECT_EQ(std::string(C_parts_treecnst(c.level, c.kind, c.marks, pid("P1", ""), ref, line)), c.line)
        << c.level << " " << c.kind;
  // Deep levels are indented as level 100, within the line's 512 characters.
  std::string deep = C_parts_treecnst(150, 10, 0, pid("P1", "A"), ref, line);
  // Level 100 lies 99 levels below the first, and 99 times the indent of 2 gives 198 blanks.
  EXPECT_EQ(deep, std::string(198, ' ') + " OP1" + std::string(14, ' ') + "|A   ");
  EXPECT_EQ(deep, std::string(C_parts_treecnst(100, 10, 0, pid("P1", "A"), ref, line)));
  // The indent alone would now be 99 * 50 = 4950 characters, so the cut falls inside it. SetUp
  // puts the indent back to 2 for the next test.
  PARTSCOM.tree_indent = 50;
  EXPECT_EQ(std::strlen(C_parts_treecnst(100, 10, 0, pid("P1", "A"), ref, line)), 512u);
}

TEST_F(ListSourcesTest, ASharedNestedPartShowsItsMarkAndLevel) {
  Part outer = make_part(PART_KIND_OWN);
  Part inner = make_part_in(PART_KIND_OWN, outer.header);
  Part twin = make_part(PART_KIND_OWN);
  // The sharing is made before the list is filled, because the mark of the inner part depends on
  // it.
  share(inner.header, twin.header);
  C_parts_stpartid(3, &outer.element, pid("OUTER", ""));
  C_parts_stpartid(3, &inner.element, pid("INNER", ""));
  fill_list();
  int32_t count = 0;
  ASSERT_EQ(C_parts_getmdtre(view.model, 1, 10, &count), 0);
  // Only the first two lines are tested. The count has just a lower bound, which leaves open how
  // the twin is listed.
  ASSERT_GE(count, 2);
  EXPECT_EQ(line_of(1).substr(0, 7), " OOUTER");
  EXPECT_EQ(parts_list_item(2)->level, 2);
  EXPECT_EQ(parts_list_item(2)->element, inner.element.elem);
  EXPECT_EQ(line_of(2).substr(0, 9), "  *OINNER");
}

TEST_F(ListSourcesTest, DescriptionFieldsFollowTheDisplayOrder) {
  LibRecord lib{};
  lib.line_count = 3;
  lib.lines[0] = LibLine{1, 4, 1, {}};
  lib.lines[1] = LibLine{5, 3, 2, {}};
  lib.lines[2] = LibLine{250, 20, 3, {}};  // runs past the area: cut at its end
  lib.display_order[0] = 2;
  lib.display_order[1] = 1;
  lib.display_order[2] = 3;
  lib.display_order[3] = 1;
  lib.display_order[4] = 0;  // ends the order
  lib.display_order[5] = 1;
  char text[256];
  std::memset(text, ' ', sizeof text);
  std::memcpy(text, "BOLTM10", 7);
  std::memcpy(text + 249, "ABCDEFG", 7);
  char* line = parts_list_line(1);
  std::strcpy(line, "X");
  parts_append_desc_fields(line, lib, text);
  // The order 2, 1, 3, 1 gives the four fields, each after one blank. A line may appear twice, and
  // the entry behind the 0 is not used.
  EXPECT_EQ(std::string(line), "X M10 BOLT ABCDEFG BOLT");
  // The line never grows beyond its slot.
  std::memset(line, 'x', kPartsLineBytes - 3);
  // Leaves room for two characters and the terminator, so the first field is cut after its blank
  // and one letter.
  line[kPartsLineBytes - 3] = '\0';
  parts_append_desc_fields(line, lib, text);
  EXPECT_EQ(std::strlen(line), static_cast<size_t>(kPartsLineBytes - 1));
}

// --- Work file -----------------------------------------------------------

class WorkFileSource : public ListSourcesTest {
 protected:
  void SetUp() override {
    ListSourcesTest::SetUp();
    path_ = dir_.file("tree.XXX");
    file_ = SYS_file_open(path_.c_str(), "w+b", 0);
    ASSERT_NE(file_, 0);
  }
  void TearDown() override {
    SYS_file_close(file_);
    ListSourcesTest::TearDown();
  }
  // The file's first record has the size of an item and carries the number of items in its element
  // field. The caller must keep that number in step with the items it writes after it.
  void put(int32_t count) {
    ListItem head{};
    head.element = count;
    SYS_file_write(file_, &head, sizeof head);
  }
  void put(const ListItem& item) { SYS_file_write(file_, &item, sizeof item); }
  testsupport::TempDir dir_;
  std::string path_;
  int32_t file_ = 0;
};

TEST_F(WorkFileSource, ReferenceIndexLengthsAreBigEndian) {
  put(3);
  ListItem own{};
  own.element = 77;
  own.level = 1;
  own.kind = 10;
  own.id = pid("OWN", "1");
  put(own);
  ListItem ref{};
  ref.level = 2;
  ref.kind = 30;
  RefIndex index{};
  std::memcpy(index.group, "GR", 2);
  std::memcpy(index.user, "US", 2);
  std::memcpy(index.drawing, "DWG", 3);
  index.group_length = 2 << 24;  // big-endian 2
  index.user_length = 2 << 24;
  // A reference has no id of its own to show; its index lies over the bytes of the description
  // field.
  std::memcpy(ref.description, &index, sizeof index);
  put(ref);
  put(own);
  int32_t count = 0;
  ASSERT_EQ(parts_items_workfile(file_, 1, 2, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(parts_list_item(1)->element, 77);
  EXPECT_EQ(line_of(1), " OOWN" + std::string(13, ' ') + "|1   ");
  EXPECT_EQ(line_of(2), "   RGR  ,US    ,DWG");
  // Beyond the end: the last page, -n.
  ASSERT_EQ(parts_items_workfile(file_, 5, 6, &count), 0);
  // The page asked for is two wide, so item 3 falls in the page 3 to 4. The count still gives the
  // whole list's 3 items.
  EXPECT_EQ(count, -3);
  EXPECT_EQ(parts_list_item(1)->element, 77);  // item 3, the only one of page 3 to 4
  // This slot held the reference's line a moment ago. It has to be emptied, since an empty line is
  // what marks the end of a page whose count is negative.
  EXPECT_EQ(line_of(2), "");
}

TEST_F(WorkFileSource, EmptyAndUnreadableFiles) {
  put(0);
  // Starts at a value the source would not return, so the 0 below shows that the count was
  // written.
  int32_t count = 9;
  EXPECT_EQ(parts_items_workfile(file_, 1, 10, &count), 0);
  EXPECT_EQ(count, 0);
  SYS_file_close(file_);
  // The new handle is kept in file_, so TearDown closes this one and not the handle closed above.
  file_ = SYS_file_open(path_.c_str(), "w+b", 0);  // emptied: no first record
  EXPECT_EQ(parts_items_workfile(file_, 1, 10, &count), PARTS_SYSF_BAD);
  EXPECT_EQ(count, 0);
}

// --- Registry and drawing list of a library location ---------------------

TEST_F(ListSourcesTest, RegistryItemsShowTheirDrawingFieldAndSkipDoubleByteOnes) {
  serve_location();
  // In this form the field starts with the byte E7 and the drawing name begins at offset 20. The
  // item gets the name moved to the front with zeros behind it, as checked below.
  std::string marked(20, '\0');
  marked[0] = static_cast<char>(0xE7);
  marked += "LIBDWG2";
  // The literal is split because D is a hexadecimal digit: written in one piece, it would be read
  // as part of the \x9f escape.
  std::string double_byte = "\x88\x9f" "DWG";
  g_loc.registry = {registry_record(11, "LIBDWG1", "BOLT", "M10"), registry_record(21, marked, "NUT", "M8"),
                    registry_record(11, double_byte, "SKIP", ""), registry_record(11, "LIBDWG3", "WASHER", "")};
  LibRecord lib{};
  std::memcpy(lib.name, "MECH", 4);
  lib.line_count = 1;
  lib.lines[0] = LibLine{1, 3, 1, {}};
  lib.display_order[0] = 1;
  int32_t count = 0;
  ASSERT_EQ(parts_items_registry(1, lib, 1, 25, &count), 0);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(g_loc.count_calls, 0);  // not asked for the first page
  EXPECT_EQ(std::string(parts_list_item(1)->drawing), "LIBDWG1");
  EXPECT_EQ(std::string(parts_list_item(2)->drawing, 40), std::string("LIBDWG2") + std::string(33, '\0'));
  EXPECT_EQ(parts_list_item(2)->kind, 21);
  EXPECT_EQ(std::string(parts_list_item(3)->id.id, 6), "WASHER");
  EXPECT_EQ(std::string(parts_list_item(1)->library, 4), "MECH");
  EXPECT_EQ(line_of(1), " LBOLT" + std::string(12, ' ') + "|     M10");
  // The page of 25 and its look-ahead need 26 items, read ten at a time. All three ranges are
  // asked for, although the first already came back with only four records.
  EXPECT_EQ((std::vector<std::pair<int32_t, int32_t>>{{1, 10}, {11, 20}, {21, 30}}), g_loc.finds);
}

TEST_F(ListSourcesTest, RegistryPagesBeyondTheEndAndAServiceThatIsDown) {
  serve_location();
  for (int i = 1; i <= 12; ++i) g_loc.registry.push_back(registry_record(11, "D", "ID" + std::to_string(i), ""));
  LibRecord lib{};
  int32_t count = 0;
  ASSERT_EQ(parts_items_registry(1, lib, 21, 30, &count), 0);
  // Of 12 records in pages of ten, the last page starts at 11, so slot 1 holds ID11.
  EXPECT_EQ(count, -12);
  EXPECT_EQ(std::string(parts_list_item(1)->id.id, 4), "ID11");
  g_loc.fault = 60;
  EXPECT_EQ(parts_items_registry(1, lib, 1, 10, &count), PARTS_DWG_2100);
  EXPECT_EQ(count, 0);
  // Repeated for a later page, because the first page is read without the count call and so takes
  // a different path to the failure.
  EXPECT_EQ(parts_items_registry(1, lib, 11, 20, &count), PARTS_DWG_2100);
}

// The fixture location with the read right granted.
int info_allow(int32_t, int32_t, const char*, const char*) { return 0; }
const coreutil_host::DrawingManager kInfoDrm = {nullptr, nullptr, nullptr, fake_reach, nullptr, fake_kind, info_allow};

TEST_F(ListSourcesTest, PartInformationOfAMovedPageCopiesOnlyItsItems) {
  serve_location();
  coreutil_host::set_drawing_manager(&kInfoDrm);
  for (int i = 1; i <= 12; ++i) g_loc.registry.push_back(registry_record(11, "D", "ID" + std::to_string(i), ""));
  int32_t count = 0;
  InfoRequest r{};
  r.source = 3;
  r.operation = 1;
  r.volume = 1;
  r.count = &count;
  ASSERT_EQ(C_parts_getinfpa(r), 0);
  constexpr int kRoom = 30;
  // The fill byte makes any write beyond the returned items visible.
  std::string records(static_cast<size_t>(kInfoRecordBytes) * kRoom, '\x5a');
  r.operation = 2;
  r.first = 21, r.last = 30;
  r.records = records.data();
  ASSERT_EQ(C_parts_getinfpa(r), 0);
  // The count is the negative total, not the number of records returned. Copying 12 records
  // because of it would write ten too many into the caller's buffer.
  EXPECT_EQ(count, -12);  // the page of the last two items
  EXPECT_EQ(records.substr(52, 4), "ID11");
  EXPECT_EQ(records.substr(kInfoRecordBytes + 52, 4), "ID12");
  EXPECT_EQ(records.find_first_not_of('\x5a', 2 * kInfoRecordBytes), std::string::npos);  // the rest untouched
  r.operation = 9;
  EXPECT_EQ(C_parts_getinfpa(r), 0);
}

// The same source against the drawing server's registry of a library
// location: records of the registry's big-endian layout, read in batches
// under the default account, and 2100 once the server is gone.
int server_volume_kind(int32_t, char* data, char* detail) {
  // Host and volume must be the ones registered with the daemon in the test below, or the server
  // would not find the library.
  std::strcpy(data, "H1");
  std::strcpy(detail, "/dwg");
  return 2;
}
const coreutil_host::DrawingManager kServerDrm = {nullptr, nullptr, nullptr, fake_reach, nullptr,
                                                  server_volume_kind, nullptr};

TEST_F(ListSourcesTest, TheRegistrySourceReadsTheDrawingServersRegistry) {
  testsupport::QvDaemon daemon;
  for (const std::vector<std::string>& command :
       {std::vector<std::string>{"host", "add", "H1"}, {"volume", "add", "H1", "/dwg"},
        {"group", "add", "H1", "GRP", "U1"}, {"logon-required", "H1", "no"}})
    ASSERT_EQ(daemon.admin(command).status, 0) << command[0];
  ASSERT_EQ(daemon.admin({"account", "add", "H1", "ADMIN", "--admin"}, "passad\n").status, 0);
  std::string marked(20, '\0');
  marked[0] = static_cast<char>(0xE7);
  marked += "LIBDWG2";
  std::string records = registry_record(11, "LIBDWG1", "BOLT", "M10") + registry_record(21, marked, "NUT", "M8") +
                        registry_record(11, "\x88\x9f" "DWG", "SKIP", "");
  // Together with the three records above this makes 14 registered and 13 that can be shown.
  for (int i = 1; i <= 11; ++i) records += registry_record(11, "D", "ID" + std::to_string(i), "");
  testsupport::ProgramRun added = daemon.admin({"parts", "add", "H1", "/dwg", "GRP", "U1", "MECH"}, records);
  ASSERT_EQ(added.status, 0) << added.output;
  dwgtp::reset_for_tests();
  coreutil_host::set_drawing_manager(&kServerDrm);

  LibRecord lib{};
  // The location's names are padded with blanks to their fields, while the server was given them
  // without padding.
  std::memcpy(lib.name, "MECH    ", 8);
  std::memcpy(lib.group, "GRP ", 4);
  std::memcpy(lib.user, "U1    ", 6);
  int32_t count = 0;
  ASSERT_EQ(parts_items_registry(1, lib, 1, 10, &count), 0);
  EXPECT_EQ(count, 11);  // ten and the look-ahead, the double-byte one skipped
  EXPECT_EQ(ids(10), (std::vector<std::string>{"BOLT", "NUT", "ID1", "ID2", "ID3", "ID4", "ID5", "ID6", "ID7", "ID8"}));
  EXPECT_EQ(std::string(parts_list_item(2)->drawing, 40), std::string("LIBDWG2") + std::string(33, '\0'));
  EXPECT_EQ(parts_list_item(2)->kind, 21);
  ASSERT_EQ(parts_items_registry(1, lib, 21, 30, &count), 0);
  EXPECT_EQ(count, -14);  // beyond the end: the last page, 11 to 14 of the 14 registered
  // Here the page is cut by registered position, and the skipped record counts as position 3. ID1
  // is therefore position 4 and ID8 position 11, which is why ID8 ends the first page and also
  // starts this one.
  EXPECT_EQ(ids(-14), (std::vector<std::string>{"ID8", "ID9", "ID10", "ID11"}));

  daemon.stop();
  EXPECT_EQ(parts_items_registry(1, lib, 1, 10, &count), PARTS_DWG_2100);
  dwgtp::reset_for_tests();
}

TEST_F(ListSourcesTest, AFullDrawingPageFitsWithItsLookAhead) {
  serve_location();
  for (int i = 1; i <= 40; ++i) {
    std::string e(180, '\0');
    std::string name = "DWG" + std::to_string(i);
    name.resize(20, ' ');
    e.replace(0, 20, name);
    g_loc.drawings.push_back(e);
  }
  int32_t count = 0;
  ASSERT_EQ(parts_items_drawings(1, "GRP", "USER01", 1, 27, &count), 0);
  // 27 is the largest page, and the source asks for one entry more to learn whether another page
  // follows.
  EXPECT_EQ(g_loc.list_last, 28);
  EXPECT_EQ(count, 28);
  // The entry holds a name of 20 characters, and the item's field of 40 is filled up with blanks.
  EXPECT_EQ(std::string(parts_list_item(28)->drawing, 40), "DWG28" + std::string(35, ' '));
  EXPECT_NE(line_of(0), "");  // the header line
  EXPECT_EQ(line_of(0).substr(0, 5), "     ");
}

TEST_F(ListSourcesTest, DrawingListResults) {
  serve_location();
  int32_t count = 0;
  EXPECT_EQ(parts_items_drawings(1, "G", "U", 1, 25, &count), 2046);  // none at all
  g_loc.drawings.assign(3, std::string(180, 'A'));
  // The fixture answers 2 here just as for the empty location above. Only on the first page does
  // that become 2046; on a later page it means the list has ended.
  EXPECT_EQ(parts_items_drawings(1, "G", "U", 26, 50, &count), 0);  // a later page: empty
  EXPECT_EQ(count, 0);
  // A result of 3 from the drawing list also counts as no drawings, while 60 and 7 are both
  // reported as a failed service.
  g_loc.fault = 3;
  EXPECT_EQ(parts_items_drawings(1, "G", "U", 1, 25, &count), 2046);
  g_loc.fault = 60;
  EXPECT_EQ(parts_items_drawings(1, "G", "U", 1, 25, &count), PARTS_DWG_2100);
  g_loc.fault = 7;
  EXPECT_EQ(parts_items_drawings(1, "G", "U", 1, 25, &count), PARTS_DWG_2100);
}

// --- Libraries and views ---------------------------------------------------

class LibrarySource : public ListSourcesTest {
 protected:
  void SetUp() override {
    ListSourcesTest::SetUp();
    ASSERT_TRUE(file_.load());
  }
  LibraryFile file_;
};

TEST_F(LibrarySource, LinesShowTheRegisteredCountOrTwoStars) {
  serve_location();
  // The count function ignores the library's name, so each of the three libraries shows 12.
  g_loc.registry.assign(12, registry_record(11, "D", "X", ""));
  int32_t count = 0;
  ASSERT_EQ(parts_items_libraries(1, 25, &count), 0);
  EXPECT_EQ(count, 3);
  // The count is right-aligned and the description is padded with blanks to 40 characters.
  EXPECT_EQ(line_of(1), "MECH              12  MECHANICAL PARTS" + std::string(24, ' '));
  EXPECT_EQ(std::string(parts_list_item(3)->library, 4), "Pipe");
  ASSERT_EQ(parts_items_libraries(5, 6, &count), 0);
  EXPECT_EQ(count, -3);
  EXPECT_EQ(line_of(1).substr(0, 8), "Pipe    ");

  LibraryFile::refuse_volumes();
  // A volume that cannot be reached does not fail the list. The library keeps its line and only
  // its count is replaced by the stars.
  ASSERT_EQ(parts_items_libraries(1, 25, &count), 0);
  EXPECT_EQ(line_of(2), "ELEC              **  ELECTRICAL PARTS" + std::string(24, ' '));
}

TEST_F(ListSourcesTest, ViewsListTheirIds) {
  const double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  ElemPtr second = coreutil_host::make_view("V2", axis);
  int32_t count = 0;
  ASSERT_EQ(parts_items_views(1, 1, &count), 0);
  // One view comes from the base fixture and the other from this test. The page of one shows V1
  // and counts V2 as its look-ahead item.
  EXPECT_EQ(count, 2);
  EXPECT_EQ(line_of(1), "    V1  ");
  EXPECT_EQ(parts_list_item(2)->element, second.elem);
  // A view's id is carried in the item's library field.
  EXPECT_EQ(std::string(parts_list_item(2)->library, 2), "V2");
  ASSERT_EQ(parts_items_views(3, 3, &count), 0);
  EXPECT_EQ(count, -2);
  EXPECT_EQ(line_of(1), "    V2  ");
}

TEST_F(ListSourcesTest, TheDispatcherPicksTheSourceByWindowCode) {
  flat_tree(3);
  LibRecord lib{};
  // The first two codes lead to the tree and 0x400000 to the views. The last two list nothing, yet
  // succeed with a count of 0.
  struct Case {
    int32_t code;
    int32_t count;
  } cases[] = {{0x10001, 3}, {0x10010, 3}, {0x400000, 1}, {0x10000, 0}, {0x800000, 0}};
  for (const Case& c : cases) {
    int32_t count = -1;
    EXPECT_EQ(C_parts_getitems(c.code, view.model, 0, 1, "", "", lib, 1, 10, &count), 0) << std::hex << c.code;
    EXPECT_EQ(count, c.count) << std::hex << c.code;
  }
  // A failing source gives count 0.
  int32_t count = -1;
  EXPECT_EQ(C_parts_getitems(0x10001, view.model, 0, 1, "", "", lib, 0, 10, &count), PARTS_DSP_BAD_ARG);
  EXPECT_EQ(count, 0);
}

}  // namespace
