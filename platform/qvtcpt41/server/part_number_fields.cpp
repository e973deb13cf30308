#include "platform/qvtcpt41/server/part_number_fields.h"

#include "platform/qvtcpt41/server/store_names.h"

namespace qvserver {

bool part_number_fields(const std::string& text, std::vector<PartNumberField>* out) {
  std::vector<PartNumberField> fields;
  int total = 0;
  size_t at = 0;
  while (at <= text.size()) {
    size_t comma = text.find(',', at);
    if (comma == std::string::npos) comma = text.size();
    std::string item = text.substr(at, comma - at);
    size_t colon = item.find(':');
    if (colon == std::string::npos || colon + 1 == item.size()) return false;
    PartNumberField f;
    // The label exactly as given: checked_name would drop trailing blanks.
    std::string label = item.substr(0, colon);
    if (!checked_name(label, 2, f.label) || f.label != label) return false;
    // The width digit by digit: no blank, sign or other byte, and a value
    // beyond the whole table's is refused before it can overflow.
    for (size_t i = colon + 1; i < item.size(); ++i) {
      if (item[i] < '0' || item[i] > '9') return false;
      f.width = f.width * 10 + (item[i] - '0');
      if (f.width > kPartNumberWidthsMax) return false;
    }
    // A label names one field: the data manager finds a field by it.
    for (const PartNumberField& other : fields)
      if (other.label == f.label) return false;
    total += f.width;
    if (f.width < 1 || total > kPartNumberWidthsMax || fields.size() == static_cast<size_t>(kPartNumberFieldsMax)) return false;
    fields.push_back(f);
    at = comma + 1;
  }
  if (out) *out = fields;
  return true;
}

std::string part_number_text(const std::vector<PartNumberField>& fields) {
  std::string text;
  for (const PartNumberField& f : fields) text += (text.empty() ? "" : ",") + f.label + ":" + std::to_string(f.width);
  return text;
}

}  // namespace qvserver
