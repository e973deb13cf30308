#!/usr/bin/env python3
"""Writes a generated sketch to the standard output, for runs on large
drawings:

  generate_sketch.py rectangles N   N separate rectangles, 20 by 10, each on a
                                    fixed corner and a fixed base direction
  generate_sketch.py strip N        N rectangles side by side, each sharing its
                                    left side with the one before, on a fixed
                                    base line (N + 1 upright lines)
  generate_sketch.py point_strip N  N rectangles side by side whose corners
                                    are points on one fixed base line and one
                                    free top line, each upright a line through
                                    its two corner points, square to the base
  generate_sketch.py shared_base N  N rectangles standing on one fixed base
                                    line, each placed by its left side's
                                    distance from a fixed point on the base
  generate_sketch.py star N         N arms through one fixed point, each turned
                                    from the one before, with a point on it
  generate_sketch.py ring N         the N sides of a regular polygon around a
                                    fixed centre, with a circle tangent to
                                    every two neighbouring sides
  generate_sketch.py bolt_circle N  N points on one pitch circle around a fixed
                                    centre, each on a line through the centre
                                    turned from the one before
  generate_sketch.py rings N        N circles concentric with one fixed point,
                                    the i-th of radius i
  generate_sketch.py ring_chain N   N circles from one fixed point, each
                                    concentric with the one before, the i-th
                                    of radius i
  generate_sketch.py fixed_points N N fixed points on a grid and one free point
                                    held by two directed distances

The drawings are the ones the peer benchmark gives the kit, drawn a little
off the solution; the "# change:" line names the value that benchmark
changes.  Numbers print as C++ streams print them (six significant digits).
"""
import math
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


def point_strip(n):
    out = [
        "# change: w1=15",
        "point B0 0 0", "line base 0 0 1 0", "fix B0 base",
        "line top 0 9.5 1 0.01", "distance h base top 10",
    ]
    for i in range(n + 1):
        x = 10.0 * i
        if i > 0:
            out += [
                "point B%d %s 0.1" % (i, num(x + 0.3)),
                "coincident bb%d B%d base" % (i, i),
                "distance w%d B%d B%d 10" % (i, i - 1, i),
            ]
        out += [
            "point T%d %s 9.6" % (i, num(x + 0.2)),
            "line v%d %s 0 0.01 1" % (i, num(x + 0.3 if i else 0.2)),
            "coincident bv%d B%d v%d" % (i, i, i),
            "coincident tv%d T%d v%d" % (i, i, i),
            "coincident tt%d T%d top" % (i, i),
            "perpendicular pv%d base v%d" % (i, i),
        ]
    return out


def num12(v):
    return "%.12g" % v


def shared_base(n):
    out = ["# change: w0=25", "point O 0 0", "line base 0 0 1 0", "fix O base"]
    for i in range(n):
        x = 30.0 * i + 5
        out += [
            "line l%d %s 0 0.02 1" % (i, num(x + 0.2)),
            "line r%d %s 0 -0.02 1" % (i, num(x + 20.6)),
            "line t%d %s 9.6 1 0.01" % (i, num(x)),
            "perpendicular l%d_square base l%d" % (i, i),
            "distance x%d O l%d %s" % (i, i, num(x)),
            "perpendicular r%d_square base r%d" % (i, i),
            "distance w%d l%d r%d 20" % (i, i, i),
            "parallel t%d_level base t%d" % (i, i),
            "distance h%d base t%d 10" % (i, i),
        ]
    return out


def star(n):
    turn = 180.0 / n
    out = ["# change: R0=60", "point O 0 0", "line base 0 0 1 0", "fix O base"]
    for i in range(n):
        a = (i + 0.5) * turn * math.pi / 180.0 + 0.1 * turn * math.pi / 180.0
        c, s = math.cos(a), math.sin(a)
        before = "base" if i == 0 else "L%d" % (i - 1)
        out += [
            "line L%d 0 0 %s %s" % (i, num12(c), num12(s)),
            "coincident L%d_at_O O L%d" % (i, i),
            "angle L%d_turn %s L%d %s" % (i, before, i, num12(0.5 * turn if i == 0 else turn)),
            "point P%d %s %s" % (i, num12(51 * c), num12(51 * s)),
            "coincident P%d_on_L%d P%d L%d" % (i, i, i, i),
            "distance R%d O P%d 50" % (i, i),
        ]
    return out


