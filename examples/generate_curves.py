#!/usr/bin/env python3
"""Writes the example curves of the tmet jobs in this folder (CSV, loads in N,
deformations in mm). Deterministic, standard library only:

    python3 examples/generate_curves.py [OUTPUT_FOLDER]

The curves are made from chosen material parameters, so a reader knows what
the component should find on them:

  steel_yield.csv        round bar d = 10 mm, extensometer gauge 50 mm: modulus
                         205 GPa, upper yield 290 MPa, a Lüders plateau whose
                         lowest load after the first dip is 262 MPa, tensile
                         strength 430 MPa at 20 % extension, necking, fracture.
  alloy_continuous.csv   rectangular bar 12.5 x 3 mm, gauge 50 mm: modulus
                         69 GPa, proportional to 200 MPa, continuous yielding
                         (Rp0.2 about 268 MPa), tensile strength about 296 MPa.
  compression.csv        cylinder d = 10 mm, height 20 mm: modulus 100 GPa,
                         proportional to 250 MPa, hardening to fracture at 12 %.
  bend.csv               three-point bend, load against deflection.

In the elastic part the load is computed from the deformation as written, so
that part is a straight line to the last written digit.
"""
import math
import os
import sys


def fmt_x(x):
    return "%.7f" % x


def fmt_f(f):
    return "%.2f" % f


def write_csv(folder, name, header, rows, comment):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write("# %s\n" % comment)
        out.write(",".join(header) + "\n")
        for row in rows:
            out.write(",".join(row) + "\n")
    return path


def elastic_rows(slope, x_end, step):
    """Rows 0 .. x_end of an exactly straight line load = slope * x."""
    rows = []
    n = int(round(x_end / step))
    for i in range(n + 1):
        x = float(fmt_x(i * step))
        rows.append((x, slope * x))
    return rows


def steel_yield():
    area = 10.0 * math.pi * 10.0 / 4  # mm²
    gauge = 50.0
    k = 205000.0 * area / gauge  # N/mm of the elastic line
    f_upper = 290.0 * area
    f_lower = 262.0 * area
    f_max = 430.0 * area
    x_upper = f_upper / k
    rows = elastic_rows(k, x_upper, x_upper / 140)
    x = rows[-1][0]
    # The load drops from the upper yield point over 20 rows to the first dip.
    f_dip = f_lower - 0.004 * f_upper
    for i in range(1, 21):
        x += 0.0008
        share = (1 - math.cos(math.pi * i / 20)) / 2
        rows.append((x, f_upper + (f_dip - f_upper) * share))
    # Lüders plateau: waves of 30 rows a half; the second dip is the lowest
    # after the first one, then the waves settle.
    levels = [f_lower + 0.018 * f_upper, f_lower, f_lower + 0.016 * f_upper,
              f_lower + 0.004 * f_upper, f_lower + 0.012 * f_upper, f_lower + 0.007 * f_upper]
    f_now = f_dip
    for level in levels:
        for i in range(1, 31):
            x += 0.0065
            share = (1 - math.cos(math.pi * i / 30)) / 2
            rows.append((x, f_now + (level - f_now) * share))
        f_now = level
    # Strain hardening to the maximum force at 20 % extension.
    x_start, x_max = x, 0.20 * gauge
    n = int((x_max - x_start) / 0.02)
    for i in range(1, n + 1):
        t = i / n
        rows.append((x_start + (x_max - x_start) * t, f_now + (f_max - f_now) * (1 - (1 - t) ** 2.5)))
    # Necking to 26 % extension, then fracture.
    for i in range(1, 151):
        t = i / 150
        rows.append((x_max + 3.0 * t, f_max - 0.22 * f_max * t * t))
    x_end, f_end = rows[-1]
    for share in (0.6, 0.2, 0.05, 0.01):
        x_end += 0.01
        rows.append((x_end, f_end * share))
    # The crosshead travels ahead of the extensometer (machine compliance).
    table = []
    for x_row, f_row in rows:
        crosshead = x_row * 1.6 + f_row / 60000.0
        table.append((fmt_f(f_row), fmt_x(x_row), "%.4f" % crosshead))
    return table


