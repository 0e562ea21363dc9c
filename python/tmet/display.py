"""How a Result shows itself: HTML tables for a notebook (warnings and what
was not calculated highlighted), the figure of `tmet run --plot` as SVG, and
the same content drawn with matplotlib.

The SVG is drawn by the tmet program: it evaluates the test again (the same
code, the same numbers) and draws it with the figure library, so that a
notebook shows exactly the figure of `tmet run --plot`, without the Python
package carrying the figure library's Qt. The program is TMET_PROGRAM, else
`tmet` on the PATH, else the one built or installed beside the package."""

import html as _html
import json as _json
import os as _os
import pathlib as _pathlib
import shutil as _shutil
import subprocess as _subprocess
import tempfile as _tempfile

from . import _tmet
from .errors import Error
from .frame import all_warnings

__all__ = ["result_html", "figure_svg", "plot_result", "tmet_program"]

_STYLE = ("<style>.tmet-result td,.tmet-result th{padding:2px 8px;text-align:left}"
          ".tmet-result .tmet-warn{background:#fff3b0}.tmet-result .tmet-fail{background:#ffd6d6}"
          ".tmet-result .tmet-none{color:#888}</style>")


def _cell(value):
    return "—" if value is None else _html.escape(f"{value:.15g}" if isinstance(value, float) else str(value))


def result_html(result):
    """The result's status, its warnings, its results and the standards
    evaluation's quantities as HTML tables."""
    e = _html.escape
    status_class = "" if result.ok else " class='tmet-fail'"
    parts = [_STYLE, "<div class='tmet-result'>",
             f"<p><b>{e(result.method)}</b> {e(result.job)} — <span{status_class}>status {result.status}: "
             f"{e(result.status_meaning)}</span>" + (f" — {e(result.message)}" if result.message else "") + "</p>"]
    for warning in all_warnings(result):
        parts.append(f"<p class='tmet-warn'>⚠ {e(warning)}</p>")
    parts.append("<table><tr><th>result</th><th>value</th><th>unit</th><th></th></tr>")
    for r in result.results.values():
        row_class = "" if r.computed else " class='tmet-none'"
        parts.append(f"<tr{row_class}><td>{e(r.symbol)}</td><td>{_cell(r.value if r.computed else None)}</td>"
                     f"<td>{e(r.unit)}</td><td>{e(r.why)}</td></tr>")
    parts.append("</table>")
    standard = result.standard
    if standard is not None:
        parts.append(f"<p>standard evaluation ({e(standard.kind)}): E = {_cell(standard.E)} GPa</p>")
        parts.append("<table><tr><th>quantity</th><th>value</th><th>± U (k = 2)</th><th>unit</th><th></th></tr>")
        for q in {**standard.quantities, **standard.further_quantities}.values():
            row_class = "" if q.value is not None else " class='tmet-none'"
            parts.append(f"<tr{row_class}><td>{e(q.symbol)}</td><td>{_cell(q.value)}</td>"
                         f"<td>{_cell(standard.uncertainty.get(q.symbol))}</td><td>{e(q.unit)}</td>"
                         f"<td>{e(q.why)}</td></tr>")
        parts.append("</table>")
    parts.append("</div>")
    return "".join(parts)


def tmet_program():
    """The tmet program's path, or None when none is found."""
    named = _os.environ.get("TMET_PROGRAM")
    if named:
        return named
    on_path = _shutil.which("tmet")
    if on_path:
        return on_path
    here = _pathlib.Path(__file__).resolve().parent
    for candidate in (here.parents[1] / "host" / "tmet",     # the build tree: build/python/tmet
                      here.parents[3] / "bin" / "tmet"):     # installed: PREFIX/lib/python3.X/site-packages/tmet
        if candidate.is_file() and _os.access(candidate, _os.X_OK):
            return str(candidate)
    return None


def _write_curve_job(result, folder):
    """The job of a curve evaluated from arrays, written in folder as a job
    file and its CSV curve (the shortest text of each value reads back to it)."""
    fields = dict(result.source["fields"])
    extension, load = result.curve()
    names = fields.get("channels") or ["负荷", "变形"]
    fields.pop("channels", None)
    fields["curve"] = "curve.csv"
    with open(folder / "curve.csv", "w", encoding="utf-8") as out:
        out.write(f"{names[0]},{names[1]}\n")
        out.writelines(f"{float(f)!r},{float(x)!r}\n" for f, x in zip(load, extension))
    job = folder / "job.json"
    job.write_text(_json.dumps(fields, ensure_ascii=False, default=lambda value: value.tolist()), encoding="utf-8")
    return job


