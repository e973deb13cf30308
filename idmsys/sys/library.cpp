#include "idmsys/sys/library.h"

#include <dlfcn.h>
#include <strings.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

int g_lib_error = SYS_LIB_OK;

// The file names tried for a library name, in order (see library.h).
std::vector<std::string> candidate_names(const char* name) {
  std::string given(name);
  if (given.size() > 4 && strcasecmp(given.c_str() + given.size() - 4, ".dll") == 0)
    given.resize(given.size() - 4);
  std::vector<std::string> out;
  size_t slash = given.find_last_of('/');
  size_t base = slash == std::string::npos ? 0 : slash + 1;
  if (base < given.size() && given.find('.', base) == std::string::npos)
    out.push_back(given.substr(0, base) + "lib" + given.substr(base) + ".so");
  out.push_back(given);
  // A bare name is also looked for beside this library, where the build
  // puts every library of the system: the loader's own search does not
  // always see this library's run path (a preloaded run-time may stand
  // between the caller and the loader).
  if (slash == std::string::npos) {
    Dl_info self;
    if (dladdr(reinterpret_cast<void*>(&SYS_mem_load), &self) != 0 && self.dli_fname != nullptr) {
      std::string here(self.dli_fname);
      size_t cut = here.find_last_of('/');
      if (cut != std::string::npos) {
        size_t n = out.size();
        for (size_t i = 0; i < n; ++i) out.push_back(here.substr(0, cut + 1) + out[i]);
      }
    }
  }
  return out;
}

}  // namespace

extern "C" void* SYS_mem_load(const char* name) {
  if (!name || !*name) {
    g_lib_error = SYS_LIB_NOT_LOADED;
    return nullptr;
  }
  int err = 0;
  for (const std::string& file : candidate_names(name)) {
    errno = 0;
    if (void* module = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL)) {
      g_lib_error = SYS_LIB_OK;
      return module;
    }
    dlerror();  // drop the loader's message; the code below is all we keep
    if (errno == ENOMEM) err = ENOMEM;
    else if (errno == ETXTBSY && err == 0) err = ETXTBSY;
  }
  g_lib_error = err == ENOMEM    ? SYS_LIB_NO_MEMORY
                : err == ETXTBSY ? SYS_LIB_SHARING
                                 : SYS_LIB_NOT_LOADED;
  return nullptr;
}

extern "C" void* SYS_mem_symfind(void* module, const char* name) {
  if (!module || !name) {
    g_lib_error = SYS_LIB_NO_PROC;
    return nullptr;
  }
  dlerror();
  void* proc = dlsym(module, name);
  if (!proc) {
    dlerror();
    g_lib_error = SYS_LIB_NO_PROC;
  }
  return proc;
}

extern "C" int SYS_mem_unload(void* module) {
  if (!module) return 0;
  return dlclose(module) == 0 ? 1 : 0;
}

extern "C" int SYS_mem_error(void) { return g_lib_error; }
