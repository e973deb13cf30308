#!/usr/bin/env python3
"""Writes a generated sketch to the standard output, for runs on large
drawings:

  generate_sketch.py rectangles N   N separate rectangles, 20 by 10, each on a
                                    fixed corner and a fixed base direction
  generate_sketch.py strip N        N rectangles side by side, each sharing its
                                    left side with the one before, on a fixed
                                    base line (N + 1 upright lines)

The drawings are the ones the peer benchmark gives the kit, drawn a little
off the solution; the "# change:" line names the value that benchmark
changes.  Numbers print as C++ streams print them (six significant digits).
"""
import sys


def num(v):
    return "%g" % v


def rectangles(n):
    out = ["# change: w0=25"]
    for i in range(n):
        x = 30.0 * i
        out += [
            "point A%d %s 0" % (i, num(x)),
            "line b%d %s 0 1 0" % (i, num(x)),
            "line l%d %s 0 0.03 1" % (i, num(x)),
            "line t%d %s 9.5 1 0.02" % (i, num(x)),
            "line r%d %s 0 -0.02 1" % (i, num(x + 21)),
            "fix A%d b%d" % (i, i),
            "coincident l%d_at_A A%d l%d" % (i, i, i),
            "perpendicular l%d_square b%d l%d" % (i, i, i),
            "parallel t%d_level b%d t%d" % (i, i, i),
            "distance h%d b%d t%d 10" % (i, i, i),
            "perpendicular r%d_square b%d r%d" % (i, i, i),
            "distance w%d l%d r%d 20" % (i, i, i),
        ]
    return out


def strip(n):
    out = [
        "# change: w1=25",
        "point A 0 0", "line base 0 0 1 0", "line top 0 9.5 1 0.01",
        "fix A base",
        "parallel top_level base top", "distance h base top 10",
        "line v0 0.2 0 0.02 1",
        "coincident v0_at_A A v0", "perpendicular v0_square base v0",
    ]
    for i in range(1, n + 1):
        out += [
            "line v%d %s 0 0.01 1" % (i, num(20.0 * i + 0.4)),
            "parallel v%d_upright v%d v%d" % (i, i - 1, i),
            "distance w%d v%d v%d 20" % (i, i - 1, i),
        ]
    return out


def main(argv):
    kinds = {"rectangles": rectangles, "strip": strip}
    if len(argv) != 3 or argv[1] not in kinds or not argv[2].isdigit() or int(argv[2]) < 1:
        sys.stderr.write("usage: generate_sketch.py rectangles|strip N\n")
        return 2
    sys.stdout.write("\n".join(kinds[argv[1]](int(argv[2]))) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
