// The variables of a running program: collected by following the IF
// blocks of the variable section, then written into the drawing's
// parameter table, each change with an undo record.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/param_command_services.h"
#include "paramdes/binding/dim_expressions.h"
#include "paramdes/binding/param_tables.h"
#include "paramdes/binding/param_texts.h"
#include "paramdes/binding/program_chars.h"
#include "paramdes/binding/program_file.h"
#include "paramdes/binding/program_run.h"
#include "paramdes/binding/set_data.h"
#include "platform/coreutil/coreutil.h"
#include "platform/ssrlib/ssrlib.h"

namespace {

enum VarState { kVarFree = 0, kVarExisting = 1, kVarNew = 2 };

// One collected assignment. old_value is what the table held when the name was first set, and it
// goes into the undo record of an existing parameter.
struct ProgVar {
  int32_t state;
  char name[kPduParamNameChars];  // blank-padded, no terminator
  double old_value;
  double value;
};

// Used entries fill the blocks from the front without gaps and none is freed singly, so the first
// kVarFree entry marks the end of the list.
struct ProgVarBlock {
  ProgVar vars[kPduVarBlock];
  ProgVarBlock* next;
};

ProgVarBlock* g_vars = nullptr;

// Blank-pads a name to the fixed length that var_find compares. A name of exactly
// kPduParamNameChars fits, as no terminator is stored; a longer one is refused, not cut.
bool var_key(const char* name, char* key) {
  size_t n = std::strlen(name);
  if (n > static_cast<size_t>(kPduParamNameChars)) return false;
  std::memset(key, ' ', kPduParamNameChars);
  std::memcpy(key, name, n);
  return true;
}

// Calls f on every used entry in list order until f answers non-zero.
template <typename F>
int var_each(F f) {
  for (ProgVarBlock* b = g_vars; b; b = b->next)
    for (ProgVar& v : b->vars) {
      if (v.state == kVarFree) return 0;
      if (int rc = f(v)) return rc;
    }
  return 0;
}

ProgVar* var_find(const char* key) {
  ProgVar* found = nullptr;
  var_each([&](ProgVar& v) {
    if (std::memcmp(v.name, key, kPduParamNameChars) != 0) return 0;
    found = &v;
    return 1;
  });
  return found;
}

// A free entry, in a new block when the last is full; null without memory.
ProgVar* var_slot() {
  // link follows the next field of the last block, or g_vars itself while the list is empty, so a
  // new block is hooked on the same way in both cases.
  ProgVarBlock** link = &g_vars;
  for (ProgVarBlock* b = g_vars; b; b = b->next) {
    for (ProgVar& v : b->vars)
      if (v.state == kVarFree) return &v;
    link = &b->next;
  }
  auto* block = static_cast<ProgVarBlock*>(C_subcore_malloc(sizeof(ProgVarBlock)));
  if (block == nullptr) return nullptr;
  // Zeroing makes each entry kVarFree and next null. The slot handed out still counts as free
  // until the caller sets its state.
  std::memset(block, 0, sizeof *block);
  *link = block;
  return &block->vars[0];
}

// The undo call takes the old value as two 32-bit words, so the double's bytes are copied over
// unconverted.
int32_t var_undo(int32_t kind, const ElemPtr& element, int32_t index, double old_value, const void* data,
                 int32_t length) {
  int32_t words[2];
  std::memcpy(words, &old_value, sizeof words);
  return C_fkpd_udadd(kind, &element, index, words[0], words[1], data, length);
}

// Adds the parameter first because the undo record needs its index. Answers -1 if the add fails,
// or -2 after removing the parameter again when no undo record could be made.
int var_add_new(const ProgVar& v) {
  std::string name(v.name, kPduParamNameChars);
  if (C_pdu_prmadd(name.c_str(), v.value) == 1) return -1;
  if (var_undo(4, ElemPtr{0, 0}, C_pdu_prmfind(name.c_str()), 0.0, v.name, kPduParamNameChars) < 0) {
    pdu_prmdel(name.c_str());
    return -2;
  }
  return 0;
}

// Rewrites the value text (member 2) of a definition set; the old text
// comes back in *old.
bool var_rewrite_text(const ElemPtr& set, double value, std::string* old) {
  ElemPtr text{};
  int32_t subtype = 0, st = 0;
  if (!pdu::set_member(set, 2, &text) || !pdu::text_read(text, old, &subtype)) return false;
  SSR_ssr_ssr(5, 1, &text, &st);
  char chars[32];
  // %g keeps six significant digits: 12.3456789 is written as 12.3457, while the parameter table
  // gets the full value.
  int n = std::snprintf(chars, sizeof chars, "%g", value);
  C_cptxt_modtxt(3, &text, subtype, nullptr, nullptr, n, chars, &st);
  C_pdu_brtset(2, &set);
  return true;
}

void var_restore_text(const ElemPtr& set, const std::string& old) {
  ElemPtr text{};
  int32_t st = 0;
  if (!pdu::set_member(set, 2, &text)) return;
  C_cptxt_modtxt(3, &text, C_mgqry_getsgt(&text), nullptr, nullptr, static_cast<int32_t>(old.size()), old.data(),
                 &st);
}

// Changes the table and, if there is one, the definition set's text before recording the undo. If
// recording fails, both are put back and the answer is -2.
int var_write_existing(const ProgVar& v) {
  std::string name(v.name, kPduParamNameChars);
  int32_t index = C_pdu_prmfind(name.c_str());
  ElemPtr table{};
  int32_t used = 0;
  char entry_name[kPduParamNameChars], entry_text[kPduParamTextChars];
  double current = 0.0;
  int32_t fields[4] = {};
  if (index < 0 || C_pdu_qrycptb(1, &table, &used) < 0 ||
      C_pdu_rtcprm(&table, index, entry_name, entry_text, &current, fields) != 0)
    return 0;  // the parameter is gone: nothing to write
  pdu_putcprm(&table, index, entry_name, entry_text, v.value, fields);
  ElemPtr set{0, 0};
  std::string old_text;
  bool rewritten = fields[0] == 1 && C_pdu_fndparm(name.c_str(), &set) == 1 && var_rewrite_text(set, v.value, &old_text);
  // Kind 2 carries the set and its former text; kind 3 serves when no text was rewritten.
  int32_t rc = rewritten ? var_undo(2, set, index, v.old_value, old_text.data(), static_cast<int32_t>(old_text.size()))
                         : var_undo(3, ElemPtr{0, 0}, index, v.old_value, "    ", 4);
  if (rc >= 0) return 0;
  pdu_putcprm(&table, index, entry_name, entry_text, current, fields);
  if (rewritten) var_restore_text(set, old_text);
  return -2;
}

void upper_line(char* p) {
  for (; *p; ++p) *p = prog_chars::to_upper(*p);
}

}  // namespace

