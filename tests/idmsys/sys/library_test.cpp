/*
 * Loads shared libraries through the SYS_mem calls, calls procedures found in them and unloads
 * them again. The error code is read straight after the call it belongs to, because a later load
 * or lookup sets it anew.
 */
#include "idmsys/sys/library.h"

#include <gtest/gtest.h>

namespace {

using AnswerFn = int (*)(void);

TEST(Library, LoadsByNameFindsProceduresAndUnloads) {
  // The bare name, the name with the other system's ending, the host file
  // name and the full path all reach the same library.
  const char* names[] = {"sys_test_plugin", "sys_test_plugin.dll", "sys_test_plugin.DLL",
                         "libsys_test_plugin.so", SYS_TEST_PLUGIN_PATH};
  for (const char* name : names) {
    void* module = SYS_mem_load(name);
    ASSERT_NE(module, nullptr) << name;
    EXPECT_EQ(SYS_mem_error(), SYS_LIB_OK) << name;
    auto answer = reinterpret_cast<AnswerFn>(SYS_mem_symfind(module, "sys_test_plugin_answer"));
    ASSERT_NE(answer, nullptr) << name;
    EXPECT_EQ(answer(), 42);
    EXPECT_EQ(SYS_mem_error(), SYS_LIB_OK);

    EXPECT_EQ(SYS_mem_symfind(module, "no_such_procedure"), nullptr);
    EXPECT_EQ(SYS_mem_error(), SYS_LIB_NO_PROC);
    // Unloading answers nonzero on success and 0 on failure, as the null module at the end of the
    // file shows.
    EXPECT_NE(SYS_mem_unload(module), 0) << name;
  }
}

TEST(Library, SystemLibraryAndFailures) {
  void* libm = SYS_mem_load("libm.so.6");
  ASSERT_NE(libm, nullptr);
  auto cosine = reinterpret_cast<double (*)(double)>(SYS_mem_symfind(libm, "cos"));
  ASSERT_NE(cosine, nullptr);
  EXPECT_DOUBLE_EQ(cosine(0.0), 1.0);
  EXPECT_NE(SYS_mem_unload(libm), 0);

  for (const char* name : {"no_such_library_xyz", "/nonexistent/libx.so", ""}) {
    EXPECT_EQ(SYS_mem_load(name), nullptr) << name;
    EXPECT_EQ(SYS_mem_error(), SYS_LIB_NOT_LOADED) << name;
  }
  // A later successful load clears the error.
  void* again = SYS_mem_load("libm.so.6");
  EXPECT_EQ(SYS_mem_error(), SYS_LIB_OK);
  SYS_mem_unload(again);

  // glibc's dlsym takes a null handle as the default search scope, so a null module needs a
  // refusal of its own, or the lookup could find cos after all.
  EXPECT_EQ(SYS_mem_symfind(nullptr, "cos"), nullptr);
  EXPECT_EQ(SYS_mem_error(), SYS_LIB_NO_PROC);
  EXPECT_EQ(SYS_mem_unload(nullptr), 0);
}

}  // namespace
