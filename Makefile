# Front door of the build.  `make test` is what CI runs.
BUILD ?= build
ASAN_BUILD ?= build-asan
JOBS ?= $(shell nproc)
GENERATOR := -G Ninja
# Every stage below prints its wall time, and records it in $(CI_TIMES) when
# that names a file (.ci/run sets it and prints the times at its end).
STAGE := sh $(CURDIR)/cmake/stage.sh
INSTALL := sh $(CURDIR)/cmake/install-missing.sh

.PHONY: all deps configure build test asan-configure asan-build asan-test clang-build ci-time demo bench fuzz clean

all: build

# Installs what a fresh machine lacks (as root, through apt-get).  ccache
# makes a second build on the same machine recompile only what changed.
deps:
	@$(STAGE) deps $(INSTALL) g++ cmake ninja-build libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libcrypt-dev python3 ccache pkgconf

# Line tables only (-g1): enough for backtraces and a debugger's stepping,
# and the test programs, whose GoogleTest macros make most of the debug
# information, compile in little more than half the time.
RELFLAGS := -O2 -g1 -DNDEBUG
# Every build treats every warning as an error (`make test WERROR=` builds
# without): the release and the sanitizer builds with g++, the clang build
# and the fuzz build with clang++, whose warnings differ.
WERROR ?= -DTARVEX_WERROR=ON
configure: deps
	$(STAGE) configure cmake -S . -B $(BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(WERROR) \
	  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$(RELFLAGS)" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$(RELFLAGS)"

build: configure
	$(STAGE) build cmake --build $(BUILD) -j $(JOBS)

test: build
	$(STAGE) test ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 300

# The same suite, every label of it, under AddressSanitizer and
# UndefinedBehaviorSanitizer, in a build of its own (the benchmarks left
# out, and the runs of each test program as one process, which `make test`
# makes already).  The libraries are optimised lightly (-O1, as the sanitizers advise),
# so that the suite runs fast; the test programs are not optimised at all,
# which makes them compile in a third of the time.  Line tables for the
# reports (-g1) and assertions on.
SANITIZE := -fsanitize=address,undefined -fno-omit-frame-pointer
asan-configure: deps
	$(STAGE) asan-configure cmake -S . -B $(ASAN_BUILD) $(GENERATOR) -DCMAKE_BUILD_TYPE=Sanitize -DTARVEX_BENCH=OFF $(WERROR) \
	  -DTARVEX_WHOLE_RUNS=OFF \
	  -DTARVEX_TEST_COMPILE_OPTIONS=-O0 \
	  -DCMAKE_CXX_FLAGS_SANITIZE="-O1 -g1" -DCMAKE_C_FLAGS_SANITIZE="-O1 -g1" \
	  -DCMAKE_CXX_FLAGS="$(SANITIZE) -fno-sanitize-recover=undefined" \
	  -DCMAKE_C_FLAGS="$(SANITIZE)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DCMAKE_MODULE_LINKER_FLAGS="-fsanitize=address,undefined"

asan-build: asan-configure
	$(STAGE) asan-build cmake --build $(ASAN_BUILD) -j $(JOBS)

# intercept_tls_get_addr=0: the runtime of GCC 12 sizes the thread-local
# block of a library loaded by dlopen (the transport loads libqvtcpt41.so)
# from a header it guesses at when the block starts 16 bytes into a page.
# glibc has no such header and takes the block from malloc, so on some heap
# layouts the guess gives a range from address 0x575 on, and the leak check
# dies scanning it ("Tracer caught signal 11") after every test passed.
# The block stays reachable for the leak check through the thread's own
# table of blocks, so nothing goes unchecked without the interception.
asan-test: asan-build
	ASAN_OPTIONS=detect_leaks=1:intercept_tls_get_addr=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(STAGE) asan-test ctest --test-dir $(ASAN_BUILD) --output-on-failure -j $(JOBS) --timeout 600

# The whole tree (tests and benchmarks too) built with clang++, every
# warning an error, so that clang's warnings are seen as g++'s are; nothing
# is run.  Unoptimised and without debug information, which makes it the
# fastest build: the warnings come from the compiler's front end.
CLANG_BUILD ?= build-clang
clang-build: deps
	@$(INSTALL) clang
	$(STAGE) clang-configure cmake -S . -B $(CLANG_BUILD) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_BUILD_TYPE=Check -DCMAKE_CXX_FLAGS_CHECK="-O0 -g0" -DCMAKE_C_FLAGS_CHECK="-O0 -g0" $(WERROR)
	$(STAGE) clang-build cmake --build $(CLANG_BUILD) -j $(JOBS)

# What CI runs, with the wall time of each stage at the end.
ci-time:
	bash .ci/run

# The demo builds only what it runs (the sketch tool; the main program, the
# drawing server and the transport for the data manager's session),
# configuring build/ first when it is not configured yet.
demo:
	@[ -f $(BUILD)/build.ninja ] || $(MAKE) configure
	cmake --build $(BUILD) -j $(JOBS) --target ksl-sketch qvw qvserverd qvserveradm qvtcpt41 qvparts
	@tools/demo.sh $(BUILD)
	@examples/idm/demo.sh $(BUILD)
	@examples/parts/demo.sh $(BUILD)

# The benchmarks; the solver's is compared with SolveSpace's solver library.
bench: deps
	@$(INSTALL) libslvs1-dev
	$(MAKE) build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done; true

# libFuzzer targets under fuzz/ (clang).  The whole fuzz build carries the
# coverage instrumentation and the sanitizers, so that the library code is
# fuzzed as instrumented as the targets themselves.  Run one with its seeds,
# keeping what it finds in the build folder, not among the seeds:
#   mkdir -p $(FUZZ_BUILD)/corpus/unpack
#   $(FUZZ_BUILD)/bin/unpack_fuzz -max_total_time=600 \
#     -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus/unpack fuzz/corpus/unpack
FUZZ_BUILD ?= build-fuzz
FUZZ_FLAGS := -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer
fuzz: deps
	@$(INSTALL) clang libclang-rt-14-dev
	cmake -S . -B $(FUZZ_BUILD) $(GENERATOR) -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DTARVEX_FUZZ=ON -DTARVEX_TESTS=OFF -DTARVEX_BENCH=OFF $(WERROR) \
	  -DCMAKE_CXX_FLAGS="$(FUZZ_FLAGS)" -DCMAKE_C_FLAGS="$(FUZZ_FLAGS)" \
	  -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" \
	  -DCMAKE_SHARED_LINKER_FLAGS="-fsanitize=address,undefined"
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(CLANG_BUILD) $(FUZZ_BUILD)
