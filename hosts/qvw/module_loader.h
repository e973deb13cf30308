// Loading the system's modules into the stand-in main program.
//
// paramdes, partsfn and draftfn call one another and leave one another's
// symbols to be resolved where they are loaded together.  The service
// layer loads a library with immediate binding and local symbols, which
// refuses a module whose partners are not loaded yet; the main program
// loads these three itself, each with global symbols (so that the others
// and every library loaded later see them) and lazy binding of their
// calls (so that a call is bound when it is made, whichever module came
// first).  A module that cannot be loaded in its turn (one that refers to
// data of a module not loaded yet) is tried again after the others.  Once
// all are in, every symbol a module leaves undefined must be found among
// what the program has loaded; one that is not is told, as a call to it
// would end the program.
#ifndef TARVEX_HOSTS_QVW_MODULE_LOADER_H
#define TARVEX_HOSTS_QVW_MODULE_LOADER_H

#include <string>
#include <vector>

namespace qvw {

struct LoadedModule {
  std::string name;
  void* handle = nullptr;  // a dlopen handle (SYS_mem_unload closes it)
};

// The library of a module named without a directory in the library folder
// beside the program's own (bin/../lib, as the build lays them out), or ""
// when there is none there.
std::string library_beside(const std::string& name);

// Loads the modules of `names` that are present, in an order that works;
// the loaded ones in the order of `names`.  A module that is present but
// cannot be loaded in any order is left out, with the loader's reason in
// `errors`; a loaded module with symbols that nothing loaded defines adds
// a line naming them.
std::vector<LoadedModule> load_system_modules(const std::vector<std::string>& names,
                                              std::vector<std::string>* errors);

// The symbols a shared library file leaves undefined (weak ones aside)
// that the program's global scope does not define; false when the file is
// not a 64-bit ELF file that can be read.
bool unresolved_symbols(const std::string& path, std::vector<std::string>* missing);

}  // namespace qvw

#endif
