#!/usr/bin/python3
"""Writes the reference cases that `tmet validate` runs: curves whose values
are known in closed form, and the Al 6061-T6 records of tests/data/recorded
with their published values, each a job with its expected values in
references.json. The files are kept in the repository; run this again only
to change them:

    /usr/bin/python3 validation/make_references.py

Every expected value is computed here from the curve's construction (or
taken from the published metrics), never by tmet."""

import json
import math
import os

HERE = os.path.dirname(os.path.abspath(__file__))
RECORDED = os.path.join(os.path.dirname(HERE), "tests", "data", "recorded")
MPA_PER_KSI = 6.894757293168361
SETTINGS = {"load": "负荷", "deformation": "变形", "outputs": ["Fb", "σb", "E"], "specified": ["0.2"],
            "total": "不输出", "elastic": "slope", "yield": "auto"}


def write_curve(name, header, rows):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as out:
        out.write(",".join(header) + "\n")
        for row in rows:
            out.write(",".join("%.9g" % v for v in row) + "\n")


def write_job(name, job):
    with open(os.path.join(HERE, name), "w", encoding="utf-8", newline="\n") as out:
        json.dump(job, out, ensure_ascii=False, indent=2)
        out.write("\n")


def check(quantity, value, tolerance, relative=False):
    entry = {"quantity": quantity, "value": value, "tolerance": tolerance}
    if relative:
        entry["relative"] = True
    return entry


def segments_case():
    """Straight segments in stress (MPa) and strain of a 10 mm round bar,
    Le = L0 = 50 mm: 0 -> (200, 0.001) -> (400, 0.05) -> Fm (500, 0.15) ->
    (480, 0.17), then fracture; rows every 0.0001 of strain."""
    E = 200000.0
    corners = [(0.0, 0.0), (200.0, 0.001), (400.0, 0.05), (500.0, 0.15), (480.0, 0.17)]
    area, Le = math.pi * 25, 50.0
    points = [corners[0]]
    for (R0, e0), (R1, e1) in zip(corners, corners[1:]):
        steps = max(10, round((e1 - e0) / 0.0001))
        for k in range(1, steps + 1):
            points.append((R0 + (R1 - R0) * k / steps, e0 + (e1 - e0) * k / steps))
    points.append((50.0, 0.1701))
    write_curve("segments.csv", ["负荷", "变形"], [(R * area, e * Le) for R, e in points])
    write_job("segments.json", {"method": "拉伸试验", "curve": "segments.csv", "settings": SETTINGS,
                                "specimen": {"shape": "圆形", "a": 10, "gauge": 50, "l0": 50, "lu": 62},
                                "standard": {"final": {"du": 6.2}}})
    # Rp0.2: the offset line R = E (e - 0.002) meets the second segment
    # R = 200 + m (e - 0.001), m = 200 / 0.049.
    m = 200 / 0.049
    e = (200 - m * 0.001 + E * 0.002) / (E - m)
    Rp = E * (e - 0.002)
    area_Fm = 0.5 * 200 * 0.001 + (200 + 400) / 2 * 0.049 + (400 + 500) / 2 * 0.1  # MPa
    area_end = area_Fm + (500 + 480) / 2 * 0.02
    volume = area * Le
    # The budget of docs/standard-evaluation.md, worked by hand there.
    U_Rm = 2 * 500 * math.sqrt((0.01 / math.sqrt(3)) ** 2 + (2 * 0.01 / math.sqrt(3) / 10) ** 2)
    return {"case": "segments", "job": "segments.json",
            "about": "straight segments: E, Rp0.2 by the offset line's intersection, Rm, Ag, Agt, At, A, Z from "
                     "du = 6.2 mm, the work as the area of trapezoids, U(Rm) of the worked example",
            "expect": [check("E", 200, 1e-4, True), check("Rp0.2", Rp, 1e-4, True), check("Rm", 500, 1e-5, True),
                       check("Agt", 15, 1e-4, True), check("Ag", 14.75, 1e-4, True), check("At", 17, 1e-4, True),
                       check("A", 24, 1e-9), check("Z", 61.56, 1e-5),
                       check("Wm", area_Fm * volume / 1000, 1e-4, True), check("Wt", area_end * volume / 1000, 1e-4, True),
                       check("Wm/V", area_Fm, 1e-4, True), check("Wt/V", area_end, 1e-4, True),
                       check("U(Rm)", U_Rm, 1e-3)]}


