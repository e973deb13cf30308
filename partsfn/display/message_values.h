// The values of a message or text as the dialog manager takes them: pairs
// of a kind code (1 text, 2 integer, 3 real) and a value, ended by 0.  The
// records are read within their widths only: a character field up to its
// 20 bytes, the text record up to its length and 80 bytes.
#ifndef TARVEX_PARTSFN_DISPLAY_MESSAGE_VALUES_H
#define TARVEX_PARTSFN_DISPLAY_MESSAGE_VALUES_H

#include <cstdint>
#include <cstring>
#include <utility>

#include "partsfn/display/messages.h"

namespace parts_msgvals {

enum ValueKind : int32_t { kText = 1, kInt = 2, kReal = 3 };

// Terminated copies of the values of one record.
struct Values {
  int32_t kind = 0;
  int32_t count = 0;  // 1 to 10 once filled
  int32_t ints[kMsgValues] = {};
  double reals[kMsgValues] = {};
  char texts[kMsgValues][kMsgTextChars + 1] = {};
  const char* text_ptrs[kMsgValues] = {};
};

// The count of a record as shown: 0 (nothing shown) below 1, at most limit.
inline int32_t shown_count(int32_t count, int32_t limit) { return count < 1 ? 0 : (count > limit ? limit : count); }

inline bool take(const MsgIntRecord& r, Values* v) {
  v->kind = kInt;
  v->count = shown_count(r.count, kMsgValues);
  std::memcpy(v->ints, r.values, sizeof r.values);
  return v->count > 0;
}

inline bool take(const MsgRealRecord& r, Values* v) {
  v->kind = kReal;
  v->count = shown_count(r.count, kMsgValues);
  std::memcpy(v->reals, r.values, sizeof r.values);
  return v->count > 0;
}

inline bool take(const MsgCharRecord& r, Values* v) {
  v->kind = kText;
  v->count = shown_count(r.count, kMsgValues);
  for (int32_t i = 0; i < v->count; ++i) {
    std::memcpy(v->texts[i], r.fields[i], strnlen(r.fields[i], kMsgFieldChars));
    v->text_ptrs[i] = v->texts[i];
  }
  return v->count > 0;
}

inline bool take(const MsgTextRecord& r, Values* v) {
  v->kind = kText;
  int32_t length = shown_count(r.length, kMsgTextChars);
  v->count = length > 0 ? 1 : 0;
  std::memcpy(v->texts[0], r.text, static_cast<size_t>(length));
  v->text_ptrs[0] = v->texts[0];
  return v->count > 0;
}

template <size_t J, typename T>
auto pair_item(int32_t kind, const T* values) {
  if constexpr (J % 2 == 0) return kind;
  else return values[J / 2];
}

template <typename T, typename Fn, size_t... J>
int32_t pass_pairs(Fn& fn, [[maybe_unused]] int32_t kind, [[maybe_unused]] const T* values, std::index_sequence<J...>) {
  return fn(pair_item<J>(kind, values)..., 0);
}

template <typename T, typename Fn, size_t... N>
int32_t pass_count(int32_t count, Fn& fn, int32_t kind, const T* values, std::index_sequence<N...>) {
  int32_t result = 0;
  ((count == static_cast<int32_t>(N) ? (result = pass_pairs(fn, kind, values, std::make_index_sequence<2 * N>{}))
                                     : 0),
   ...);
  return result;
}

// Calls fn(kind, value, ..., kind, value, 0) with the values (fn(0) for
// none) and gives its answer.
template <typename Fn>
int32_t pass(const Values& v, Fn fn) {
  constexpr auto counts = std::make_index_sequence<kMsgValues + 1>{};
  if (v.kind == kInt) return pass_count(v.count, fn, v.kind, v.ints, counts);
  if (v.kind == kReal) return pass_count(v.count, fn, v.kind, v.reals, counts);
  if (v.kind == kText) return pass_count(v.count, fn, v.kind, v.text_ptrs, counts);
  return fn(0);
}

}  // namespace parts_msgvals

#endif