def hardening_curve(modulus, proportional, bend_stress, hardening, uniform, neck_drop, fracture, step_fine,
                    step_coarse, fine_until):
    """Stress against strain: straight to the proportional limit, then a
    smooth bend (same slope at the joint) with linear hardening up to the
    uniform strain, then a quadratic fall by neck_drop to the fracture strain."""
    e_pl = proportional / modulus
    e0 = bend_stress / (modulus - hardening)
    u = uniform - e_pl

    def stress(e):
        if e <= e_pl:
            return modulus * e
        d = min(e - e_pl, u)
        s = proportional + bend_stress * (1 - math.exp(-d / e0)) + hardening * (d - d * d / (2 * u))
        if e > uniform:
            s_u = stress(uniform)
            s -= neck_drop * s_u * ((e - uniform) / (fracture - uniform)) ** 2
        return s

    points = []
    e = 0.0
    while e <= fracture + 1e-12:
        points.append((e, stress(e)))
        e += step_fine if e < fine_until else step_coarse
    return points


def alloy_continuous():
    area, gauge = 12.5 * 3.0, 50.0
    curve = hardening_curve(69000.0, 200.0, 70.0, 600.0, 0.085, 0.12, 0.13, 0.00004, 0.0004, 0.012)
    rows = []
    for e, s in curve:
        x = float(fmt_x(e * gauge))
        rows.append((fmt_f(s * area if e * 69000.0 > 200.0 else 69000.0 * (x / gauge) * area), fmt_x(x)))
    for share in (0.5, 0.1, 0.02):
        rows.append((fmt_f(float(rows[-1][0]) * share), fmt_x(float(rows[-1][1]) + 0.01)))
    return rows


def compression():
    area, height = 10.0 * math.pi * 10.0 / 4, 20.0
    curve = hardening_curve(100000.0, 250.0, 250.0, 1500.0, 0.12, 0.0, 0.12, 0.000025, 0.0004, 0.01)
    rows = []
    for e, s in curve:
        x = float(fmt_x(e * height))
        rows.append((fmt_f(s * area if e * 100000.0 > 250.0 else 100000.0 * (x / height) * area), fmt_x(x)))
    # The specimen cracks: the load falls away within a few rows.
    for share in (0.4, 0.08, 0.01):
        rows.append((fmt_f(float(rows[-1][0]) * share), fmt_x(float(rows[-1][1]) + 0.005)))
    return rows


def bend():
    # Load (kN scale of the shape) against mid-span deflection of a 10 x 10 mm
    # bar on a 100 mm span: proportional to 3 kN at 0.375 mm.
    curve = hardening_curve(1000.0, 3.0, 1.0, 1.7, 0.006, 0.3, 0.009, 0.00002, 0.00005, 0.004)
    rows = []
    for e, s in curve:
        deflection = float(fmt_x(e * 125.0))
        load = s * 1000.0 if e * 1000.0 > 3.0 else 1000.0 * 1000.0 * deflection / 125.0
        rows.append((fmt_f(load), fmt_x(deflection)))
    return rows


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    os.makedirs(folder, exist_ok=True)
    write_csv(folder, "steel_yield.csv", ["负荷", "变形", "位移"], steel_yield(),
              "steel with upper and lower yield: load N, extensometer mm, crosshead mm")
    write_csv(folder, "alloy_continuous.csv", ["负荷", "变形"], alloy_continuous(),
              "continuously yielding alloy: load N, extensometer mm")
    write_csv(folder, "compression.csv", ["负荷", "变形"], compression(),
              "compression of a cylinder: load N, shortening mm")
    write_csv(folder, "bend.csv", ["负荷", "挠度"], bend(),
              "three-point bend: load N, deflection mm")


if __name__ == "__main__":
    main()
