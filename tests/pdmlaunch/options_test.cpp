#include "pdmlaunch/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pdmlaunch/exit_codes.h"

namespace pdm {
namespace {

std::string joined(const std::vector<std::string>& list) {
  std::string out;
  for (const std::string& s : list) out += (out.empty() ? "" : "|") + s;
  return out;
}

// What a parse left in the store, as one comparable line.
std::string summary(const OptionStore& s) {
  std::string out = "kind=" + std::to_string(s.kind);
  if (s.result_file) out += " err";
  if (s.list) out += " list";
  if (s.id_given) out += " id=" + s.id;
  if (s.dwg_given) out += " dwg=" + s.dwg;
  if (s.que_given) out += " que=" + s.que;
  if (!s.models.empty()) out += " model=" + joined(s.models);
  if (!s.news.empty()) out += " new=" + joined(s.news);
  if (!s.files.empty()) out += " file=" + joined(s.files);
  if (!s.nfiles.empty()) out += " nfile=" + joined(s.nfiles);
  if (!s.segments.empty()) out += " segment=" + joined(s.segments);
  return out;
}

struct Case {
  std::vector<std::string> words;
  int code;
  std::string text;     // handed on with the code
  std::string store;    // summary() after the parse ("" when not checked)
};

const std::string kLong = "H:" + std::string(1100, 'x');

const Case kCases[] = {
    {{}, 0, "", "kind=0"},
    // -TO may stand without a value.
    {{"-TO", "-ID", "7"}, 0, "", "kind=0 id=7"},
    {{"-ID"}, PDM_EXIT_NO_VALUE, "-ID", ""},
    {{"-TO"}, PDM_EXIT_NO_VALUE, "-TO", ""},
    {{"-ID", "-DWG", "X"}, PDM_EXIT_NO_VALUE, "-ID", ""},
    {{"-MODEL", "V:G,U/M", "-FILE"}, PDM_EXIT_NO_VALUE, "-FILE", ""},
    // Kinds, in any case; a later -TO is ignored unchecked.
    {{"-TO", "BASE", "-TO", "NONSENSE"}, 0, "", "kind=1"},
    {{"-to", "viewer"}, 0, "", "kind=2"},
    {{"-To", "Velta"}, 0, "", "kind=3"},
    {{"-TO", "SOLID"}, 0, "", "kind=3"},
    {{"-TO", "CAD"}, PDM_EXIT_BAD_VALUE, "CAD", ""},
    // Bare words are -FILE values.
    {{"A:B"}, 0, "", "kind=0 file=A:B"},
    {{"AB"}, PDM_EXIT_BAD_VALUE, "AB", ""},
    // Model form.
    {{"-MODEL", "ABCD:G,U/M"}, 0, "", "kind=0 model=ABCD:G,U/M"},
    {{"-MODEL", "ABCDE:G,U/M"}, PDM_EXIT_BAD_VALUE, "ABCDE:G,U/M", ""},
    {{"-MODEL", "V:GROUPX,U/M"}, PDM_EXIT_BAD_VALUE, "V:GROUPX,U/M", ""},
    {{"-NEW", "V:G,USERNAME/M"}, PDM_EXIT_BAD_VALUE, "V:G,USERNAME/M", ""},
    {{"-MODEL", "V:G,U"}, PDM_EXIT_BAD_VALUE, "V:G,U", ""},
    {{"-MODEL", "VOL1:GRP1,USER01/"}, 0, "", "kind=0 model=VOL1:GRP1,USER01/"},
    // Which request wins.
    {{"-DWG", "X", "-MODEL", "V:G,U/M"}, 0, "", "kind=0 dwg=X"},
    {{"-MODEL", "V:G,U/M", "-DWG", "X"}, 0, "", "kind=0 model=V:G,U/M"},
    {{"-DWG", "X", "-MODEL", "bad"}, PDM_EXIT_BAD_VALUE, "bad", ""},
    {{"-QUE", "q.que", "-NFILE", "H:f"}, 0, "", "kind=0 que=q.que"},
    {{"-FILE", "H:f", "-QUE", "q.que"}, 0, "", "kind=0 file=H:f"},
    {{"-ID", "1", "-ID", "2", "-DWG", "a", "-DWG", "b"}, 0, "", "kind=0 id=1 dwg=a"},
    {{"-LIST", "-MODEL", "V:G,U/M1", "-NEW", "V:G,U/M2", "-MODEL", "V:G,U/M3", "-NFILE", "H:f",
      "-SEGMENT", "s1", "-SEGMENT", "s2"},
     0, "", "kind=0 list model=V:G,U/M1|V:G,U/M3 new=V:G,U/M2 nfile=H:f segment=s1|s2"},
    // Unknown options; -ERR counts wherever it stands.
    {{"-XYZ"}, PDM_EXIT_BAD_OPTION, "-XYZ", "kind=0"},
    {{"-XYZ", "-err"}, PDM_EXIT_BAD_OPTION, "-XYZ", "kind=0 err"},
    // A line break would forge queue lines; an overlong value would be cut.
    {{"-MODEL", "V:G,U/M\n000000"}, PDM_EXIT_BAD_VALUE, "V:G,U/M\n000000", ""},
    {{"-FILE", "H:f\rQV_FILE(H:g)"}, PDM_EXIT_BAD_VALUE, "H:f\rQV_FILE(H:g)", ""},
    {{"-ID", "7\n"}, PDM_EXIT_BAD_VALUE, "7\n", ""},
    // The end-of-text byte would drop every later line of the queue file.
    {{"-FILE", "a:one\x1A", "-FILE", "b:two"}, PDM_EXIT_BAD_VALUE, "a:one\x1A", ""},
    {{"-FILE", kLong}, PDM_EXIT_BAD_VALUE, kLong, ""},
};

TEST(PdmOptions, CommandLines) {
  for (const Case& c : kCases) {
    std::vector<const char*> argv{"pdmlaunch"};
    std::string line;
    for (const std::string& w : c.words) {
      argv.push_back(w.c_str());
      line += w + " ";
    }
    OptionStore store;
    ParseOutcome got = pdm_parse_options(static_cast<int>(argv.size()), argv.data(), store);
    EXPECT_EQ(got.code, c.code) << line;
    EXPECT_EQ(got.text, c.text) << line;
    if (!c.store.empty()) {
      EXPECT_EQ(summary(store), c.store) << line;
    }
  }
}

TEST(PdmOptions, OptionWords) {
  EXPECT_EQ(pdm_option_code("-segment"), PDM_OPT_SEGMENT);
  EXPECT_EQ(pdm_option_code("-NFILE"), PDM_OPT_NFILE);
  EXPECT_EQ(pdm_option_code("-FILES"), PDM_OPT_NONE);
  EXPECT_EQ(pdm_option_code("ERR"), PDM_OPT_NONE);
  EXPECT_EQ(pdm_option_code("-"), PDM_OPT_NONE);
}

}  // namespace
}  // namespace pdm
