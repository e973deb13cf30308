// A group's part-number fields as the bookkeeping keeps them: a text of up
// to eight fields "LL:W" joined by commas.  LL is the field's label, one or
// two bytes of the characters of a group or user name (letters, digits, "_",
// "-", half-width katakana, or one two-byte character), as the data manager
// keeps it in its two label bytes, each label once.  W is the field's width, a whole number
// of digits only from 1 to 40, the widths adding up to 40 at most: the data
// manager lays a part number out over a work buffer of 40 characters.
#ifndef TARVEX_PLATFORM_QVTCPT41_SERVER_PART_NUMBER_FIELDS_H
#define TARVEX_PLATFORM_QVTCPT41_SERVER_PART_NUMBER_FIELDS_H

#include <string>
#include <vector>

namespace qvserver {

struct PartNumberField {
  std::string label;  // one or two bytes
  int width = 0;      // 1 to 40
};

// The most fields, and the most their widths add up to.
constexpr int kPartNumberFieldsMax = 8;
constexpr int kPartNumberWidthsMax = 40;

// The fields of a group that was given none.
constexpr const char kDefaultPartNumberFields[] = "PN:16,FN:4";

// Parses the text; false for a text that is not such a list (out is then
// left as it was).  out may be null to check the text only.
bool part_number_fields(const std::string& text, std::vector<PartNumberField>* out);

// The text of fields as they are kept: each width as its number, without
// leading zeros.
std::string part_number_text(const std::vector<PartNumberField>& fields);

}  // namespace qvserver

#endif
