/*
 * Reads the drawing names out of a transfer file through the archive listing and packs them into
 * fixed-size, zero-filled blocks for a list answer.
 */
#include "hosts/translators/transfer_file.h"

#include <algorithm>
#include <cstring>

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"
#include "idmsys/idm/ruzuzo.h"
#include "idmsys/sys/file_system.h"

namespace kvtr {

std::vector<std::string> transfer_names(const std::string& file) {
  std::vector<std::string> names;
  if (SYS_file_chkfile(file.c_str()) != 0) return names;
  IdmMem listed{};
  IDM_idm_idmmem_init(&listed, IDM_REC_S);
  if (IDM_idm_ruzuzo_filelist(file.c_str(), nullptr, &listed)) {
    const auto* records = static_cast<const IdmModelS*>(listed.storage);
    for (uint32_t i = 0; i < listed.used; ++i) {
      std::string name(records[i].name, strnlen(records[i].name, sizeof records[i].name));
      // For an all-blank name the search gives npos, and npos + 1 wraps to 0: the entry becomes
      // empty but keeps its place in the order.
      names.push_back(name.substr(0, name.find_last_not_of(' ') + 1));
    }
  }
  IDM_idm_idmmem_free(&listed);
  return names;
}

std::vector<std::string> list_blocks(const std::vector<std::string>& names) {
  std::vector<std::string> blocks;
  size_t n = std::min(names.size(), kListMax);
  // 151 names make two blocks, the second holding one name in its first slot; no names make no
  // block.
  for (size_t b = 0; b * kBlockNames < n; ++b) {
    std::string block(kBlockBytes, '\0');
    for (size_t i = b * kBlockNames; i < n && i < (b + 1) * kBlockNames; ++i)
      std::memcpy(&block[(i - b * kBlockNames) * kNameSlot], names[i].data(),
                  std::min(names[i].size(), kNameSlot - 1));
    blocks.push_back(block);
  }
  return blocks;
}

}  // namespace kvtr
