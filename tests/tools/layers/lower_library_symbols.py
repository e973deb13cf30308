#!/usr/bin/env python3
"""Fails when the library (static or shared) of a lower layer needs a symbol that only the
layers above it define: every undefined symbol of the library's objects
(nm -u) is looked up among the global definitions of the upper objects and
of the library itself.

  lower_library_symbols.py LIBRARY.a|LIBRARY.so -- UPPER.o|UPPER.a ...
"""

import subprocess
import sys


def nm(args):
    out = subprocess.run(["nm", "--format=posix", *args], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        fields = line.split()
        # "name type [value size]"; archive member headers end with ":" or "]:".
        if len(fields) >= 2 and not line.endswith(":"):
            yield fields[0], fields[1]


def main(argv):
    if len(argv) < 3 or argv[1] != "--":
        print(__doc__, file=sys.stderr)
        return 2
    library, upper = argv[0], argv[2:]
    needed = {name for name, kind in nm(["-u", library])}
    own = {name for name, kind in nm(["--defined-only", "-g", library])}
    above = {name for name, kind in nm(["--defined-only", "-g", *upper])}
    wrong = sorted((needed & above) - own)
    demangled = subprocess.run(["c++filt"], input="\n".join(wrong), capture_output=True, text=True).stdout.splitlines()
    for name in (demangled if len(demangled) == len(wrong) else wrong):
        print(f"{library}: needs {name}, defined only above it")
    print(f"{library}: {len(needed)} undefined symbols, {len(wrong)} of them defined only above it")
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
