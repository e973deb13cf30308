// Sets (or unsets, for a null value) an environment variable for the
// lifetime of the guard and restores the earlier value afterwards.
#ifndef TARVEX_TESTS_SUPPORT_ENV_GUARD_H
#define TARVEX_TESTS_SUPPORT_ENV_GUARD_H

#include <stdlib.h>

#include <string>

namespace testsupport {

class EnvGuard {
 public:
  EnvGuard(const char* name, const char* value) : name_(name) {
    const char* old = getenv(name);
    had_ = old != nullptr;
    if (had_) old_ = old;
    if (value) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~EnvGuard() {
    if (had_) setenv(name_.c_str(), old_.c_str(), 1);
    else unsetenv(name_.c_str());
  }
  EnvGuard(const EnvGuard&) = delete;
  EnvGuard& operator=(const EnvGuard&) = delete;

 private:
  std::string name_;
  bool had_;
  std::string old_;
};

}  // namespace testsupport

#endif
