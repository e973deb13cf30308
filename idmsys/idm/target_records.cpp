// Client records naming the files that managed drawings are converted to.
#include "idmsys/idm/target_records.h"

#include <cstring>
#include <string>

#include "idmsys/idm/idm_strings.h"

namespace {

// The file name of a model name: trailing blanks dropped, the other blanks
// replaced, the extension appended.
std::string target_file_name(const char* model_name, char replace, const char* extension) {
  char name[41] = "";
  if (model_name) std::strcpy(name, model_name);
  IDM_idm1_strblnks_Strip_BlanksB(name);
  IDM_idm1_idmstr_replace(name, ' ', replace);
  return std::string(name) + (extension ? extension : "");
}

}  // namespace

extern "C" {

int IDM_idm1_target_qvos(IdmMem* source, IdmModelSC* client, int replace, const char* extension, IdmMem* target) {
  if (!source || !target) return 0;
  // Cursors of the walk; they live on the stack and need no closing.
  IdmMemArray in{source, 0, nullptr, nullptr, nullptr};
  IdmMemArray out{target, 0, nullptr, nullptr, nullptr};
  int from = IDM_idm_memarray_querytype(&in);
  int to = IDM_idm_memarray_querytype(&out);
  if ((from != IDM_REC_S && from != IDM_REC_X) || (to != IDM_REC_SC && to != IDM_REC_XC)) return 0;
  if (!idm_memarray_sync(&in) || !idm_memarray_sync(&out)) return 0;
  int source_allocated = 0, target_allocated = 0;
  IDM_idm_memarray_allocated(&in, &source_allocated);
  IDM_idm_memarray_allocated(&out, &target_allocated);
  if (static_cast<uint32_t>(source_allocated) > static_cast<uint32_t>(target_allocated)) return 0;

  IdmModelXC rec;
  for (uint32_t i = 0; i < source->used; ++i) {
    void* model = idm::mem_read_pointer(&in, from);
    std::string name = target_file_name(IDM_idm_idmmodel_getModelname(from, model), static_cast<char>(replace), extension);
    std::memset(&rec, 0, sizeof rec);
    IDM_idm_idmmodel_putVol(to, &rec, IDM_idm_idmmodel_getVol(IDM_REC_SC, client));
    IDM_idm_idmmodel_putPath(to, &rec, IDM_idm_idmmodel_getPath(IDM_REC_SC, client));
    IDM_idm_idmmodel_putModelname(to, &rec, name.c_str());
    idm::mem_write(&out, to, &rec, 1);
  }
  return 1;
}

}  // extern "C"