def hollomon_case():
    """sigma = K eps_p^n (K = 800 MPa, n = 0.2), eps_p = ln(1 + e_p), e_p =
    e - R/E, reached along the elastic line R = E e and a hold of the force;
    recorded at a constant strain rate of 0.00025 1/s (time column)."""
    E, K, n, rate = 200000.0, 800.0, 0.2, 0.00025
    area, Le = math.pi * 25, 50.0

    def point(e_p):
        sigma = K * math.log1p(e_p) ** n
        e = (-(1 - e_p) + math.sqrt((1 - e_p) ** 2 + 4 * (e_p + sigma / E))) / 2
        return sigma / (1 + e), e

    R0 = point(0.002)[0]
    points = [(R0 * k / 40, R0 / E * k / 40) for k in range(41)]
    points += [point(0.002 + (0.18 - 0.002) * k / 800) for k in range(801)]
    points.append((points[-1][0] / 3, points[-1][1] + 1e-4))
    write_curve("hollomon.csv", ["时间", "负荷", "变形"], [(e / rate, R * area, e * Le) for R, e in points])
    write_job("hollomon.json", {"method": "拉伸试验", "curve": "hollomon.csv", "settings": SETTINGS,
                                "specimen": {"shape": "圆形", "a": 10, "gauge": 50},
                                "standard": {"modulus": {"E": 200, "through_origin": True}, "n_range": [10, "Ag"]}})
    return {"case": "hollomon", "job": "hollomon.json",
            "about": "a Hollomon curve (K = 800 MPa, n = 0.2) with a fixed modulus through the origin, recorded at "
                     "a constant strain rate of 0.00025 1/s: n, Ag and the rate of each range",
            "expect": [check("n", n, 1e-4, True), check("Ag", 18, 1e-4, True),
                       check("rate elastic", rate, 1e-4, True), check("rate yield", rate, 1e-4, True),
                       check("rate to Fm", rate, 1e-4, True)]}


def matcal_cases():
    """The Al 6061-T6 records (d = 6.35 mm, L0 = 25.4 mm), published yield
    (0.2 % offset with E = 10,000 ksi through the origin), ultimate stress and
    strain at ultimate."""
    with open(os.path.join(RECORDED, "matcal_6061T6_RD_CA_metrics.csv"), encoding="utf-8") as src:
        metrics = [[float(v) for v in line.split(",")] for line in src.read().splitlines()[1:] if line.strip()]
    area = math.pi * 6.35 * 6.35 / 4
    cases = []
    for k, (yield_ksi, _, ultimate_ksi, strain_at_ultimate) in enumerate(metrics, start=1):
        name = "matcal_6061T6_CA-RD-0%d" % k
        with open(os.path.join(RECORDED, name + ".csv"), encoding="utf-8") as src:
            lines = src.read().splitlines()[2:]
        rows = []
        for line in lines:
            fields = line.split(",")
            if len(fields) >= 2:
                rows.append((float(fields[0]) * MPA_PER_KSI * area, float(fields[1]) * 25.4))
        write_curve(name + ".csv", ["负荷", "变形"], rows)
        write_job(name + ".json", {"method": "拉伸试验", "curve": name + ".csv", "settings": SETTINGS,
                                   "specimen": {"shape": "圆形", "a": 6.35, "gauge": 25.4},
                                   "standard": {"modulus": {"E": 10000 * MPA_PER_KSI / 1000, "through_origin": True}}})
        cases.append({"case": name, "job": name + ".json",
                      "about": "Sandia MatCal Al 6061-T6, published values (ksi converted to MPa)",
                      "expect": [check("Rp0.2", yield_ksi * MPA_PER_KSI, 1e-4, True),
                                 check("Rm", ultimate_ksi * MPA_PER_KSI, 1e-5, True),
                                 check("Agt", strain_at_ultimate * 100, 1e-4, True)]})
    return cases


def main():
    cases = [segments_case(), hollomon_case()] + matcal_cases()
    write_job("references.json", {"cases": cases})


if __name__ == "__main__":
    main()
