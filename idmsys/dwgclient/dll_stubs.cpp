// The DLL family.  Four kinds of stub, by what they answer without the
// transport (library not loaded / procedure missing):
//   Short16  signed 16-bit result; 99 / 99
//   Lookup32 32-bit result; 0 / the loader's error of the failed look-up
//   Zero32   32-bit result; 0 / 0
//   Minus16  signed 16-bit result; -1 / -1
#include "idmsys/dwgclient/dll_stubs.h"

#include <cstring>

#include "idmsys/dwgclient/transport.h"
#include "idmsys/sys/library.h"

namespace {

// The kind is a template argument of call, so each stub settles at compile time both its answer
// without a procedure and whether its result is cut to 16 bits.
enum class Kind { Short16, Lookup32, Zero32, Minus16 };

int answer_missing(Kind kind) {
  // A null from bind_as does not say whether the library or just the procedure is absent; this
  // flag does, and only Lookup32 needs the difference.
  bool loaded = dwgtp::loaded();
  switch (kind) {
    case Kind::Short16: return DWG_ERR_MISSING;
    // Reads the error left by the look-up that has just failed, so no other look-up may come in
    // between. The cast keeps the low 16 bits with their sign: 127 stays 127, 40000 becomes
    // -25536.
    case Kind::Lookup32: return loaded ? static_cast<int16_t>(SYS_mem_error()) : 0;
    case Kind::Zero32: return 0;
    case Kind::Minus16: return -1;
  }
  // Reached only by a value outside the four kinds. With no default in the switch, a compiler that
  // checks enum switches can report a new kind without a case.
  return DWG_ERR_MISSING;
}

template <Kind K, class Fn, class... Args>
int32_t call(dwgtp::Proc proc, Args... args) {
  auto* fn = dwgtp::bind_as<Fn>(proc);
  if (!fn) return answer_missing(K);
  int32_t r = fn(args...);
  // For the two 16-bit kinds only the low half of the result counts, so 0x0000FFFF is returned as
  // -1; the other kinds keep all 32 bits.
  return K == Kind::Short16 || K == Kind::Minus16 ? dwgtp::widen16(r) : r;
}

// Fills a buffer with zero bytes over a length taken as a signed 16-bit
// number.
void zero_fill(void* buffer, int length) {
  // A length of 40000 turns into -25536 here, and the test below then leaves the buffer alone.
  int n = static_cast<int16_t>(length);
  if (buffer && n > 0) std::memset(buffer, 0, static_cast<size_t>(n));
}

}  // namespace

// NN is pasted into both the procedure type and its slot, which keeps the two in step; it must
// keep its leading zero, as in 08. __VA_OPT__ drops the comma for stubs without arguments.
#define DLL_STUB(NN, KIND, ...) call<Kind::KIND, decltype(_C_DLL##NN)>(dwgtp::kDLL##NN __VA_OPT__(,) __VA_ARGS__)

