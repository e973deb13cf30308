// Loaded by name by the library tests.
extern "C" int sys_test_plugin_answer(void) { return 42; }
