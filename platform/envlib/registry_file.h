// The settings file behind envlib's registry: keys as sections, values as
// name=value lines.  Comments and the order of lines survive a rewrite.
#ifndef TARVEX_PLATFORM_ENVLIB_REGISTRY_FILE_H
#define TARVEX_PLATFORM_ENVLIB_REGISTRY_FILE_H

#include <optional>
#include <string>
#include <vector>

namespace envlib {

class RegistryFile {
 public:
  // Reads the file; a file that does not exist reads as empty.  Returns
  // false (with errno set) when it exists but cannot be read.
  bool load(const std::string& path);
  // Writes the whole file through a temporary file beside it (mode 0600)
  // and a rename.  Returns false with errno set on failure.
  bool save(const std::string& path) const;

  bool has_key(const std::string& key) const;
  void add_key(const std::string& key);
  std::optional<std::string> get(const std::string& key, const std::string& name) const;
  // Adds or replaces the value; the key is added when missing.
  void set(const std::string& key, const std::string& name, const std::string& value);
  // Removes the value; false when there was none.
  bool remove(const std::string& key, const std::string& name);

 private:
  struct Section {
    std::string name;                // as written in the file
    std::vector<std::string> lines;  // values and comments, in order
  };
  Section* find(const std::string& key);
  const Section* find(const std::string& key) const;

  std::vector<std::string> preamble_;  // lines before the first key
  std::vector<Section> sections_;
};

// Case-insensitive comparison of ASCII texts (key paths, value names).
bool same_name(const std::string& a, const std::string& b);

// The path of the settings file, from TARVEX_REGISTRY ("" when unset).
std::string registry_path();

}  // namespace envlib

#endif
