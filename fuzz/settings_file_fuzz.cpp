// envlib's settings file: the input is the file the registry calls read
// and rewrite.  Every key the file names is opened, every value it names
// read, then one value is set (which rewrites the file), read back and
// deleted.  A value set must read back as set.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_file.h"
#include "platform/envlib/envlib.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    std::string p = fuzzfile::path("settings.ini");
    setenv(ENVLIB_REGISTRY_VAR, p.c_str(), 1);
    return p;
  }();
  fuzzfile::write(path, data, size);
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> keys, names;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line) && keys.size() + names.size() < 64;) {
    const size_t open = line.find('['), close = line.find(']');
    if (open != std::string::npos && close != std::string::npos && close > open)
      keys.push_back(line.substr(open + 1, close - open - 1));
    else if (const size_t eq = line.find('='); eq != std::string::npos)
      names.push_back(line.substr(0, eq));
  }
  for (const std::string& k : keys) {
    int key = 0;
    if (C_regist_OpenKey(k.c_str(), 0, &key) != ENV_REG_OK) continue;
    for (const std::string& n : names) {
      char buffer[256];
      int length = sizeof buffer;
      (void)C_regist_QueryValue(key, n.c_str(), buffer, &length);
    }
    const char* name = names.empty() ? "FuzzValue" : names.front().c_str();
    if (C_regist_SetValue(key, name, "set by the fuzzer", 17) == ENV_REG_OK) {
      char buffer[64] = {};
      int length = sizeof buffer;
      if (C_regist_QueryValue(key, name, buffer, &length) != ENV_REG_OK || length != 17 ||
          std::memcmp(buffer, "set by the fuzzer", 17) != 0)
        std::abort();
      (void)C_regist_DeleteValue(key, name);
    }
    C_regist_CloseKey(key);
  }
  return 0;
}
