#include "idmsys/idm/service_error_map.h"

#include <gtest/gtest.h>

namespace {

// The maps line by line: a code and its readings in the general, file,
// general-file, directory, registry and GX maps.  0 marks a reading that
// depends on the kind of file operation (checked below).
struct Reading {
  int code;
  int general, file, gfile, dir, registry, gx;
};

constexpr Reading kTable[] = {
    {2, 212, 212, 101, 101, 185, 212},  {3, 209, 209, 100, 100, 185, 209},  {18, 185, 185, 185, 111, 185, 193},
    {31, 194, 0, 0, 110, 185, 193},     {32, 109, 109, 109, 109, 185, 109}, {43, 185, 185, 185, 185, 185, 203},
    {44, 185, 185, 185, 185, 185, 206}, {45, 253, 185, 185, 253, 185, 253}, {46, 183, 185, 185, 185, 185, 183},
    {50, 260, 185, 185, 185, 185, 193}, {51, 261, 185, 185, 185, 185, 193}, {52, 214, 185, 185, 185, 185, 193},
    {59, 219, 219, 185, 185, 185, 193}, {60, 141, 141, 141, 141, 141, 141}, {61, 221, 185, 185, 185, 185, 221},
    {65, 107, 107, 107, 107, 185, 107}, {80, 252, 252, 185, 252, 185, 252}, {95, 184, 184, 184, 184, 184, 192},
    {-2, 185, 185, 185, 185, 181, 193}, {-3, 185, 185, 185, 185, 181, 193}, {-4, 185, 185, 185, 185, 182, 193},
    {-9, 185, 185, 185, 185, 182, 193}, {-5, 185, 185, 185, 185, 183, 193}, {-10, 185, 185, 185, 185, 183, 193},
    {-6, 185, 185, 185, 185, 203, 193}, {-11, 185, 185, 185, 185, 203, 193}, {-7, 185, 185, 185, 185, 206, 193},
    {-12, 185, 185, 185, 185, 206, 193}, {-8, 185, 185, 185, 185, 180, 193}, {-13, 185, 185, 185, 185, 180, 193},
    {-80, 185, 185, 185, 185, 180, 193}, {-60, 185, 185, 185, 185, 141, 193},
    // Any other code, among them 99 (a service without its procedure).
    {1, 185, 185, 185, 185, 185, 193},   {99, 185, 185, 185, 185, 185, 193}, {100, 185, 185, 185, 185, 185, 193},
    {-1, 185, 185, 185, 185, 185, 193},  {-14, 185, 185, 185, 185, 185, 193},
};

TEST(ServiceErrorMapTest, EachCodeLineByLine) {
  for (const Reading& r : kTable) {
    SCOPED_TRACE(r.code);
    EXPECT_EQ(idm_svcerr(r.code), r.general);
    EXPECT_EQ(idm_svcerr_dir(r.code), r.dir);
    EXPECT_EQ(idm_svcerr_registry(r.code), r.registry);
    EXPECT_EQ(idm_svcerr_gx(r.code), r.gx);
    for (int kind = 1; kind <= 4; ++kind) {
      if (r.file) {
        EXPECT_EQ(idm_svcerr_file(kind, r.code), r.file);
      }
      if (r.gfile) {
        EXPECT_EQ(idm_svcerr_gfile(kind, r.code), r.gfile);
      }
    }
  }
}

TEST(ServiceErrorMapTest, ReadingsByKind) {
  // Code 31 (input/output error) by the kind of operation.
  const int by_kind[] = {999, 102, 103, 104, 105, 999};
  for (int kind = 0; kind <= 5; ++kind) {
    EXPECT_EQ(idm_svcerr_file(kind, 31), by_kind[kind]) << kind;
    EXPECT_EQ(idm_svcerr_gfile(kind, 31), by_kind[kind]) << kind;
  }
  // Codes 101 and above: an archive read on a general file, else the default.
  for (int code : {101, 150, 2147483647}) {
    EXPECT_EQ(idm_svcerr_gfile(2, code), 222) << code;
    EXPECT_EQ(idm_svcerr_gfile(1, code), 185) << code;
    EXPECT_EQ(idm_svcerr_file(2, code), 185) << code;
    EXPECT_EQ(idm_svcerr(code), 185) << code;
    EXPECT_EQ(idm_svcerr_gx(code), 193) << code;
  }
}

}  // namespace