def figure_svg(result, language="zh", missing_program_ok=False):
    """The SVG text of the result's figure, drawn by the tmet program from
    the test evaluated again; None when missing_program_ok and no program
    (or no source to evaluate again) is there."""
    program = tmet_program()
    source = result.source or {}
    if program is None or not source:
        if missing_program_ok:
            return None
        raise Error("no tmet program to draw the figure with (set TMET_PROGRAM)" if program is None
                    else "the result does not say how it was evaluated", "figure")
    with _tempfile.TemporaryDirectory(prefix="tmet-figure-") as folder:
        folder = _pathlib.Path(folder)
        job = source["job"] if "job" in source else str(_write_curve_job(result, folder))
        svg = folder / "figure.svg"
        settings_folder = _os.path.dirname(_tmet.settings_file())
        done = _subprocess.run([program, "run", job, "--plot", str(svg), "--lang", language,
                                "--search", source.get("search", "fast")], capture_output=True, text=True,
                               env={**_os.environ, "TMET_FOLDER": settings_folder})
        if done.returncode != 0 or not svg.exists():
            raise Error(f"tmet could not draw the figure: {done.stderr.strip()}", job)
        return svg.read_text(encoding="utf-8")


# The matplotlib figure.

_CJK_FONTS = ("WenQuanYi Zen Hei", "WenQuanYi Micro Hei", "Noto Sans CJK SC", "Noto Sans CJK JP", "SimHei",
              "Source Han Sans SC")


def cjk_font():
    """The name of an installed font with the Chinese glyphs, or None."""
    from matplotlib import font_manager
    installed = {font.name for font in font_manager.fontManager.ttflist}
    return next((name for name in _CJK_FONTS if name in installed), None)


_WORDS = {  # (Chinese, English)
    "x": ("变形 ΔL / mm", "Extension ΔL / mm"), "x_bend": ("挠度 f / mm", "Deflection f / mm"),
    "y": ("力 F / kN", "Force F / kN"), "curve": ("试验曲线", "test curve"),
    "elastic": ("弹性直线（方法）", "elastic line (method)"),
    "offset": ("规定延伸的平行线", "offset lines of the specified extensions"),
    "yield": ("屈服点", "yield point"), "upper": ("上屈服点", "upper yield"), "lower": ("下屈服点", "lower yield"),
    "end": ("屈服结束点", "end of yield"), "max": ("最大力", "maximum force"),
    "band": ("标准评定：拟合区间", "standard: fitted band"), "modulus": ("标准评定：弹性模量", "standard: modulus"),
    "rp": ("标准评定：Rp、Rt 作图", "standard: Rp and Rt constructions"),
    "detail": ("起始段放大", "start of the curve, enlarged"),
    "yield_range": ("标准评定：屈服阶段（Ae）", "standard: yield range (Ae)"),
}
_METHODS_EN = {"拉伸试验": "Tensile test", "压缩试验": "Compression test", "三点弯曲试验": "Three-point bend test",
               "四点弯曲试验": "Four-point bend test", "剪切试验": "Shear test", "低周疲劳试验": "Low-cycle fatigue test"}

# What each mark slot is for, with the results holding its value (stress first).
_SLOTS = {"压缩试验": [("yield", ("σsc", "Fsc"))]}
_TENSILE_SLOTS = [("yield", ("σs", "Fs")), ("upper", ("σsu", "Fsu")), ("lower", ("σsL", "FsL")), ("end", ("δs",))]


class _Say:
    """The figure's words in Chinese when a font has their glyphs, else in
    English; the notes at points are kept, to be written where they fit."""

    def __init__(self, font, legend=True):
        self.chinese = font is not None
        self.font = {"fontfamily": font} if font else {}
        self.legend = legend
        self.notes = []  # (text, (x, y), below, near the start)

    def __call__(self, key):
        return _WORDS[key][0 if self.chinese else 1]

    def label(self, text):
        """A line's legend entry (none on the enlarged start)."""
        return text if self.legend else "_nolegend_"

    def note(self, text, at, below=False, near=True):
        self.notes.append((text, at, below, near))

    def write_notes(self, ax, notes):
        """Each note beside its point, moved down a line while it would
        overlap one written before (the limits of ax are set by then)."""
        placed = []  # (x, y) in points on the page of each note written
        scale = 72.0 / ax.figure.dpi
        for text, at, below, _near in notes:
            px, py = ax.transData.transform(at) * scale
            dy = -12 if below else 6
            while any(abs(px - qx) < 80 and abs(py + dy - qy) < 9 for qx, qy in placed):
                dy -= 9
            placed.append((px, py + dy))
            ax.annotate(text, at, textcoords="offset points", xytext=(6, dy), fontsize="x-small", **self.font)


def _computed(result, symbols):
    return next((result[s] for s in symbols if s in result and result[s].computed), None)


