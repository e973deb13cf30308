// A group's part-number fields as the bookkeeping keeps them: a text of up
// to eight fields "LL:W" joined by commas, each a label of one or two
// characters and a width, the widths adding up to 40 at most.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_PART_NUMBER_FIELDS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_PART_NUMBER_FIELDS_H

#include <string>
#include <vector>

namespace qvserver {

struct PartNumberField {
  std::string label;  // one or two characters
  int width = 0;      // 1 to 40
};

// The fields of a group that was given none.
constexpr const char kDefaultPartNumberFields[] = "PN:16,FN:4";

// Parses the text; false for a text that is not such a list (out is then
// left empty).  out may be null to check the text only.
bool part_number_fields(const std::string& text, std::vector<PartNumberField>* out);

}  // namespace qvserver

#endif
