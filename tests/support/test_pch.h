// The headers nearly every test program includes, precompiled once by the
// test-support object and taken by every test program.  Only headers that
// rarely change belong here: a change rebuilds every test.  GoogleMock is
// left out while no test uses it; each header here costs every test's
// compilation the time to load it.
#ifndef TARVEX_TESTS_SUPPORT_TEST_PCH_H
#define TARVEX_TESTS_SUPPORT_TEST_PCH_H

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "common/elem.h"
#include "common/result_codes.h"
#include "support/env_guard.h"
#include "support/temp_dir.h"

#endif
