/*
 * Loads named shared libraries from the lib folder beside the program's own folder and reports
 * what they still lack. Names become paths first, then loading is retried in rounds because one
 * module may need another's symbols. Once the rounds are over, the dynamic symbol table of each
 * loaded library is read from its file and its undefined names are looked up in the running
 * process.
 */
#include "hosts/qvw/module_loader.h"

#include <dlfcn.h>
#include <elf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace qvw {

// A program at /opt/t/bin/qvw looks for "draftfn" at /opt/t/bin/../lib/libdraftfn.so. A name with
// a slash is refused, so it cannot lead out of that folder. Gives "" when the library cannot be
// read.
std::string library_beside(const std::string& name) {
  if (name.empty() || name.find('/') != std::string::npos) return "";
  char exe[4096];
  // readlink adds no terminator, so one byte is kept free for it.
  ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
  if (n <= 0) return "";
  exe[n] = '\0';
  std::string dir(exe);
  dir.erase(dir.rfind('/') == std::string::npos ? 0 : dir.rfind('/'));
  std::string path = dir + "/../lib/lib" + name + ".so";
  return access(path.c_str(), R_OK) == 0 ? path : "";
}

std::vector<LoadedModule> load_system_modules(const std::vector<std::string>& names,
                                              std::vector<std::string>* errors) {
  std::vector<std::string> paths(names.size());
  std::vector<void*> handles(names.size(), nullptr);
  std::vector<std::string> reasons(names.size());
  for (size_t i = 0; i < names.size(); ++i) paths[i] = library_beside(names[i]);
  // Each round loads what it can; a round that loads nothing ends it.
  for (bool progress = true; progress;) {
    progress = false;
    for (size_t i = 0; i < names.size(); ++i) {
      // A name without a library is passed over and yields no error.
      if (handles[i] || paths[i].empty()) continue;
      // RTLD_GLOBAL offers a module's symbols to those loaded after it. RTLD_LAZY defers functions
      // but not data references, so a module may fail in one round and load in the next.
      handles[i] = dlopen(paths[i].c_str(), RTLD_LAZY | RTLD_GLOBAL);
      if (handles[i]) {
        progress = true;
      } else if (const char* why = dlerror()) {
        reasons[i] = why;
      }
    }
  }
  std::vector<LoadedModule> out;
  for (size_t i = 0; i < names.size(); ++i) {
    if (handles[i]) out.push_back(LoadedModule{names[i], handles[i]});
    else if (!paths[i].empty() && errors) errors->push_back(names[i] + ": " + reasons[i]);
  }
  // Runs after the last round, so a symbol counts as defined whichever module brought it. A module
  // with missing symbols stays in the result.
  for (size_t i = 0; i < names.size(); ++i) {
    std::vector<std::string> missing;
    if (!handles[i] || !unresolved_symbols(paths[i], &missing) || missing.empty() || !errors) continue;
    std::string line = names[i] + ": nothing loaded defines";
    for (const std::string& m : missing) line += " " + m;
    errors->push_back(line);
  }
  return out;
}

bool unresolved_symbols(const std::string& path, std::vector<std::string>* missing) {
  // The library is mapped, not read: with its line tables it runs to tens of
  // megabytes, and only the headers and the dynamic symbols are looked at.
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  void* map = MAP_FAILED;
  if (fstat(fd, &st) == 0 && st.st_size > 0) map = mmap(nullptr, st.st_size, PROT_READ, MAP_PRIVATE, fd, 0);
  close(fd);
  if (map == MAP_FAILED) return false;
  struct Unmap {
    void* at;
    size_t len;
    ~Unmap() { munmap(at, len); }
  } unmap{map, static_cast<size_t>(st.st_size)};
  struct Bytes {
    const char* p;
    size_t n;
    size_t size() const { return n; }
    const char* data() const { return p; }
  } f{static_cast<const char*>(map), static_cast<size_t>(st.st_size)};
  // Every offset and count read from the file is checked against its size.
  auto fits = [&](uint64_t off, uint64_t len) { return off <= f.size() && len <= f.size() - off; };
  Elf64_Ehdr eh;
  if (!fits(0, sizeof eh)) return false;
  std::memcpy(&eh, f.data(), sizeof eh);
  if (std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 || eh.e_ident[EI_CLASS] != ELFCLASS64 ||
      eh.e_shentsize != sizeof(Elf64_Shdr) || !fits(eh.e_shoff, uint64_t{eh.e_shnum} * sizeof(Elf64_Shdr)))
    return false;
  std::vector<Elf64_Shdr> sh(eh.e_shnum);
  std::memcpy(sh.data(), f.data() + eh.e_shoff, sh.size() * sizeof(Elf64_Shdr));
  for (const Elf64_Shdr& s : sh) {
    if (s.sh_type != SHT_DYNSYM || s.sh_link >= sh.size() || s.sh_entsize != sizeof(Elf64_Sym)) continue;
    const Elf64_Shdr& str = sh[s.sh_link];
    if (!fits(s.sh_offset, s.sh_size) || !fits(str.sh_offset, str.sh_size)) return false;
    for (uint64_t at = 0; at + sizeof(Elf64_Sym) <= s.sh_size; at += sizeof(Elf64_Sym)) {
      Elf64_Sym sym;
      std::memcpy(&sym, f.data() + s.sh_offset + at, sizeof sym);
      // Weak symbols may lawfully stay undefined, so only global ones count.
      if (sym.st_shndx != SHN_UNDEF || sym.st_name == 0 || sym.st_name >= str.sh_size ||
          ELF64_ST_BIND(sym.st_info) != STB_GLOBAL)
        continue;
      const char* name = f.data() + str.sh_offset + sym.st_name;
      // The name must end inside the string table before dlsym reads it.
      if (!std::memchr(name, '\0', str.sh_size - sym.st_name)) continue;
      if (!dlsym(RTLD_DEFAULT, name)) missing->push_back(name);
    }
    return true;
  }
  return false;
}

}  // namespace qvw
