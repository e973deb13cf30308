/*
 * Checks the text of the launcher's result messages and the file they are written to. Expected
 * Japanese text is held as UTF-8, so the Shift-JIS that the message function returns is converted
 * before the comparison, while separate checks compare raw bytes with fixture files. The file
 * checks run inside a temporary environment and share one option store, whose flag decides whether
 * a file is written.
 */
#include "pdmlaunch/result_file.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include "pdm_test_env.h"
#include "pdmlaunch/exit_codes.h"
#include "pdmlaunch/options.h"
#include "pdmlaunch/queue_file.h"

namespace pdm {
namespace {

using pdmtest::fixture;
using pdmtest::PdmEnv;
using testsupport::read_file;

std::string sjis_to_utf8(const std::string& in) {
  iconv_t cd = iconv_open("UTF-8", "SHIFT_JIS");
  if (cd == reinterpret_cast<iconv_t>(-1)) return "(no converter)";
  // Four bytes for each input byte is ample: a half-width character takes one byte in Shift-JIS
  // and three in UTF-8, so the conversion cannot run out of room. A failure therefore comes from
  // the input, and its marker text makes the comparison fail visibly.
  std::string out(in.size() * 4 + 4, '\0');
  char* src = const_cast<char*>(in.data());
  size_t src_left = in.size();
  char* dst = out.data();
  size_t dst_left = out.size();
  size_t rc = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (rc == static_cast<size_t>(-1)) return "(not Shift-JIS)";
  out.resize(out.size() - dst_left);
  return out;
}

TEST(PdmResult, MessagesInBothLanguages) {
  struct {
    int code;
    const char* english;
    const char* japanese;  // UTF-8 here, to compare after conversion
  } cases[] = {
      {PDM_EXIT_OK, "Complete.\n", "正常に終了しました。\n"},
      {PDM_EXIT_BAD_OPTION, "Option \"-X\" is invalid.\n", "指定されたオプション\"-X\"が正しくありません。\n"},
      {PDM_EXIT_BAD_VALUE, "Parameter \"-X\" is invalid.\n", "指定されたパラメータ\"-X\"が正しくありません。\n"},
      {PDM_EXIT_NO_VALUE, "Parameter not defined for option \"-X\".\n",
       "オプション\"-X\"のパラメータが指定されていません。\n"},
      {PDM_EXIT_NO_MEMORY, "Out of memory.\n", "メモリーが不足しています。\n"},
      {PDM_EXIT_OPEN, "Data file can not open.\n", "管理データ･ファイルがオープン出来ません。\n"},
      {PDM_EXIT_CLOSE, "Data file can not close.\n", "管理データ･ファイルがクローズ出来ません。\n"},
      {PDM_EXIT_WRITE, "Data file can not write.\n", "管理データ･ファイルに書き込めません。\n"},
      {PDM_EXIT_START, "Module can not execute.\n", "モジュールが実行できません。\n"},
      {PDM_EXIT_NOT_FOUND, "Module not found.\n", "モジュールが見当たりません。\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(pdm_result_message(c.code, "-X", false), c.english) << c.code;
    EXPECT_EQ(sjis_to_utf8(pdm_result_message(c.code, "-X", true)), c.japanese) << c.code;
  }
  // Codes outside the table give an empty text rather than a fallback message, in either language.
  EXPECT_EQ(pdm_result_message(10010, "-X", false), "");
  EXPECT_EQ(pdm_result_message(1, "-X", true), "");
}

TEST(PdmResult, FilesByteForByte) {
  // The Japanese bytes against files made apart from this code.
  EXPECT_EQ(pdm_result_message(PDM_EXIT_BAD_OPTION, "-BOGUS", true) + "\n",
            read_file(fixture("result_10001_ja.txt")));
  EXPECT_EQ(pdm_result_message(PDM_EXIT_OPEN, "", true) + "\n", read_file(fixture("result_10005_ja.txt")));

  PdmEnv env;
  OptionStore store;
  store.kind = PDM_KIND_VIEWER;
  EXPECT_EQ(pdm_write_result(store, PDM_EXIT_BAD_VALUE, "ABC"), PDM_QUEUE_OK);
  EXPECT_FALSE(std::filesystem::exists(env.file("PDMVIEW.ERR")));  // not asked for

  store.result_file = true;
  EXPECT_EQ(pdm_write_result(store, PDM_EXIT_BAD_VALUE, "ABC"), PDM_QUEUE_OK);
  // The message ends in its own newline and the writer adds another, hence the "\n" appended in
  // the direct comparisons above.
  EXPECT_EQ(read_file(env.file("PDMVIEW.ERR")), read_file(fixture("result_10002_en.txt")));
  // A code without a message leaves one empty line.
  EXPECT_EQ(pdm_write_result(store, 42, "ABC"), PDM_QUEUE_OK);
  // Just the added newline is left, which also shows that each write replaces the earlier text.
  EXPECT_EQ(read_file(env.file("PDMVIEW.ERR")), "\n");
}

}  // namespace
}  // namespace pdm
