// The listings that step or hand over: point chains vertex by vertex with
// the next button and the marker, the texts of a text group one by one,
// and part elements with the parts module's values and part window (the
// parts module's calls answered by this program's own stand-ins, which the
// library finds in it).
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "draftfn/draftfn.h"
#include "platform/coredata/analysis_blocks.h"
#include "platform/coredata/coredata.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"
#include "platform/dlgmgr/dlgmgr_host.h"
#include "tests/draftfn/analysis/listing_fixture.h"

namespace stepping_listings_test {

// What the parts module's stand-ins answer, and what they were asked.
struct PartsAnswers {
  int32_t window_answer = 0;
  int32_t id_calls = 0, window_calls = 0, window_mask = 0;
};
PartsAnswers& parts() {
  static PartsAnswers p;
  return p;
}

}  // namespace stepping_listings_test

extern "C" {
struct StandInPartId {
  char id[16];
  char suffix[4];
  int32_t id_length, suffix_length;
};
int32_t C_parts_gtpartid(int32_t, const ElemPtr*, StandInPartId* out) {
  ++stepping_listings_test::parts().id_calls;
  std::memset(out, ' ', 20);
  std::memcpy(out->id, "BOLT", 4);
  std::memcpy(out->suffix, "A", 1);
  out->id_length = 16, out->suffix_length = 4;
  return 0;
}
int32_t C_parts_flatid(int32_t, StandInPartId id, char* out) {
  std::string s = std::string(id.id, 4) + "|" + std::string(id.suffix, 1);
  std::memcpy(out, s.c_str(), s.size() + 1);
  return static_cast<int32_t>(s.size());
}
int32_t C_parts_gtlibnam(const ElemPtr*, char* name) {
  std::memcpy(name, "STDLIB  ", 8);
  return 0;
}
int32_t C_parts_gtzvalue(const ElemPtr*, double* z) {
  *z = 5.0;
  return 0;
}
// The part window: waits under the caller's mask, each attention through
// the caller's filter, until the filter stops it or another attention ends it.
int32_t C_parts_unidescd(const char*, const ElemPtr*, int32_t mask, int32_t (*filter)(int32_t)) {
  auto& p = stepping_listings_test::parts();
  ++p.window_calls;
  p.window_mask = mask;
  for (;;) {
    int32_t r = 0;
    DLM_attn_attn(mask, &r);
    if (r != DLM_ATTN_WINDOW || (filter && filter(r) < 0)) return p.window_answer;
  }
}
}

