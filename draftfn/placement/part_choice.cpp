// Choosing the part copied along a path.  The parts module links draftfn,
// so its calls are found in the program when the choice runs; without the
// parts module loaded there is no part to choose.
#include "draftfn/placement/part_choice.h"

#include <dlfcn.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "draftfn/frame/prompt_step.h"
#include "platform/coredata/coredata.h"
#include "platform/coredata/drafting_blocks.h"
#include "platform/coreutil/coreutil.h"
#include "platform/dlgmgr/dlgmgr.h"

namespace fkap {
namespace {

constexpr int32_t kPartMenu = 3;
constexpr int32_t kPartHeaderType = 3410;
constexpr int32_t kPartHeaderElementWord = 30;
constexpr int32_t kPartKindOwn = 10;
constexpr int32_t kPartKindParametric = 20;
constexpr int32_t kPartClassOwn = 1;
constexpr int32_t kPartIdMessage = 297795596;
constexpr int32_t kPartKeyText = 512;
// Masks: a pick or a key-in, with attention 4 when a part is offered.
constexpr int32_t kPartMaskChoose = 65541;
constexpr int32_t kPartMaskOffered = 65549;
constexpr int32_t kPartMaskScale = 12;

// A part's id record and a message text, as the parts module passes them.
struct PartIdRecord {
  char id[16];
  char suffix[4];
  int32_t id_length;
  int32_t suffix_length;
};
struct PartMessageText {
  int32_t length;
  char text[80];
};
// The first words of the first node of a parts work list: the root, and
// the number of parts found directly under it.
struct PartListRoot {
  void* back;
  void* block_link;
  int32_t element;
  int32_t count;
};

// The parts module's calls, found in the program.
struct PartsCalls {
  int32_t (*gtmodelm)() = nullptr;
  int32_t (*stmodelm)(int32_t) = nullptr;
  int32_t (*gtactpa)(ElemPtr*) = nullptr;
  int32_t (*ckpaptr)(const ElemPtr*, ElemPtr*) = nullptr;
  int32_t (*ckpaclas)(const ElemPtr*) = nullptr;
  int32_t (*partact)(int32_t, int32_t, ElemPtr*) = nullptr;
  int32_t (*gtnestpa)(int32_t, int32_t, const ElemPtr*, int32_t) = nullptr;
  void* (*gethead)(int32_t) = nullptr;
  int32_t (*gtpartid)(int32_t, const ElemPtr*, PartIdRecord*) = nullptr;
  int32_t (*flatid)(int32_t, PartIdRecord, char*) = nullptr;
  int32_t (*unitree)(const char*, int32_t, int32_t (*)(int32_t), ElemPtr*) = nullptr;
  void (*dspmsga)(uint32_t, PartMessageText) = nullptr;

  template <typename Fn>
  static void find(Fn* fn, const char* name) {
    *fn = reinterpret_cast<Fn>(dlsym(RTLD_DEFAULT, name));
  }
  PartsCalls() {
    find(&gtmodelm, "C_parts_gtmodelm");
    find(&stmodelm, "C_parts_stmodelm");
    find(&gtactpa, "C_parts_gtactpa");
    find(&ckpaptr, "C_parts_ckpaptr");
    find(&ckpaclas, "C_parts_ckpaclas");
    find(&partact, "C_parts_partact");
    find(&gtnestpa, "C_parts_gtnestpa");
    find(&gethead, "C_parts_gethead");
    find(&gtpartid, "C_parts_gtpartid");
    find(&flatid, "C_parts_flatid");
    find(&unitree, "C_parts_unitree");
    find(&dspmsga, "C_parts_dspmsga");
  }
  bool loaded() const {
    return gtmodelm && stmodelm && gtactpa && ckpaptr && ckpaclas && partact && gtnestpa && gethead && gtpartid &&
           flatid && unitree && dspmsga;
  }
};

struct PartChoice {
  ElemPtr part{0, 0};
  double scale = 1.0;
  double angle = 0.0;  // degrees
};

PartChoice& part_choice_state() {
  static PartChoice choice;
  return choice;
}

// Keeps the parts module's model mode word at 1 and the instance
// traversal, and puts both back.
class PartChoiceScope {
 public:
  explicit PartChoiceScope(const PartsCalls& calls) : calls_(calls) {
    if (calls_.loaded()) mode_ = calls_.gtmodelm(), calls_.stmodelm(1);
    C_mltmi_mistrv(1);
  }
  ~PartChoiceScope() {
    C_mltmi_mistrv(2);
    if (calls_.loaded()) calls_.stmodelm(mode_);
  }
  PartChoiceScope(const PartChoiceScope&) = delete;
  PartChoiceScope& operator=(const PartChoiceScope&) = delete;

