// Every shared block that a coredata header exports can be found by its
// name, so that session checks reach each of them (FKCNCM included).
#include "platform/coredata/block_lookup.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>

#include "platform/coredata/construction_blocks.h"

namespace {

TEST(BlockLookup, EveryExportedBlockIsFound) {
  const std::filesystem::path dir = std::filesystem::path(TARVEX_SOURCE_DIR) / "platform" / "coredata";
  const std::regex exported(R"(^extern\s+\w+\s+([A-Z][A-Z0-9_]*)\s*;)");
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    if (entry.path().extension() != ".h") continue;
    std::ifstream in(entry.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, exported)) names.insert(m[1]);
    }
  }
  ASSERT_GT(names.size(), 90u);
  for (const std::string& name : names) {
    coredata::BlockView view;
    EXPECT_TRUE(coredata::find_block(name.c_str(), &view)) << name;
    EXPECT_NE(view.size, 0u) << name;
  }
  coredata::BlockView fkcncm;
  ASSERT_TRUE(coredata::find_block("FKCNCM", &fkcncm));
  EXPECT_EQ(fkcncm.address, static_cast<const void*>(&FKCNCM));
  EXPECT_EQ(fkcncm.size, sizeof FKCNCM);
  EXPECT_FALSE(coredata::find_block("NOSUCH", &fkcncm));
}

}  // namespace