namespace stepping_listings_test {

using listing_fixture::listed_rows;
using listing_fixture::row;
using listing_fixture::Row;

class SteppingListings : public ListingTest {
 protected:
  void SetUp() override {
    ListingTest::SetUp();
    for (int n : {85, 88, 96}) dlgmgr_host::set_text(12, n, "%1");
    for (int n : {86, 100}) dlgmgr_host::set_text(12, n, "%1.4");
    // `pick @marker` picks the temporary point that marks a vertex or text;
    // `answer 0` keeps the window's rows as they stand then.
    dlgmgr_host::set_pick_names([](const std::string& name, ElemPtr* e) {
      if (name != "marker") return false;
      std::vector<ElemPtr> points = elements(1);
      if (points.empty()) return false;
      *e = points.back();
      return true;
    });
    dlgmgr_host::set_host_handler([this](const dlgmgr_host::Action&, std::string*) {
      shots_.push_back(listed_rows());
      return true;
    });
    parts() = PartsAnswers{};
  }
  void TearDown() override {
    dlgmgr_host::set_host_handler(nullptr);
    dlgmgr_host::set_pick_names(nullptr);
    FKANPF.flags = 0;
    ListingTest::TearDown();
  }
  // Runs the listing; its result.
  int32_t run_listing(const std::string& text) {
    shots_.clear();
    script(text);
    const int32_t r = C_fkan_eldata();
    EXPECT_FALSE(dlgmgr_host::failed()) << dlgmgr_host::failure();
    return r;
  }
  // The labels shown in the preview title, in order.
  static std::vector<std::string> preview_titles() {
    std::vector<std::string> out;
    for (const std::string& r : records())
      if (r.rfind("label 136 4 ", 0) == 0 && r.size() > 12) out.push_back(r.substr(12));
    return out;
  }
  std::vector<std::vector<Row>> shots_;
};

// Type 21: the segments and total length, then each vertex with the length
// of the segment before it; the next button wraps after the last vertex,
// and a pick of the marker shows the same vertex again.
TEST_F(SteppingListings, PolylineStepsAndWraps) {
  const ElemPtr chain = store(21, {3, 0, 0, 10, 0, 10, 10});
  const int32_t r = run_listing("menu 1 1\npick " + at(chain) +
                                "\nanswer 0\nwindow 136 9 button\nanswer 0\npick @marker\nanswer 0\n"
                                "window 136 9 button\nanswer 0\nwindow 136 9 button\nanswer 0\n"
                                "window 136 10 button\nend\n");
  EXPECT_EQ(r, DLM_ATTN_END);
  const std::vector<Row> head = {row(23, "2"), row(24, "20.0000")};
  auto vertex = [&](int k, const char* x, const char* y, const char* segment) {
    std::vector<Row> rows = head;
    rows.push_back({"T12/5 " + std::to_string(k), x});
    rows.push_back({"T12/9 " + std::to_string(k), y});
    if (segment) rows.push_back({"T12/27 " + std::to_string(k - 1), segment});
    return rows;
  };
  ASSERT_EQ(shots_.size(), 5u);
  EXPECT_EQ(shots_[0], vertex(1, "0.0000", "0.0000", nullptr));
  EXPECT_EQ(shots_[1], vertex(2, "10.0000", "0.0000", "10.0000"));
  EXPECT_EQ(shots_[2], shots_[1]);  // the marker picked: still vertex 2
  EXPECT_EQ(shots_[3], vertex(3, "10.0000", "10.0000", "10.0000"));
  EXPECT_EQ(shots_[4], vertex(1, "0.0000", "0.0000", nullptr));
  EXPECT_EQ(count("enabled 136 9 1"), 1);
  EXPECT_TRUE(elements(1).empty());  // the marker is gone
}

// A polyline whose count names more points than it holds is listed with
// the points it holds (its count is not trusted to size the read).
TEST_F(SteppingListings, PolylineCountBeyondItsPoints) {
  const ElemPtr chain = store(21, {99, 0, 0, 10, 0, 10, 10});
  run_listing("menu 1 1\npick " + at(chain) + "\nanswer 0\nwindow 136 10 button\nend\n");
  ASSERT_EQ(shots_.size(), 1u);
  ASSERT_GE(shots_[0].size(), 2u);
  EXPECT_EQ(shots_[0][0], row(23, "2"));
  EXPECT_EQ(shots_[0][1], row(24, "20.0000"));
}

// Type 25: a code and n = (words - 2) / 4 vertices; one vertex stays on
// vertex 1, three wrap from the third to the first.
TEST_F(SteppingListings, PointChainWrapsAndSingleVertexStays) {
  const struct {
    const char* name;
    std::vector<double> data;
    std::vector<std::string> xs;  // the vertex shown after each step
  } cases[] = {
      {"one vertex", {7, 4, 5}, {"T12/5 1=4.0000", "T12/5 1=4.0000", "T12/5 1=4.0000"}},
      {"three vertices", {7, 1, 0, 2, 0, 3, 0}, {"T12/5 1=1.0000", "T12/5 2=2.0000", "T12/5 3=3.0000", "T12/5 1=1.0000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    begin({0, 0, 1, 0, 1});
    SetUp();
    const ElemPtr chain = store(25, c.data);
    std::string text = "menu 1 1\npick " + at(chain) + "\nanswer 0\n";
    for (size_t i = 1; i < c.xs.size(); ++i) text += "window 136 9 button\nanswer 0\n";
    run_listing(text + "window 136 10 button\nend\n");
    ASSERT_EQ(shots_.size(), c.xs.size());
    const int n = static_cast<int>((c.data.size() - 1) / 2);
    for (size_t i = 0; i < c.xs.size(); ++i) {
      ASSERT_EQ(shots_[i].size(), 4u);
      EXPECT_EQ(shots_[i][0], row(87, "7"));
      EXPECT_EQ(shots_[i][1], row(25, std::to_string(n)));
      EXPECT_EQ(shots_[i][2].first + "=" + shots_[i][2].second, c.xs[i]);
    }
  }
}

// A marker that cannot be stored: message 8 and the acknowledgement end
// the stepping with its result, nothing left behind.
TEST_F(SteppingListings, MarkerRefusedEndsWithAcknowledgement) {
  const ElemPtr chain = store(21, {2, 0, 0, 10, 0});
  // The store fails once the window is open.
  dlgmgr_host::set_host_handler([](const dlgmgr_host::Action&, std::string*) {
    coreutil_host::fail_stores(1);
    return true;
  });
  run_listing("menu 1 1\nanswer 0\npick " + at(chain) + "\nack\nwindow 136 10 button\nend\n");
  EXPECT_TRUE(shown("16/8"));
  std::string next_button;
  for (const std::string& r : records())
    if (r.rfind("enabled 136 9 ", 0) == 0) next_button = r;
  EXPECT_EQ(next_button, "enabled 136 9 0");  // off again at the end
  EXPECT_TRUE(elements(1).empty());
}

class TextGroups : public SteppingListings {
 protected:
  ElemPtr text(const char* chars, int32_t sub) {
    const double anchor[2] = {static_cast<double>(std::strlen(chars)), 0};
    int32_t params[kTextParamWords] = {}, st = 1;
    ElemPtr e{};
    KANJI.next_text_set = sub;
    C_merpl_puttxt(1, anchor, params, static_cast<int32_t>(std::strlen(chars)), chars, &e, &st);
    KANJI.next_text_set = 0;
    EXPECT_EQ(st, 0);
    return e;
  }
  // A text group: its symbol reference first, then the texts.
  ElemPtr group(std::vector<ElemPtr> texts) {
    int32_t tmpl[kElemAttrWords] = {2002, 0, 1}, st = 1;
    const double d[6] = {0, 0, 1, 0, 1, 0};
    ElemPtr members[8] = {};
    C_mgcrt_stoelm(tmpl, 6, d, nullptr, &members[0], &st);
    for (size_t i = 0; i < texts.size(); ++i) members[i + 1] = texts[i];
    ElemPtr g{};
    EXPECT_EQ(C_mecrt_makset(3018, 5, static_cast<int32_t>(texts.size() + 1), members, &g, &st), 0);
    return g;
  }
};

// One text shows without the next button and the listing waits as usual;
// with several, each in turn (a note text with 142 and message 165 and no
// preview), back to the first after the last.
TEST_F(TextGroups, StepsTextByText) {
  const ElemPtr one = group({text("ONE", 0)});
  run_listing("menu 1 1\npick " + at(one) + "\nwindow 136 10 button\nend\n");
  EXPECT_EQ(preview_titles(), std::vector<std::string>{"T12/12"});
  EXPECT_EQ(count("enabled 136 9 1"), 0);

  begin({0, 0, 1, 0, 1});
  SetUp();
  const ElemPtr many = group({text("A", 0), text("NOTE", 4), text("B", 0)});
  run_listing("menu 1 1\npick " + at(many) +
              "\nwindow 136 9 button\nwindow 136 9 button\npick @marker\nwindow 136 9 button\n"
              "window 136 10 button\nend\n");
  // The next button and a pick of the marker both go on to the next text.
  EXPECT_EQ(preview_titles(), (std::vector<std::string>{"T12/12", "T12/142", "T12/12", "T12/12", "T12/142"}));
  EXPECT_TRUE(shown("16/165"));
  EXPECT_EQ(count("enabled 136 9 1"), 1);
  EXPECT_TRUE(elements(1).empty());
}

// A dimension whose value is below 1 previews its text converted into one
// line (the scroll bar stays off for seven lines); a larger one shows the
// seven lines as they stand.
TEST_F(TextGroups, SmallDimensionPreviewsConvertedText) {
  for (const double value : {0.5, 5.0}) {
    SCOPED_TRACE(value);
    begin({0, 0, 1, 0, 1});
    SetUp();
    const double d[2] = {value, 0.0};
    int32_t words[4];
    std::memcpy(words, d, sizeof d);
    const int32_t tmpl[kElemAttrWords] = {3009, DRAFT_ROLE_VALUE, 1};
    ElemPtr members[2] = {};
    int32_t st = 1;
    ASSERT_EQ(C_mgcrt_stodata(tmpl, 4, words, &members[0], &st), 0);
    members[1] = text("1\n2\n3\n4\n5\n6\n7", 0);
    ElemPtr dim{};
    ASSERT_EQ(C_mecrt_makset(3015, 1, 2, members, &dim, &st), 0);
    run_listing("menu 1 1\npick " + at(dim) + "\nwindow 136 10 button\nend\n");
    EXPECT_EQ(preview_titles(), std::vector<std::string>{"T12/69"});
    std::string scroll;
    for (const std::string& r : records())
      if (r.rfind("enabled 136 6 ", 0) == 0) scroll = r;
    EXPECT_EQ(scroll, value < 1 ? "enabled 136 6 0" : "enabled 136 6 1");
  }
}

class PartElements : public SteppingListings {
 protected:
  // A part element at (10, 20) turned by 90 degrees, scale 2, of a part
  // header of the kind.
  ElemPtr part(int32_t kind) {
    int32_t htmpl[kElemAttrWords] = {3410, kind, 1}, st = 1;
    std::vector<int32_t> hwords(33, 0);
    ElemPtr header{};
    C_mgcrt_stoelm_l(htmpl, 33, hwords.data(), &header, &st);
    EXPECT_EQ(st, 0);
    if (kind == 30) {
      char item[52];
      std::memset(item, ' ', sizeof item);
      std::memcpy(item, "GRP1", 4);
      std::memcpy(item + 4, "USER01", 6);
      std::memcpy(item + 12, "PLATE", 5);
      int32_t words[13];
      std::memcpy(words, item, sizeof item);
      EXPECT_EQ(C_mgrpl_repadta(&header, 0, 5044, 13, words), 0);
    }
    const double d[5] = {10, 20, 0, 1, 2};
    int32_t words[12] = {};
    std::memcpy(words, d, sizeof d);
    words[11] = header.elem;
    int32_t ptmpl[kElemAttrWords] = {2003, 0, 1};
    ElemPtr e{};
    C_mgcrt_stoelm_l(ptmpl, 12, words, &e, &st);
    EXPECT_EQ(st, 0);
    return e;
  }
  static std::vector<Row> position_rows() {
    return {row(5, "10.0000"), row(9, "20.0000"), {"--", "T12/14"}, row(5, "10.0000"), row(9, "20.0000"),
            row(13, "0.0000")};
  }
};

// A library part lists its id, library and height through the parts
// module; a part referring to another drawing (kind 30) its drawing's
// group, user and name instead, and never opens the part window.
TEST_F(PartElements, RowsByKind) {
  std::memcpy(FKANNM.library_name, "OWNLIB  ", 8);
  const struct {
    int32_t kind;
    std::vector<Row> head;
    int32_t id_calls, window_calls;
  } cases[] = {
      {11, {row(46, "T12/150"), row(47, "BOLT|A"), row(48, "STDLIB  "), row(16, "90°0'0\""), row(39, "2.0000"),
            row(49, "5.0000")}, 1, 1},
      {10, {row(46, "T12/153"), row(47, "BOLT|A"), row(48, "OWNLIB  "), row(16, "90°0'0\""), row(39, "2.0000"),
            row(49, "5.0000")}, 1, 1},
      {30, {row(46, "T12/152"), row(50, "GRP1"), row(51, "USER01"), row(52, "PLATE"), row(16, "90°0'0\""),
            row(39, "2.0000")}, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    begin({0, 0, 1, 0, 1});
    SetUp();
    FKANPF.flags = kFkanpfPartWindow;
    parts().window_answer = 2;
    const ElemPtr e = part(c.kind);
    run_listing("menu 1 1\npick " + at(e) + "\n" + (c.window_calls ? "end\n" : "") + "window 136 10 button\nend\n");
    std::vector<Row> want = c.head;
    for (const Row& p : position_rows()) want.push_back(p);
    EXPECT_EQ(listed_rows(), want);
    EXPECT_EQ(parts().id_calls, c.id_calls);
    EXPECT_EQ(parts().window_calls, c.window_calls);
    EXPECT_EQ(parts().window_mask, c.window_calls ? 134217793 : 0);
  }
}

// The part window's answers: 2, 3 and 4 become 0 (the listing waits
// again), 5 ends the listing as a menu pick would; a press of the relation
// or close button stops the window with 10, the close button closing the
// analysis window; a list event only clears the list's highlight.
TEST_F(PartElements, PartWindowAnswers) {
  const struct {
    const char* name;
    int32_t answer;
    std::string during;  // the part window's attentions
    int32_t result;      // the listing's
  } cases[] = {
      {"2", 2, "end\n", DLM_ATTN_END},
      {"3", 3, "end\n", DLM_ATTN_END},
      {"4", 4, "end\n", DLM_ATTN_END},
      {"5", 5, "end\n", DLM_ATTN_MENU},
      {"list event, then close", 1, "window 136 3 list 1\nwindow 136 10 button\n", DLM_ATTN_END},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    begin({0, 0, 1, 0, 1});
    SetUp();
    FKANPF.flags = kFkanpfPartWindow;
    parts().window_answer = c.answer;
    const ElemPtr e = part(11);
    const std::string after = c.result == DLM_ATTN_END && c.during == "end\n" ? "window 136 10 button\nend\n" : "end\n";
    EXPECT_EQ(run_listing("menu 1 1\npick " + at(e) + "\n" + c.during + after), c.result);
    EXPECT_EQ(parts().window_calls, 1);
  }
}

}  // namespace stepping_listings_test
