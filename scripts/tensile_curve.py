"""The generated tensile curves of the method's snapshot (output-snapshot.py)
and of the benchmarks (bench/generate_jobs.py): one shape, seeded, the same
rows on every run. Standard library only."""
import math
import random


def tensile_rows(rows, peak, noise, upper_yield, seed):
    """Load (N) and extension (mm) of a tensile test, row after row: linear to
    70 % of the peak over 30 % of the rows, an optional upper yield point with
    a drop and a plateau, hardening to the peak at 75 %, necking to 70 %."""
    rng = random.Random(seed)
    yield_x, end_x = 0.25, 12.0
    yield_f = 0.7 * peak
    linear_rows = int(0.3 * rows)
    peak_row = int(0.75 * rows)
    plastic_rows = max(1, rows - 1 - linear_rows)
    peak_x = yield_x + (end_x - yield_x) * (peak_row - linear_rows) / plastic_rows
    for r in range(rows):
        if r <= linear_rows:
            x = yield_x * r / max(1, linear_rows)
            f = yield_f * r / max(1, linear_rows)
        else:
            x = yield_x + (end_x - yield_x) * (r - linear_rows) / plastic_rows
            if x <= peak_x:
                t = (x - yield_x) / (peak_x - yield_x)
                f = yield_f + (peak - yield_f) * (1 - (1 - t) * (1 - t))
                if upper_yield and t < 0.08:
                    f = yield_f * (0.93 + 0.02 * math.sin(t * 400)) if t > 0.005 else yield_f * 1.04
            else:
                t = (x - peak_x) / (end_x - peak_x)
                f = peak * (1 - 0.3 * t * t)
        yield f + noise * rng.gauss(0.0, 1.0), x


def tensile_curve(rows, peak, noise, upper_yield, seed):
    """The rows of tensile_rows as a list."""
    return list(tensile_rows(rows, peak, noise, upper_yield, seed))