int dwg_tp_dll01(DwgWord a) { return DLL_STUB(01, Short16, a); }
int32_t dwg_tp_dll02(DwgWord a, DwgWord b) { return DLL_STUB(02, Lookup32, a, b); }
int dwg_tp_dll03(DwgWord a) { return DLL_STUB(03, Short16, a); }
int dwg_tp_dll04(DwgWord a, DwgWord b) { return DLL_STUB(04, Short16, a, b); }
int dwg_tp_dll05(DwgWord a) { return DLL_STUB(05, Short16, a); }
int32_t dwg_tp_dll06(DwgWord a) { return DLL_STUB(06, Zero32, a); }
int dwg_tp_dll07(DwgWord a, DwgWord b) { return DLL_STUB(07, Short16, a, b); }
int dwg_tp_dll08() { return DLL_STUB(08, Short16); }
int32_t dwg_tp_dll09(DwgWord a) { return DLL_STUB(09, Lookup32, a); }
int dwg_tp_dll10(DwgWord a, DwgWord b) { return DLL_STUB(10, Short16, a, b); }
int dwg_tp_dll11(DwgWord a, DwgWord b) { return DLL_STUB(11, Short16, a, b); }
int dwg_tp_dll12(DwgWord a, DwgWord b, DwgWord c) { return DLL_STUB(12, Short16, a, b, c); }
int dwg_tp_dll13(DwgWord a, DwgWord b, DwgWord c, DwgWord d) {
  return DLL_STUB(13, Short16, a, b, c, d);
}
int32_t dwg_tp_dll14(DwgWord a) { return DLL_STUB(14, Lookup32, a); }
int dwg_tp_dll15(DwgWord a, DwgWord b) { return DLL_STUB(15, Short16, a, b); }
// C_dwg_socket takes anything but 0 as a failed start, so the 99 of a missing procedure becomes
// DWG_ERR_SOCKET there.
int dwg_tp_dll16() { return DLL_STUB(16, Short16); }
int dwg_tp_dll17() { return DLL_STUB(17, Short16); }
int dwg_tp_dll18(DwgWord a, DwgWord b, DwgWord c) { return DLL_STUB(18, Short16, a, b, c); }
int32_t dwg_tp_dll19(DwgWord a) { return DLL_STUB(19, Zero32, a); }
// The buffer is cleared before the look-up, so the caller reads zeros even when the procedure is
// missing. The next two stubs keep the same order.
int32_t dwg_tp_dll20(DwgWord a, int length, void* buffer) {
  zero_fill(buffer, length);
  return DLL_STUB(20, Lookup32, a, length, buffer);
}
int32_t dwg_tp_dll21(DwgWord a, int length, void* buffer) {
  zero_fill(buffer, length);
  return DLL_STUB(21, Lookup32, a, length, buffer);
}
int32_t dwg_tp_dll22(DwgWord a, int length, void* buffer) {
  zero_fill(buffer, length);
  return DLL_STUB(22, Lookup32, a, length, buffer);
}
int32_t dwg_tp_dll23(DwgWord a) { return DLL_STUB(23, Zero32, a); }
// Here the buffer comes before the length, the reverse of stubs 20 to 22, and a missing procedure
// answers -1.
int dwg_tp_dll24(void* buffer, int length) {
  zero_fill(buffer, length);
  return DLL_STUB(24, Minus16, buffer, length);
}
int32_t dwg_tp_dll25(DwgWord a) { return DLL_STUB(25, Zero32, a); }
int32_t dwg_tp_dll26(DwgWord a, DwgWord b) { return DLL_STUB(26, Zero32, a, b); }
int dwg_tp_dll27(DwgWord a, DwgWord b) { return DLL_STUB(27, Short16, a, b); }
int dwg_tp_dll28(DwgWord a, DwgWord b) { return DLL_STUB(28, Short16, a, b); }
int dwg_tp_dll29(DwgWord a, DwgWord b, DwgWord c) { return DLL_STUB(29, Short16, a, b, c); }
int dwg_tp_dll30(DwgWord a, DwgWord b, DwgWord c) { return DLL_STUB(30, Short16, a, b, c); }
int dwg_tp_dll31(DwgWord a, DwgWord b, DwgWord c, DwgWord d) {
  return DLL_STUB(31, Short16, a, b, c, d);
}
int32_t dwg_tp_dll32(DwgWord a) { return DLL_STUB(32, Lookup32, a); }
int dwg_tp_dll34(DwgWord a, DwgWord b) { return DLL_STUB(34, Minus16, a, b); }

// With no result to report, a missing procedure is passed over in silence, and C_dwg_socket goes
// on to dwg_tp_dll16.
void dwg_tp_dll33() {
  if (auto* fn = dwgtp::bind_as<decltype(_C_DLL33)>(dwgtp::kDLL33)) fn();
}