def ring(n):
    big = max(10.0, n * 1.0)
    turn = 360.0 / n
    r = 1.0
    out = ["# change: r0=1.5", "point O 0 0", "line base 0 0 1 0", "fix O base"]
    for i in range(n):
        a = 2 * math.pi * i / n + 0.2 * math.pi / n
        out += [
            "line L%d %s %s %s %s" % (i, num12(1.01 * big * math.cos(a)), num12(1.01 * big * math.sin(a)),
                                     num12(-math.sin(a)), num12(math.cos(a))),
            "distance R%d O L%d %s" % (i, i, num12(big)),
            "angle L0_turn base L0 90" if i == 0 else "angle L%d_turn L%d L%d %s" % (i, i - 1, i, num12(turn)),
        ]
    corner = big / math.cos(math.pi / n)
    for i in range(n):
        a = 2 * math.pi * i / n + math.pi / n
        c = corner - r / math.sin(math.pi / 2 - math.pi / n) * 1.05
        out += [
            "circle C%d %s %s %s" % (i, num12(c * math.cos(a)), num12(c * math.sin(a)), num12(r * 1.1)),
            "radius r%d C%d %s" % (i, i, num12(r)),
            "tangent C%d_a C%d L%d" % (i, i, i),
            "tangent C%d_b C%d L%d" % (i, i, (i + 1) % n),
        ]
    return out


def bolt_circle(n):
    big = max(40.0, n * 1.0)
    turn = 360.0 / n
    out = ["# change: pitch_r=%s" % num12(1.25 * big), "point O 0 0", "line base 0 0 1 0", "fix O base",
           "circle pitch 0 0 %s" % num12(0.95 * big), "concentric pitch_at pitch O",
           "radius pitch_r pitch %s" % num12(big)]
    for i in range(n):
        a = (i + 0.5) * turn * math.pi / 180.0 + 0.1 * turn * math.pi / 180.0
        c, s = math.cos(a), math.sin(a)
        before = "base" if i == 0 else "R%d" % (i - 1)
        out += [
            "line R%d 0 0 %s %s" % (i, num12(c), num12(s)),
            "coincident R%d_at_O O R%d" % (i, i),
            "angle R%d_turn %s R%d %s" % (i, before, i, num12(0.5 * turn if i == 0 else turn)),
            "point Q%d %s %s" % (i, num12(1.02 * big * c), num12(1.02 * big * s)),
            "coincident Q%d_on_R Q%d R%d" % (i, i, i),
            "coincident Q%d_on_pitch Q%d pitch" % (i, i),
        ]
    return out


def rings(n, chain=False):
    out = ["# change: r1=1.5", "point O 0 0", "fix O"]
    for i in range(1, n + 1):
        centre = "C%d" % (i - 1) if chain and i > 1 else "O"
        out += [
            "circle C%d 0.1 -0.1 %s" % (i, num(i + 0.3)),
            "concentric c%d C%d %s" % (i, i, centre),
            "radius r%d C%d %d" % (i, i, i),
        ]
    return out


def ring_chain(n):
    return rings(n, chain=True)


def fixed_points(n):
    side = max(1, int(math.sqrt(n)))
    out = ["# change: dx=7"]
    for i in range(n):
        out.append("point P%d %s %s" % (i, num(10.0 * (i % side)), num(10.0 * (i // side))))
    out += [
        "fix " + " ".join("P%d" % i for i in range(n)),
        "point Q 4 0.5",
        "distance dx P0 Q 5 dir 1 0",
        "distance dy P0 Q 0 dir 0 1",
    ]
    return out


def main(argv):
    kinds = {"rectangles": rectangles, "strip": strip, "point_strip": point_strip, "shared_base": shared_base, "star": star,
             "ring": ring, "bolt_circle": bolt_circle, "rings": rings, "ring_chain": ring_chain,
             "fixed_points": fixed_points}
    if len(argv) != 3 or argv[1] not in kinds or not argv[2].isdigit() or int(argv[2]) < 1:
        sys.stderr.write("usage: generate_sketch.py " + "|".join(kinds) + " N\n")
        return 2
    sys.stdout.write("\n".join(kinds[argv[1]](int(argv[2]))) + "\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
