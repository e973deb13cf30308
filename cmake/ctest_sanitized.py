#!/usr/bin/env python3
"""ctest_sanitized.py BUILD_DIR [CTEST ARG...]

Runs the suite of a sanitizer build.  LeakSanitizer checks for leaks when a
program ends by stopping it through a tracer; on a loaded machine that
tracer now and then dies ("Tracer caught signal ...", then "LeakSanitizer
has encountered a fatal error") after every test of the program passed.
Such a run says nothing about the code, so the tests that failed that way,
and only when every failure was that way, are run once more.  Any other
failure fails the stage at once, as does a tracer crash met again.
"""
import re
import subprocess
import sys

TRACER = "LeakSanitizer has encountered a fatal error"


def test_outputs(log_path):
    """Maps each test's name to its output, from ctest's LastTest.log."""
    outputs, name, lines = {}, None, []
    with open(log_path, errors="replace") as log:
        for line in log:
            start = re.match(r'^"(.+)" start time:', line)
            end = re.match(r'^"(.+)" end time:', line)
            if start:
                name, lines = start.group(1), []
            elif end and name == end.group(1):
                outputs[name] = "".join(lines)
                name = None
            elif name is not None:
                lines.append(line)
    return outputs


def failed_tests(path):
    try:
        with open(path) as f:
            return [line.strip().split(":", 1)[1] for line in f if ":" in line]
    except FileNotFoundError:
        return []


def only_tracer_crash(output):
    return (TRACER in output and "[  PASSED  ]" in output
            and "[  FAILED  ]" not in output and "ERROR: AddressSanitizer" not in output
            and "runtime error:" not in output)


def main():
    build, args = sys.argv[1], sys.argv[2:]
    rc = subprocess.call(["ctest", "--test-dir", build] + args)
    if rc == 0:
        return 0
    temp = build + "/Testing/Temporary/"
    failed = failed_tests(temp + "LastTestsFailed.log")
    outputs = test_outputs(temp + "LastTest.log")
    if not failed or not all(only_tracer_crash(outputs.get(t, "")) for t in failed):
        return rc
    print("== the leak checker's tracer died after the tests passed in: " + ", ".join(failed)
          + "; running them once more", flush=True)
    return subprocess.call(["ctest", "--test-dir", build, "--rerun-failed"] + args)


if __name__ == "__main__":
    sys.exit(main())
