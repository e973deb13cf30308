// A one-record buffer of a server or a client record, the form in which the operating
// dialogs hand a single model (or a single target) to the data manager.
#ifndef TARVEX_IDMSYS_MQVD_MODEL_BUFFER_H
#define TARVEX_IDMSYS_MQVD_MODEL_BUFFER_H

#include "idmsys/idm/mem_array.h"
#include "idmsys/idm/model_record.h"

namespace mqvd {

// Owns an IdmMem of one type-1 or type-3 record; freed with the object.
class OneModel {
 public:
  OneModel() = default;
  OneModel(const OneModel&) = delete;
  OneModel& operator=(const OneModel&) = delete;
  ~OneModel();
  // Holds the record: true, or false when the buffer cannot be allocated
  // or opened (code 140 in *code, or the data manager's error).
  bool hold(const IdmModelS& model, int* code);
  bool hold(const IdmModelSC& file, int* code);
  IdmMem* mem() { return &mem_; }

 private:
  // The buffer of the type, emptied, opened for writing.
  IdmMemArray* open(int type, int* code);
  IdmMem mem_{};
  bool made_ = false;
};

}  // namespace mqvd

#endif
