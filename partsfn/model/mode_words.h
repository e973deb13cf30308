// The parts mode words of PARTSC1 behind their get and set pairs, the
// batch-mode word, the part colour, the debug and test levels and the
// parts system file's flags.  A get returns the word; a set stores its
// argument and returns it.  The three words that hold an address take and
// give a pointer.
#ifndef TARVEX_PARTSFN_MODEL_MODE_WORDS_H
#define TARVEX_PARTSFN_MODEL_MODE_WORDS_H

#include <cstdint>

extern "C" {

int32_t C_parts_gtinitfl();  // 1 once start-up has copied the library location
int32_t C_parts_stinitfl(int32_t value);
int32_t C_parts_gtshared();
int32_t C_parts_stshared(int32_t value);
int32_t C_parts_gtpartsm();  // part mode: 1 while a part is active
int32_t C_parts_stpartsm(int32_t value);
int32_t C_parts_gtcopypa();
int32_t C_parts_stcopypa(int32_t value);
int32_t C_parts_gtmodelm();  // model mode: 1 around the parts, paramdes and draftfn commands
int32_t C_parts_stmodelm(int32_t value);
int32_t C_parts_gtshrdpa();
int32_t C_parts_stshrdpa(int32_t value);
int32_t C_parts_gtinitrp();  // reference-part rebuild
int32_t C_parts_stinitrp(int32_t value);
int32_t C_parts_gtgrptrn();
int32_t C_parts_stgrptrn(int32_t value);
int32_t C_parts_gtpckelm();
int32_t C_parts_stpckelm(int32_t value);
int32_t C_parts_gtcontpk();
int32_t C_parts_stcontpk(int32_t value);
int32_t C_parts_gtcontsh();
int32_t C_parts_stcontsh(int32_t value);
int32_t C_parts_gtwinrec();
int32_t C_parts_stwinrec(int32_t value);
int32_t C_parts_gttoppar();
int32_t C_parts_sttoppar(int32_t value);
int32_t C_parts_gttranfl();
int32_t C_parts_sttranfl(int32_t value);
int32_t C_parts_gtmovepa();
int32_t C_parts_stmovepa(int32_t value);
int32_t C_parts_gtctrfpa();  // 1 while a reference part's element is stored
int32_t C_parts_stctrfpa(int32_t value);
void* C_parts_gtpckset();    // address of a pick set
void* C_parts_stpckset(void* value);
int32_t C_parts_gtimpmod();
int32_t C_parts_stimpmod(int32_t value);
int32_t C_parts_gtsetnam();
int32_t C_parts_stsetnam(int32_t value);
void* C_parts_gtinitsy();    // system initialisation (an address)
void* C_parts_stinitsy(void* value);
int32_t C_parts_gtelctsh();  // 1 while all contours are shown
int32_t C_parts_stelctsh(int32_t value);
int32_t C_parts_gtinitcl();
int32_t C_parts_stinitcl(int32_t value);
void* C_parts_gteditpa();    // the edited part (an address)
void* C_parts_steditpa(void* value);
int32_t C_parts_gtimppa();
int32_t C_parts_stimppa(int32_t value);

// Batch mode (PARTSC3): while non-zero, messages, dialogs, abort polls and
// busy indicators stay silent.
int32_t C_parts_gtmodbat();
int32_t C_parts_stmodbat(int32_t value);

// The part colour: the display's part-colour counter.
int32_t C_parts_gtpartcl();
int32_t C_parts_stpartcl(int32_t value);

// Debug and test levels of the parts system file (PARTSCOM).
int32_t C_parts_gtdbgmlv();
int32_t C_parts_gttstmlv();

// The flags word of the parts system file (PARTSSYS).
int32_t C_parts_gtsysflg();

}  // extern "C"

#endif
