#!/usr/bin/env python3
"""Runs every command of README.md's ```sh blocks as written.

readme_commands.py SOURCE BUILD

The commands run from the top of a scratch tree that links every folder of
SOURCE, and whose build/ is a folder that links everything BUILD holds
(but build/try, where the README's sessions write), whatever BUILD's name
and place: the commands find what the README says they find, and what they
write stays in the scratch tree, out of the source tree and out of BUILD.
Each block runs as one script (sh -e), its lines in order.  Left out, line by line:
  - `make ...`: the whole build, suite or demo, which take minutes;
  - `cmake --install` and the build against the install (`c++`, and the
    PKG_CONFIG_PATH line before it): they need a prefix of their own, and
    the install test runs them;
  - the benchmarks (build/bin/bench_*) and fuzzers (build-fuzz/), which
    run for minutes;
  - in a build without the benchmarks (the sanitizer build), the programs
    built beside them (a `time` ahead of a command is read past).
A `ctest` line runs with -N added (it lists, runs nothing) and must find at
least one test.  A README without sh blocks fails the test.

Nothing the commands make outlives the test or lies outside the scratch
tree: the temporary folder (TMPDIR), the home, the runtime and data
folders are the scratch tree's own, the shared-memory window table is
removed, and a drawing server started on demand is ended.
"""
import os
import re
import signal
import subprocess
import sys
import tempfile


def blocks(text):
    return re.findall(r"^```sh\n(.*?)^```", text, re.M | re.S)


def logical_lines(block):
    """Lines with their backslash continuations joined."""
    out, current = [], ""
    for line in block.splitlines():
        current += line
        if current.endswith("\\"):
            current = current[:-1] + " "
            continue
        out.append(current)
        current = ""
    if current:
        out.append(current)
    return out


def left_out(line, build):
    words = line.split()
    if words and words[0] == "time":
        words = words[1:]
    if not words:
        return None
    first = words[0]
    if first == "make":
        return "make runs the whole build, suite or demo"
    if line.startswith("cmake --install") or first == "c++" or line.startswith("export PKG_CONFIG_PATH="):
        return "the install and the build against it need a prefix (the install test runs them)"
    if first.startswith("build/bin/bench_") or first.startswith("build-fuzz/"):
        return "benchmarks and fuzzers run for minutes"
    bench_program = os.path.join(build, "bin", "bench_solver_peer")
    if first.startswith("build/bin/") and not os.path.exists(bench_program) \
            and first[len("build/bin/"):] in BESIDE_BENCHMARKS:
        return "this build holds no benchmarks"
    return None


# Programs that the build makes only together with the benchmarks.
BESIDE_BENCHMARKS = {"peer-strip"}


def main():
    source, build = sys.argv[1], sys.argv[2]
    with open(os.path.join(source, "README.md"), encoding="utf-8") as f:
        found = blocks(f.read())
    if not found:
        print("README.md holds no sh block")
        return 1
    with tempfile.TemporaryDirectory() as top:
        for name in os.listdir(source):
            if name in ("build", ".git") or name.startswith("build-"):
                continue
            os.symlink(os.path.join(source, name), os.path.join(top, name))
        os.mkdir(os.path.join(top, "build"))
        for name in os.listdir(build):
            if name == "try":
                continue
            os.symlink(os.path.join(build, name), os.path.join(top, "build", name))
        for name, mode in (("tmp", 0o700), ("run", 0o700)):
            os.mkdir(os.path.join(top, name), mode)
        env = dict(os.environ)
        window_table = "/tarvex-readme-%d" % os.getpid()
        env["TARVEX_WINDOW_TABLE"] = window_table
        env["TMPDIR"] = os.path.join(top, "tmp")
        # A server started on demand keeps its store and socket here.
        env["HOME"] = top
        env["XDG_RUNTIME_DIR"] = os.path.join(top, "run")
        env["XDG_DATA_HOME"] = os.path.join(top, "data")
        for name in ("QVSERVERSOCKET", "QVSERVERROOT", "TEMP", "TMP"):
            env.pop(name, None)
        try:
            failed, ran = run_blocks(found, top, build, env)
        finally:
            end_server(os.path.join(top, "data", "tarvex", "qvserver"))
            try:
                os.remove("/dev/shm" + window_table)
            except FileNotFoundError:
                pass
    print("%d blocks run" % ran)
    return failed


def end_server(store):
    """Ends the drawing server of the store, when one runs."""
    try:
        with open(os.path.join(store, "qvserverd.lock"), encoding="utf-8") as f:
            pid = int(f.readline())
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            if store.encode() not in f.read():
                return
        os.kill(pid, signal.SIGTERM)
    except (OSError, ValueError):
        pass


def run_blocks(found, top, build, env):
    failed = 0
    ran = 0
    for n, block in enumerate(found, 1):
        script = ["set -e"]
        for line in logical_lines(block):
            code = line.split("#")[0].rstrip() if not line.lstrip().startswith("#") else ""
            if not code.strip():
                continue
            why = left_out(code, build)
            if why:
                print("block %d: left out (%s): %s" % (n, why, code))
                continue
            if code.split()[0] == "ctest":
                script.append('out=$(%s -N); echo "$out"; echo "$out" | grep -q "Total Tests: [1-9]"' % code)
            else:
                script.append(code)
        if len(script) == 1:
            continue
        print("block %d:\n  %s" % (n, "\n  ".join(script[1:])))
        run = subprocess.run(["sh", "-c", "\n".join(script)], cwd=top, env=env,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=300)
        ran += 1
        if run.returncode != 0:
            failed = 1
            print("FAILED (exit %d):\n%s" % (run.returncode, run.stdout))
    return failed, ran


if __name__ == "__main__":
    sys.exit(main())