def _label(value):
    return f"{value.symbol} = {value.value:g} {value.unit}"


def _limits(values, margin=0.04):
    low, high = min(0.0, float(values.min())), max(0.0, float(values.max()))
    span = (high - low) or 1.0
    return low - margin * span, high + margin * span


def plot_result(result, ax=None, language="auto"):
    """Result.plot: see there."""
    if ax is None:
        import matplotlib.pyplot as plt
        ax = plt.gca()
    font = cjk_font() if language in ("auto", "zh") else None
    say = _Say(font)
    xy = _draw(result, ax, say)
    bend = result.method in ("三点弯曲试验", "四点弯曲试验")
    ax.set_xlabel(say("x_bend" if bend else "x"), **say.font)
    ax.set_ylabel(say("y"), **say.font)
    method = result.method if say.chinese else _METHODS_EN.get(result.method, result.method)
    ax.set_title(f"{method}  {_pathlib.Path(result.job).name}: status {result.status}", **say.font)
    ax.grid(True, lw=0.3)
    legend = {"prop": {"family": font, "size": "small"}} if font else {"fontsize": "small"}
    if xy is None:
        say.write_notes(ax, say.notes)
        ax.legend(loc="lower right", **legend)
        return ax
    x, y = xy
    ax.set_xlim(*_limits(x))  # the axes hold the curve; the lines beyond it are clipped
    ax.set_ylim(*_limits(y))
    until = _detail_until(say.notes, x)
    far = [note for note in say.notes if until is None or note[1][0] > until]
    say.write_notes(ax, far)
    if until is not None:
        _draw_detail(result, ax, font, say, x, y, until)
        ax.legend(loc="lower right", bbox_to_anchor=(1.0, 0.5), **legend)
    else:
        ax.legend(loc="lower right", **legend)
    return ax


def _draw(result, ax, say):
    """The curve and every line and point; the curve (x mm, y kN) or None."""
    import numpy
    curve = result.curve()
    xy = None
    if curve is not None:
        xy = numpy.asarray(curve[0], dtype=float), numpy.asarray(curve[1], dtype=float) / 1000.0
        ax.plot(*xy, lw=1, color="tab:blue", label=say.label(say("curve")))
    _plot_method_lines(result, ax, say, xy)
    _plot_standard(result, ax, say, xy)
    return xy


def _detail_until(notes, x):
    """The extension up to which an inset shows the start of the curve: past
    the points near the start; None when they lie beyond its first fifth."""
    near = [at[0] for _text, at, _below, is_near in notes if is_near]
    reach = float(max(x)) if len(x) else 0.0
    if not near or reach <= 0 or max(near) > 0.2 * reach:
        return None
    return max(max(near) * 1.6, 0.02 * reach)


def _draw_detail(result, ax, font, say, x, y, until):
    """The start of the curve, enlarged, in the lower right, with the notes of its points."""
    detail = ax.inset_axes([0.5, 0.06, 0.47, 0.4])
    quiet = _Say(font, legend=False)
    _draw(result, detail, quiet)
    inside = y[(x >= 0) & (x <= until)]
    detail.set_xlim(0, until)
    detail.set_ylim(*_limits(inside if len(inside) else y))
    detail.tick_params(labelsize="x-small")
    detail.text(0.98, 0.04, say("detail"), transform=detail.transAxes, ha="right", fontsize="x-small", **say.font)
    say.write_notes(detail, [note for note in say.notes if note[1][0] <= until])
    ax.indicate_inset_zoom(detail, edgecolor="0.6")


def _plot_method_lines(result, ax, say, xy):
    """The method's elastic line, its points and its proof extension constructions."""
    line = result.elastic_line
    drawn = line.drawn
    if drawn:
        xs, ys = (line.x, line.y) if line.x_channel == 1 else (line.y, line.x)
        ys = [v / 1000.0 for v in ys]
        ax.plot(xs, ys, "--", lw=1, color="tab:green", label=say.label(say("elastic")))
    if not xy:
        return
    x, y = xy
    slots = _SLOTS.get(result.method, _TENSILE_SLOTS)
    for (slot, symbols), (row, _channel) in zip(slots, result.points):
        if 0 < row < len(x):
            value = _computed(result, symbols)
            text = _label(value) if value else f"F = {y[row]:.3f} kN"
            ax.plot(x[row], y[row], "o", color="tab:red", ms=4)
            say.note(f"{say(slot)} {text}", (x[row], y[row]))
    peak = int(abs(y).argmax())
    if result.method in ("拉伸试验", "压缩试验"):
        value = _computed(result, ("Fb", "Fbc"))
        ax.plot(x[peak], y[peak], "s", color="tab:red", ms=4)
        say.note(f"{say('max')} {_label(value) if value else f'F = {y[peak]:.3f} kN'}", (x[peak], y[peak]), near=False)
    if drawn:
        _plot_offsets(result, ax, say, xs, ys, x, y, peak)


