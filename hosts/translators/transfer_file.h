// The stand-in translator's transfer file: an archive of drawings written
// and read through the data manager's archive walks, listed to the
// translator bridge in the data blocks of a list answer.
#ifndef TARVEX_HOSTS_TRANSLATORS_TRANSFER_FILE_H
#define TARVEX_HOSTS_TRANSLATORS_TRANSFER_FILE_H

#include <cstddef>
#include <string>
#include <vector>

namespace kvtr {

// Names a list answer carries at most, names to a data block, the bytes of
// a name's slot (24 characters and a NUL) and of a block.
constexpr size_t kListMax = 300;
constexpr size_t kBlockNames = 150;
constexpr size_t kNameSlot = 25;
constexpr size_t kBlockBytes = kBlockNames * kNameSlot;

// The drawing names the transfer file (a path of the system's form) holds,
// in order, without their trailing blanks; none when it is missing or
// cannot be listed.
std::vector<std::string> transfer_names(const std::string& file);

// The data blocks of a list answer for the names: the first kListMax of
// them, kBlockNames to a block, each in a slot of its own cut to 24
// characters.
std::vector<std::string> list_blocks(const std::vector<std::string>& names);

}  // namespace kvtr

#endif
