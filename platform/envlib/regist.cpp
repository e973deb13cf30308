// The registry calls of envlib over the settings file (registry_file.h).
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "platform/envlib/envlib.h"
#include "platform/envlib/registry_file.h"

namespace {

constexpr const char* kDefaultSuite = "OstrandSystems\\TARVEX";
constexpr const char* kVersionKey = "V4R0M0";
constexpr size_t kMaxText = 1024;

// The suite is shared by the whole process, while each thread has its own answer text. A pointer
// handed out by lookup therefore stays good until the same thread's next lookup that finds a
// value.
std::string g_suite = kDefaultSuite;
thread_local std::string t_answer;

// Open keys: handle -> key path.  Handles count up from 1.
std::map<int, std::string> g_keys;
// Only ever counts up, so the number of a closed key is not handed out again for another one.
int g_next_key = 1;

// Accepts letters, digits and underscores only. Such a name can serve as an environment variable,
// and C_regist_SetValue relies on the same test to keep '=', blanks and comment signs out of the
// names it writes.
bool env_name_ok(const char* name) {
  if (!name || !*name) return false;
  for (const char* p = name; *p; ++p)
    if (!std::isalnum(static_cast<unsigned char>(*p)) && *p != '_') return false;
  return true;
}

// The environment's override of a value, or null.
const char* env_override(const char* name) {
  // A name that fails the test just has no override; lookup then goes on to the file.
  if (!env_name_ok(name)) return nullptr;
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return std::getenv(upper.c_str());
}

const char* lookup(const std::string& key, const char* name) {
  if (!name || !*name) return nullptr;
  // The environment is asked first, so an override works even without a settings file. A variable
  // that is set but empty counts too and gives "", not null.
  if (const char* v = env_override(name)) {
    t_answer = v;
    return t_answer.c_str();
  }
  std::string path = envlib::registry_path();
  if (path.empty()) return nullptr;
  // The file is read afresh on each lookup, so a value saved a moment ago is seen without any
  // cache to refresh.
  envlib::RegistryFile file;
  if (!file.load(path)) return nullptr;
  auto v = file.get(key, name);
  if (!v) return nullptr;
  t_answer = *v;
  return t_answer.c_str();
}

// Reads errno as load or save left it, so it has to be called straight after the failure.
int errno_result() { return errno == EACCES || errno == EPERM || errno == EROFS ? ENV_REG_ACCESS : ENV_REG_FAILED; }

const std::string* key_path(int key) {
  auto it = g_keys.find(key);
  return it == g_keys.end() ? nullptr : &it->second;
}

}  // namespace

extern "C" int C_regist_SetupSuite(const char* suite) {
  if (!suite || std::strlen(suite) >= kMaxText) return 1;
  g_suite = suite;
  return 0;
}

extern "C" const char* C_regist_GetModuleKey(const char* module, const char* name) {
  if (!module || !*module) return nullptr;
  // With suite S and module M the section is SOFTWARE\S\M\V4R0M0.
  return lookup("SOFTWARE\\" + g_suite + "\\" + module + "\\" + kVersionKey, name);
}

extern "C" const char* C_regist_GetKey(const char* name) {
  return lookup("SOFTWARE\\" + g_suite + "\\" + kVersionKey, name);
}

extern "C" int C_regist_OpenKey(const char* path, int create, int* key) {
  if (key) *key = 0;
  // The path becomes a section header. A ']' would end it early on the next load ("a]b" would come
  // back as "a"), and a line break would split it.
  if (!path || !*path || !key || std::strlen(path) >= kMaxText || std::strchr(path, ']') ||
      std::strpbrk(path, "\r\n"))
    return ENV_REG_FAILED;
  std::string file_path = envlib::registry_path();
  if (file_path.empty()) return ENV_REG_FAILED;
  envlib::RegistryFile file;
  if (!file.load(file_path)) return errno_result();
  if (!file.has_key(path)) {
    if (!create) return ENV_REG_NOT_FOUND;
    // The new key is saved before a handle is given out, so a failed save opens nothing.
    file.add_key(path);
    if (!file.save(file_path)) return errno_result();
  }
  *key = g_next_key++;
  // The handle keeps the path, not the section: later calls load the file again and look the path
  // up.
  g_keys[*key] = path;
  return ENV_REG_OK;
}

extern "C" int C_regist_CloseKey(int key) {
  return g_keys.erase(key) ? ENV_REG_OK : ENV_REG_FAILED;
}

extern "C" int C_regist_QueryValue(int key, const char* name, char* buffer, int* size) {
  const std::string* path = key_path(key);
  if (!path || !name || !buffer || !size || *size < 1) return ENV_REG_FAILED;
  envlib::RegistryFile file;
  if (!file.load(envlib::registry_path())) return errno_result();
  // Reads the file only; the environment override of C_regist_GetKey does not apply here.
  auto v = file.get(*path, name);
  if (!v) return ENV_REG_NOT_FOUND;
  // The size must cover the ending null as well: "abc" needs 4, and 3 is reported back. A buffer
  // that is too small is left untouched.
  if (v->size() + 1 > static_cast<size_t>(*size)) return ENV_REG_FAILED;
  std::memcpy(buffer, v->c_str(), v->size() + 1);
  *size = static_cast<int>(v->size());
  return ENV_REG_OK;
}

extern "C" int C_regist_SetValue(int key, const char* name, const char* value, int length) {
  const std::string* path = key_path(key);
  if (!path || !env_name_ok(name) || !value || length < 0) return ENV_REG_FAILED;
  // Stops at the length or at a null, whichever comes first: "abc" with length 2 stores "ab".
  std::string text(value, strnlen(value, static_cast<size_t>(length)));
  if (text.find_first_of("\r\n") != std::string::npos || text.size() >= kMaxText)
    return ENV_REG_FAILED;
  std::string file_path = envlib::registry_path();
  envlib::RegistryFile file;
  if (!file.load(file_path)) return errno_result();
  file.set(*path, name, text);
  return file.save(file_path) ? ENV_REG_OK : errno_result();
}

extern "C" int C_regist_DeleteValue(int key, const char* name) {
  const std::string* path = key_path(key);
  if (!path || !name) return ENV_REG_FAILED;
  std::string file_path = envlib::registry_path();
  envlib::RegistryFile file;
  if (!file.load(file_path)) return errno_result();
  // Nothing was changed in this case, so the file is not rewritten.
  if (!file.remove(*path, name)) return ENV_REG_NOT_FOUND;
  return file.save(file_path) ? ENV_REG_OK : errno_result();
}