def _plot_offsets(result, ax, say, xs, ys, x, y, peak):
    """Lines parallel to the method's elastic line from each specified
    (proof) extension to where the curve reaches the method's value."""
    if xs[1] == xs[0]:
        return
    slope = (ys[1] - ys[0]) / (xs[1] - xs[0])  # kN/mm
    gauge = result.specimen.get("gauge")
    if not slope or not isinstance(gauge, (int, float)) or gauge <= 0:
        return
    foot = xs[0] - ys[0] / slope
    labelled = False
    for r in result.results.values():
        if not r.computed or not (r.symbol.startswith(("σp", "Fp"))) or len(r.symbol) < 3:
            continue
        stress = "σ" + r.symbol[1:]
        if r.symbol.startswith("F") and stress in result and result[stress].computed:
            continue  # the stress of the same extension has the construction
        try:
            offset = float(r.symbol[2:]) / 100 * gauge
        except ValueError:
            continue
        force = r.value * result.area / 1000.0 if r.symbol.startswith("σ") else r.value
        reached = [k for k in range(1, peak + 1) if abs(y[k]) >= abs(force) - 0.01 * abs(force) - 0.001]
        if not reached:
            continue
        meet = reached[0]
        ax.plot([foot + offset, foot + offset + y[meet] / slope], [0, y[meet]], "-.", lw=0.8, color="tab:olive",
                label=say.label(None if labelled else say("offset")))
        say.note(_label(r), (x[meet], y[meet]), below=True)
        labelled = True


def _plot_standard(result, ax, say, xy):
    """The standards evaluation: its force band, its modulus line from the
    corrected origin up to Fm, its Rp and Rt constructions, its yield points
    and yield range (ReH to the start of work hardening)."""
    standard = result.standard.to_dict() if result.standard is not None else None
    if not standard or standard.get("refused"):
        return
    force_sign, extension_sign = standard["signs"]["force"], standard["signs"]["extension"]
    modulus = standard["modulus"]
    band = modulus.get("band", {}).get("force_N")
    if band and not modulus.get("fixed"):
        percent = modulus["band"]["percent"]
        ax.axhspan(force_sign * band[0] / 1000.0, force_sign * band[1] / 1000.0, color="tab:orange", alpha=0.12,
                   label=say.label(f"{say('band')} {percent[0]:g}–{percent[1]:g} % Fm"))
    line = modulus.get("line")
    if line and line.get("slope_N_per_mm", 0) > 0 and standard.get("Fm_N"):
        foot, top = line["foot_mm"], line["foot_mm"] + standard["Fm_N"] / line["slope_N_per_mm"]
        ax.plot([extension_sign * foot, extension_sign * top], [0, force_sign * standard["Fm_N"] / 1000.0], ":",
                lw=1, color="tab:purple", label=say.label(f"{say('modulus')} E = {modulus['E']:.1f} GPa"))
    values = {q["symbol"]: q for q in standard["results"]}
    labelled = False
    for construction in standard.get("constructions", []):
        quantity = values.get(construction["symbol"])
        if quantity is None or quantity.get("value") is None:
            continue
        point = construction["point"]
        px, py = extension_sign * point["x_mm"], force_sign * point["F_N"] / 1000.0
        ax.plot([extension_sign * construction["foot_mm"], px], [0, py], "-", lw=0.8, color="tab:purple",
                label=say.label(None if labelled else say("rp")))
        ax.plot(px, py, "D", color="tab:purple", ms=4)
        say.note(_quantity_label(quantity), (px, py), below=True)
        labelled = True
    if xy is not None:
        _plot_standard_yield(standard, values, ax, say, *xy)


def _quantity_label(quantity):
    return f"{quantity['symbol']} = {quantity['value']:.15g} {quantity['unit']}"


def _plot_standard_yield(standard, values, ax, say, x, y):
    for symbol in ("ReH", "ReL"):
        quantity = values.get(symbol)
        if quantity is None or quantity.get("value") is None or not 0 <= quantity.get("row", -1) < len(x):
            continue
        row = quantity["row"]
        ax.plot(x[row], y[row], "v", color="tab:purple", ms=4)
        say.note(_quantity_label(quantity), (x[row], y[row]), below=True)
    found = standard.get("yield") or {}
    upper, hardening = found.get("upper_row", -1), found.get("hardening_row", -1)
    if 0 <= upper < hardening < len(x):
        ax.axvspan(x[upper], x[hardening], color="tab:purple", alpha=0.08, label=say.label(say("yield_range")))