 private:
  const PartsCalls& calls_;
  int32_t mode_ = 0;
};

void part_choose_item(bool enabled) { DLM_menu_enabled(enabled ? 1 : 0, kPartMenu, 2, 1); }

bool part_same(const ElemPtr& a, const ElemPtr& b) { return a.model == b.model && a.elem == b.elem; }

// The view's parts, as the parts module lists them; false when none.
bool part_list_held(const PartsCalls& calls) {
  if (!calls.loaded()) return false;
  int32_t flag = 0;
  ElemPtr view{0, 0};
  C_meqry_getvdt(&flag, &view);
  calls.gtnestpa(4, 0, &view, 0);
  const auto* root = static_cast<const PartListRoot*>(calls.gethead(0));
  return root && root->element != 0 && root->count > 0;
}

// The part taken for a chosen one: not the active part, in the current
// instance, and of the own class or held by an own part further up.
bool part_taken(const PartsCalls& calls, const ElemPtr& active, const ElemPtr& chosen, ElemPtr* taken) {
  if (part_same(chosen, active) || chosen.model != MD.current_instance) return false;
  if (calls.ckpaclas(&chosen) == kPartClassOwn) {
    *taken = chosen;
    return true;
  }
  ElemPtr at = chosen;
  for (int depth = 0; depth < 64; ++depth) {
    ElemPtr up{0, 0};
    if (C_mgqry_getvwptr(&at, &up) != 0 || up.elem == 0 || C_mgqry_getgt(&up) != kPartHeaderType) return false;
    const int32_t kind = C_mgqry_getsgt(&up);
    if (kind == kPartKindOwn || kind == kPartKindParametric) {
      int32_t element = 0;
      if (C_mgqry_retrve_l(&up, 1, kPartHeaderElementWord, &element) != 0 || element == 0) return false;
      *taken = ElemPtr{up.model, element};
      return !part_same(*taken, active);
    }
    at = up;
  }
  return false;
}

// The remembered part may be offered again: in the current instance, still
// a part, not the active one.
bool part_offered(const PartsCalls& calls, const ElemPtr& active) {
  const ElemPtr& part = part_choice_state().part;
  if (part.elem == 0 || part.model != MD.current_instance || part_same(part, active)) return false;
  ElemPtr header{0, 0};
  return calls.ckpaptr(&part, &header) == 0;
}

void part_show_id(const PartsCalls& calls, const ElemPtr& part) {
  PartIdRecord id{};
  calls.gtpartid(3, &part, &id);
  char flat[48] = {};
  PartMessageText text{};
  text.length = calls.flatid(3, id, flat);
  std::memcpy(text.text, flat, std::min<size_t>(sizeof text.text, sizeof flat));
  calls.dspmsga(kPartIdMessage, text);
}

// A keyed scale and angle: "s", "s a", "s,a", ",a" (the scale stays) or
// "s," (the angle stays).  0 taken, 1 a scale below the smallest, 2
// nothing read.
int32_t part_keyed(const std::string& keyed, double* scale, double* angle) {
  const size_t first = keyed.find_first_not_of(' ');
  if (first == std::string::npos) return 2;
  const std::string t = keyed.substr(first, keyed.find_last_not_of(' ') - first + 1);
  const bool keep_scale = t.front() == ',', keep_angle = t.back() == ',';
  std::string blanks = t;
  for (char& ch : blanks)
    if (ch == ',') ch = ' ';
  std::vector<double> v;
  const char* at = blanks.c_str();
  while (v.size() < 2) {
    char* end = nullptr;
    const double x = std::strtod(at, &end);
    if (end == at) break;
    v.push_back(x);
    at = end;
  }
  if (v.empty()) return 2;
  double s = *scale, a = *angle;
  if (keep_scale) {
    a = v[0];
  } else {
    s = v[0];
    if (v.size() > 1 && !keep_angle) a = v[1];
    if (s < kSmallestPartScale) return 1;
  }
  *scale = s, *angle = a;
  return 0;
}

// Step 4: the scale and the angle of the accepted part; 0 or the code.
int32_t part_scale_and_angle(const ElemPtr& part) {
  PartChoice& c = part_choice_state();
  for (;;) {
    const double values[2] = {c.scale, c.angle};
    DLM_msg_pcmsgd(94, 2, values);
    const int32_t a = draftfn_frame::attention(kPartMaskScale);
    DLM_msg_clrmsg(95);
    if (a == DLM_ATTN_REPLY) return 0;
    if (a != DLM_ATTN_KEYIN) {
      C_disp_bright(1, &part);
      return a;
    }
    std::vector<char> text(kPartKeyText + 1, '\0');
    int32_t length = -1;
    DLM_attn_keytext(kPartKeyText, &length, text.data());
    const int32_t k = part_keyed(std::string(text.data(), length > 0 ? static_cast<size_t>(length) : 0), &c.scale,
                                 &c.angle);
    if (k == 0) return 0;
    if (k == 1) DLM_msg_pcmsg(95);
  }
}

}  // namespace

ElemPtr part_choice_part() { return part_choice_state().part; }

void part_choice_reset() { part_choice_state() = PartChoice{}; }

int32_t fkap_partcb(int32_t attention) {
  (void)attention;
  return 0;
}

int32_t fkap_pickpart(ElemPtr* part, double* scale, int32_t list_flag) {
  const PartsCalls calls;
  const PartChoiceScope scope(calls);
  C_mltmi_micrnt(MD.current_instance);
  if (!part_list_held(calls)) {
    part_choose_item(false);
    DLM_msg_pcmsg(28);
    DLM_msg_pcmsg(9);
    const int32_t a = draftfn_frame::attention(0);
    DLM_msg_clrlin(2);
    DLM_msg_clrlin(3);
    return a;
  }
  part_choose_item(true);
  ElemPtr active{0, 0};
  calls.gtactpa(&active);
  bool list = list_flag != 0;
  ElemPtr chosen{0, 0};
  for (bool accepted = false; !accepted;) {
    if (list) {
      list = false;
      part_choose_item(false);
      ElemPtr got{0, 0};
      const int32_t r = calls.unitree(nullptr, 64, fkap_partcb, &got);
      part_choose_item(true);
      if (r == DLM_ATTN_MENU || r == DLM_ATTN_END) {
        DLM_msg_clrmsg(97);
        return r;
      }
      if (r != 0) continue;
      accepted = part_taken(calls, active, got, &chosen);
      if (!accepted) DLM_msg_pcmsg(98), DLM_msg_pcmsg(90);
      continue;
    }
    const bool offered = part_offered(calls, active);
    if (offered) {
      DLM_msg_pcmsg(96);
      part_show_id(calls, part_choice_state().part);
    } else {
      DLM_msg_pcmsg(90);
    }
    const int32_t a = draftfn_frame::attention(offered ? kPartMaskOffered : kPartMaskChoose);
    DLM_msg_clrlin(3);
    if (a == DLM_ATTN_PICK || a == DLM_ATTN_KEYIN) {
      ElemPtr got{0, 0};
      const int32_t rc = calls.partact(a, 2, &got);
      if (rc != 0) {
        DLM_msg_pcmsg(rc == 2 ? 92 : rc == 14 ? 93 : 91);
        continue;
      }
      accepted = part_taken(calls, active, got, &chosen);
      if (!accepted) {
        DLM_msg_clrlin(2);
        DLM_msg_pcmsg(98);
        DLM_msg_pcmsg(90);
      }
      continue;
    }
    if (a == DLM_ATTN_REPLY && offered) {
      chosen = part_choice_state().part;
      DLM_msg_clrmsg(97);
      accepted = true;
      continue;
    }
    if (a == DLM_ATTN_MENU) {
      int32_t group = 0, item = 0;
      DLM_attn_mnuslt(&group, &item);
      if (group == 2 && item == 1) {
        list = true;
        continue;
      }
    }
    DLM_msg_clrmsg(97);
    return a;
  }
  C_disp_bright(2, &chosen);
  PartChoice& c = part_choice_state();
  c.part = chosen;
  const int32_t r = part_scale_and_angle(chosen);
  if (r != 0) return r;
  int32_t view = 0;
  double axis[5] = {0.0, 0.0, 1.0, 0.0, 1.0};
  C_meqry_getax(&view, axis);
  const double rotation = c.angle / kPartDegreeDivisor + std::atan2(axis[3], axis[2]);
  FKAPCM.axis[2] = std::cos(rotation);
  FKAPCM.axis[3] = std::sin(rotation);
  *scale *= c.scale;
  *part = chosen;
  return 0;
}

}  // namespace fkap