extern "C" {

// Forgets the list without releasing it, so fkpd_pvar_free has to run after a collection;
// fkpd_prog_open calls it whether or not applying succeeded.
void fkpd_pvar_reset() { g_vars = nullptr; }

void fkpd_pvar_free() {
  while (g_vars) {
    ProgVarBlock* next = g_vars->next;
    std::free(g_vars);
    g_vars = next;
  }
}

// Setting a name again replaces only the value: with 3 in the table, A=5 and then A=7 leave
// old_value 3 and value 7. Answers -1 for a name that is too long, -2 without memory.
int fkpd_pvar_set(const char* name, double value) {
  char key[kPduParamNameChars];
  if (!var_key(name, key)) return -1;
  if (ProgVar* v = var_find(key)) {
    v->value = value;
    return 0;
  }
  ProgVar* v = var_slot();
  if (v == nullptr) return -2;
  std::memcpy(v->name, key, sizeof key);
  std::string padded(key, sizeof key);
  double old = 0.0;
  v->state = C_pdu_prmval(1, padded.c_str(), &old) >= 0 ? kVarExisting : kVarNew;
  v->old_value = v->state == kVarExisting ? old : 0.0;
  v->value = value;
  return 0;
}

// Answers the collected value, which reaches the drawing's table only in fkpd_pvar_apply.
int fkpd_pvar_get(const char* name, double* value) {
  char key[kPduParamNameChars];
  if (!var_key(name, key)) return -1;
  const ProgVar* v = var_find(key);
  if (v == nullptr) return -1;
  *value = v->value;
  return 0;
}

// New parameters go first: only adding can answer -1, so a failed add is known before any existing
// value is overwritten. The first failure ends the work.
int fkpd_pvar_apply() {
  int rc = var_each([](ProgVar& v) { return v.state == kVarNew ? var_add_new(v) : 0; });
  if (rc != 0) return rc;
  return var_each([](ProgVar& v) { return v.state == kVarExisting ? var_write_existing(v) : 0; });
}

// Answers 0 at the end of the section, -1 with *line set to the failing line, counted from 1, or
// -2 without memory, when *line stays as it was.
int fkpd_prog_vars(int file, int* line) {
  char text[kPduLineMax + 1], condition[kPduLineMax + 1];
  // One state per open IF level, from index 1: 0 no branch taken yet, 1 the current branch runs, 2
  // the current branch is skipped.
  int states[kPduIfDepthMax + 1];
  int level = 0;
  int got = fkpd_prog_getln(0, file, kPduLineMax, text);
  int n = 1;
  while (got != PROG_LINE_END && pdu_stmt_section(text) != 2) {
    got = fkpd_prog_getln(1, file, kPduLineMax, text);
    ++n;
  }
  if (got == PROG_LINE_END) return 0;
  for (;;) {
    got = fkpd_prog_getln(1, file, kPduLineMax, text);
    if (got == PROG_LINE_END) return 0;
    ++n;
    int section = pdu_stmt_section(text);
    if (section == 9) continue;
    if (section != 0) return 0;
    // Executing: no level open or the innermost level's branch runs.
    bool enclosing_runs = level == 0 || states[level] == 1;
    int keyword = pdu_stmt_keyword(text, condition);
    if (keyword == 1 || keyword == 2 || keyword == 4) {
      if (keyword == 1 && level < kPduIfDepthMax) states[++level] = 0;
      if (level == 0) continue;
      bool outer_runs = level == 1 || states[level - 1] == 1;
      int& state = states[level];
      // A block inside a branch that does not run gets 2, so its conditions are not evaluated.
      // Otherwise keyword 1 with a false condition, keyword 4 with a true one and then keyword 2
      // give the states 0, 1, 2, and only the middle branch runs.
      if (!outer_runs) state = 2;
      else if (keyword == 2) state = state == 0 ? 1 : 2;
      else if (keyword == 4 && state == 1) state = 2;
      if (keyword != 2 && state != 2) {
        upper_line(condition);
        state = pdu_cond_eval(condition);
      }
      continue;
    }
    if (keyword == 3) {
      if (level > 0) --level;
      continue;
    }
    // Lines of a skipped branch stop here, so an expression in them that cannot be evaluated does
    // not fail the program.
    if (!enclosing_runs) continue;
    upper_line(text);
    if (pdu_stmt_kind(text) != 1) continue;
    char name[kPduLineMax + 1], expression[kPduLineMax + 1];
    if (pdu_stmt_assign(text, name, expression) != 0) continue;
    double value = 0.0;
    if (pdu_expr_eval(expression, &value) != 0) {
      *line = n;
      return -1;
    }
    int rc = fkpd_pvar_set(name, value);
    // A name too long for a key is reported with its line, like a bad expression.
    if (rc == -2) return -2;
    if (rc != 0) {
      *line = n;
      return -1;
    }
  }
}

}  // extern "C"
