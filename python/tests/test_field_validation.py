"""Field validation through the command, on the README's field log: the
summary's daylight figures recomputed from the replayed rows, and the HTML
report opened in a real browser (headless Chromium)."""
import csv
import hashlib
import html
import html.parser
import json
import math
import os
import re
import shutil
import struct
import subprocess
import zlib

import pytest

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


@pytest.fixture(scope="module")
def field_log(command, tmp_path_factory):
    path = str(tmp_path_factory.mktemp("field") / "field-log.csv")
    subprocess.run([os.path.join(SOURCE, "examples", "field-log", "make-field-log"),
                    "--zenqauv", command, "--output", path], check=True)
    return path


def replay_with_summary(command, log, workdir, *extra):
    rows, summary = os.path.join(workdir, "rows.csv"), os.path.join(workdir, "summary.json")
    subprocess.run([command, "replay", log, "--reference", "radiometer", *extra,
                    "--output", rows, "--summary", summary], check=True, capture_output=True)
    with open(rows, newline="") as f:
        replayed = list(csv.DictReader(f))
    with open(summary) as f:
        return replayed, json.load(f)


def stats(diffs):
    n = len(diffs)
    return n, sum(diffs) / n, math.sqrt(sum(d * d for d in diffs) / n)


def test_daylight_figures_of_the_field_log(command, field_log, tmp_path):
    rows, s = replay_with_summary(command, field_log, str(tmp_path), "--min-reference", "0.5")
    scored = [r for r in rows if r["uvIndexDifference"] != ""]
    d = [float(r["uvIndexDifference"]) for r in scored]
    up = [float(r["uvIndexDifference"]) for r in scored if float(r["sunElevation"]) > 0]
    bright = [float(r["uvIndexDifference"]) for r in scored if float(r["referenceUvIndex"]) >= 0.5]
    o = s["overall"]
    for got, key in ((stats(d), o), (stats(up), o["sunUp"]), (stats(bright), o["referenceAtLeast"])):
        assert got[0] == key["scored"]
        assert got[1] == pytest.approx(key["bias"], abs=1e-12)
        assert got[2] == pytest.approx(key["rmse"], abs=1e-12)
    # The figures an engineer reads off this log, to the digits quoted.
    assert (len(d), len(d) - len(up)) == (1995, 703)
    assert (round(o["bias"], 3), round(o["rmse"], 3)) == (-0.453, 0.762)
    assert (round(o["sunUp"]["bias"], 3), round(o["sunUp"]["rmse"], 3)) == (-0.696, 0.946)
    assert (round(o["referenceAtLeast"]["bias"], 3), round(o["referenceAtLeast"]["rmse"], 3)) == (-0.917, 1.093)
    # Bias by elevation and temperature, each bin recomputed here.
    for key, column, width, start in (("bySunElevation", "sunElevation", 10, "fromDeg"),
                                      ("bySensorTemperature", "temperature", 5, "fromC")):
        bins = {}
        for r in scored:
            bins.setdefault(math.floor(float(r[column]) / width), []).append(float(r["uvIndexDifference"]))
        assert [b[start] for b in o[key]] == [k * width for k in sorted(bins)]
        for b in o[key]:
            n, bias, rmse = stats(bins[int(b[start] // width)])
            assert (b["n"], b["bias"], b["rmse"]) == (n, pytest.approx(bias, abs=1e-12), pytest.approx(rmse, abs=1e-12))
    by_elevation = {b["fromDeg"]: b for b in o["bySunElevation"]}
    assert round(by_elevation[0]["bias"], 2) == -0.01
    assert round(by_elevation[60]["bias"], 2) == -1.36
    assert round({b["fromC"]: b for b in o["bySensorTemperature"]}[30]["bias"], 2) == -1.03


class Cells(html.parser.HTMLParser):
    """The text of every element carrying data-json, and every URL-bearing
    attribute. In a table whose column heads carry data-json with "*", each
    cell of a row with data-i="I" is the figure at that path with "*" = I."""

    def __init__(self):
        super().__init__()
        self.cells, self.urls, self._open = {}, [], None
        self._heads, self._row, self._column, self._in_head = [], None, -1, False

    def handle_starttag(self, tag, attrs):
        a = dict(attrs)
        for name in ("src", "href", "xlink:href", "action", "poster"):
            if name in a:
                self.urls.append(a[name])
        if tag == "thead":
            self._in_head, self._heads = True, []
        elif tag == "tr":
            self._row, self._column = a.get("data-i"), -1
        elif tag in ("td", "th"):
            self._column += 1
            if self._in_head:
                self._heads.append(a.get("data-json"))
            elif self._row is not None and self._column < len(self._heads) and self._heads[self._column]:
                self._open = self._heads[self._column].replace("*", self._row)
                self.cells[self._open] = ""
                return
        if "data-json" in a and not self._in_head:
            self._open = a["data-json"]
            self.cells[self._open] = ""

    def handle_endtag(self, tag):
        if tag == "thead":
            self._in_head = False
        if tag in ("td", "th", "span"):
            self._open = None

    def handle_data(self, data):
        if self._open is not None:
            self.cells[self._open] += data


def lookup(j, path):
    for part in path.split("."):
        j = j[int(part)] if isinstance(j, list) else j[part]
    return j


def png_is_not_blank(path):
    """Decodes an 8-bit RGB(A) PNG and counts the pixels unlike the first."""
    with open(path, "rb") as f:
        data = f.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert depth == 8 and colour in (2, 6)
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, stride = zlib.decompress(idat), width * channels
    previous, rows = bytearray(stride), []
    for y in range(height):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b, c = previous[i], previous[i - channels] if i >= channels else 0
            p = a + b - c
            pred = (0, a, b, (a + b) // 2,
                    a if abs(p - a) <= abs(p - b) and abs(p - a) <= abs(p - c) else b if abs(p - b) <= abs(p - c) else c)[f]
            line[i] = (line[i] + pred) & 0xFF
        rows.append(bytes(line))
        previous = line
    first = rows[0][:channels]
    return sum(1 for r in rows[::4] for x in range(0, stride, 4 * channels) if r[x:x + channels] != first)


CHROMIUM_FLAGS = ["--headless", "--disable-gpu", "--no-first-run", "--disable-background-networking",
                  "--disable-component-update", "--disable-sync", "--enable-logging=stderr", "--v=0"]


def chromium(tmp_path):
    browser = shutil.which("chromium")
    if browser is None:
        pytest.skip("chromium is not installed (scripts/install-deps test installs it)")
    flags = CHROMIUM_FLAGS + ["--user-data-dir=" + str(tmp_path / "profile")]
    if os.geteuid() == 0:
        flags.append("--no-sandbox")
    return [browser, *flags]


@pytest.fixture(scope="module")
def decision(command, field_log, tmp_path_factory):
    """A fitted candidate, a current tuning file and the fit's report, with
    the summary each tuning gives on its own (`replay --summary`)."""
    d = tmp_path_factory.mktemp("decision")
    files = {k: str(d / n) for k, n in (("candidate", "fitted.tuning"), ("current", "current.tuning"),
                                        ("fit", "fit.json"))}
    subprocess.run([command, "calibrate", field_log, "--reference", "radiometer", "--fit", "uvindex,threshold,slope,max",
                    "--starts", "2", "--output", files["candidate"], "--report", files["fit"]],
                   check=True, capture_output=True)
    with open(files["current"], "w") as f:
        f.write("znquv_slope=0.8\n")
    summaries = {}
    for k in ("candidate", "current"):
        work = d / k
        work.mkdir()
        summaries[k] = replay_with_summary(command, field_log, str(work), "--min-reference", "0.5",
                                           "--tuning", files[k])[1]
    with open(files["fit"]) as f:
        fit = json.load(f)
    return files, summaries, fit


def decision_page(command, field_log, decision, page, accept):
    files = decision[0]
    return subprocess.run([command, "report", field_log, "--reference", "radiometer", "--min-reference", "0.5",
                           "--tuning", files["candidate"], "--against", files["current"], "--fit", files["fit"],
                           "--accept", accept, "-o", page], capture_output=True, text=True)


def test_html_report_in_headless_chromium(command, field_log, decision, tmp_path):
    files, summaries, fit = decision
    page = str(tmp_path / "report.html")
    done = decision_page(command, field_log, decision, page, "rmse<=0.06,rmse<=current,run.sunup.within1>=0.95")
    assert done.returncode == 0, done.stderr
    text = open(page, encoding="utf-8").read()
    # Nothing outside the file: no URL, style sheet, import or font.
    assert not re.search(r"https?:|//[a-z]|<link|@import|url\(|<img|<iframe|fetch\(|XMLHttpRequest", text, re.I)
    # A copy that reports where the verdict and the overall table lie, once laid out.
    probe = str(tmp_path / "probe.html")
    with open(probe, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", "<script>var r=function(i){return document.getElementById(i)"
                             ".getBoundingClientRect();};document.body.setAttribute('data-layout',"
                             "JSON.stringify({decision:r('decision').top,overall:r('overall').bottom}));"
                             # a click on the candidate's RMSE head sorts the runs by it, a second the other way
                             "var t=document.getElementById('runtable'),h=t.tHead.rows[0].cells[2],o=[];"
                             "function names(){return Array.prototype.map.call(t.tBodies[0].rows,"
                             "function(x){return x.cells[0].title;});}"
                             "h.click();o.push(names());h.click();o.push(names());"
                             "document.body.setAttribute('data-sorted',JSON.stringify(o));</script></body>"))
    browser = chromium(tmp_path)
    dom = subprocess.run([*browser, "--window-size=1100,1000", "--dump-dom", "file://" + probe],
                         capture_output=True, text=True, timeout=120)
    assert dom.returncode == 0, dom.stderr
    assert "Uncaught" not in dom.stderr and "CONSOLE" not in dom.stderr, dom.stderr
    assert not re.search(r"net::|ERR_", dom.stderr), dom.stderr
    layout = json.loads(html.unescape(re.search(r'data-layout="([^"]*)"', dom.stdout).group(1)))
    assert 0 < layout["decision"] < 200 and layout["overall"] < 1000, layout  # both in the first screen
    assert re.search(r'id="decision">PASS<', dom.stdout)
    by_rmse = [r["run"] for r in sorted(summaries["candidate"]["runs"], key=lambda r: r["rmse"])]
    sorted_runs = json.loads(html.unescape(re.search(r'data-sorted="([^"]*)"', dom.stdout).group(1)))
    assert sorted_runs == [by_rmse, by_rmse[::-1]]
    cells = Cells()
    cells.feed(dom.stdout)
    assert not cells.urls
    sources = {"against": summaries["current"], "fit": fit}
    kinds = {"": 0, "against": 0, "fit": 0, "runs": 0}
    for path, shown in cells.cells.items():
        head, _, rest = path.partition(".")
        value = lookup(sources[head], rest) if head in sources else lookup(summaries["candidate"], path)
        kinds[head if head in sources else ""] += 1
        kinds["runs"] += ".runs." in "." + path
        if value is None:
            assert shown == "\u2013", path
        elif isinstance(value, int):
            assert shown == str(value), path
        else:
            assert shown == f"{value:.4f}", path
    # Both tunings, every run of each, and the fit's values with their intervals.
    assert kinds[""] > 100 and kinds["against"] > 100 and kinds["runs"] >= 2 * 7 * 6, kinds
    assert cells.cells["overall.rmse"] != cells.cells["against.overall.rmse"]
    for i, v in enumerate(fit["values"]):
        if v["interval95"] is not None:
            assert cells.cells[f"fit.values.{i}.interval95.0"] == f"{v['interval95'][0]:.4f}"
            assert cells.cells[f"fit.values.{i}.interval95.1"] == f"{v['interval95'][1]:.4f}"
        else:
            assert f"fit.values.{i}.interval95.0" not in cells.cells
    assert any(not v["determined"] for v in fit["values"]) and "(kept as it was)" in dom.stdout
    # Every file read, with its digest.
    for path in (field_log, files["candidate"], files["current"], files["fit"]):
        with open(path, "rb") as f:
            digest = hashlib.sha256(f.read()).hexdigest()
        assert f"<code>{html.escape(path)}</code></td><td>{os.path.getsize(path)}</td><td class=\"l\"><code>{digest}" in text
    # Each difference panel on its own scale: the candidate's differences
    # (a few tenths) spread over much of its 130 px, not a flat line.
    spans = []
    for points in re.findall(r'<polyline class="diff" [^>]*points="([^"]*)"', text):
        ys = [float(p.split(",")[1]) for p in points.split()]
        spans.append(max(ys) - min(ys))
    assert spans and min(spans) > 40, spans
    shot = str(tmp_path / "shot.png")
    done = subprocess.run([*browser, "--window-size=1100,1400", "--screenshot=" + shot, "file://" + page],
                          capture_output=True, text=True, timeout=120)
    assert done.returncode == 0 and os.path.exists(shot), done.stderr
    assert png_is_not_blank(shot) > 1000


def test_a_long_run_name_keeps_the_page_within_the_window(command, field_log, tmp_path):
    # A 300-character run name, with markup in it: shortened where it is
    # shown, whole in the tooltip, and nothing of the page wider than the window.
    name = "<b>" + "x" * 300
    log = tmp_path / "long.csv"
    with open(field_log) as f, open(log, "w") as out:
        out.write(f.readline())
        for line in f:
            out.write(line.replace("day1,", f'"{name}",', 1) if line.startswith("day1,") else line)
    page = str(tmp_path / "long.html")
    subprocess.run([command, "report", str(log), "--reference", "radiometer", "--accept", "run.rmse<=0.1",
                    "--show-run", name, "-o", page], capture_output=True, check=False)
    probe = page + ".probe.html"
    with open(page, encoding="utf-8") as f, open(probe, "w", encoding="utf-8") as out:
        out.write(f.read().replace("</body>", "<script>var d=document.documentElement;document.body.setAttribute("
                                   "'data-width',JSON.stringify([d.scrollWidth,d.clientWidth]));</script></body>"))
    dom = subprocess.run([*chromium(tmp_path), "--window-size=1100,1000", "--dump-dom", "file://" + probe],
                         capture_output=True, text=True, timeout=120)
    assert dom.returncode == 0, dom.stderr
    scroll, client = json.loads(re.search(r'data-width="([^"]*)"', dom.stdout).group(1))
    assert scroll <= client, (scroll, client)
    assert "<b>xxx" not in dom.stdout and f'title="{html.escape(name)}"' in dom.stdout
    assert "(asked for)" in dom.stdout


def test_failing_criteria_name_their_runs_and_exit_1(command, field_log, decision, tmp_path):
    # Each run's RMSE from the candidate's own summary decides which fail.
    _, summaries, _ = decision
    rmse = sorted(r["rmse"] for r in summaries["candidate"]["runs"])
    bound = (rmse[2] + rmse[3]) / 2
    page = str(tmp_path / "fail.html")
    done = decision_page(command, field_log, decision, page, f"run.rmse<={bound!r},within1>=0.5")
    assert done.returncode == 1, done.stderr
    verdict = json.loads(re.search(r'id="summary">(.*?)</script>', open(page).read()).group(1))["verdict"]
    assert verdict["pass"] is False
    failing = [r["run"] for r in summaries["candidate"]["runs"] if r["rmse"] > bound]
    assert verdict["criteria"][0]["failingRuns"] == failing and len(failing) == 4
    assert verdict["criteria"][0]["figure"] == max(rmse) and verdict["criteria"][1]["holds"] is True
    assert "FAIL" in done.stderr


def test_python_summary_and_calibrate_match_the_command(command, field_log, tmp_path):
    zenqauv = pytest.importorskip("zenqauv")
    pd = pytest.importorskip("pandas")
    _, from_command = replay_with_summary(command, field_log, str(tmp_path), "--min-reference", "0.5")
    from_command.pop("provenance")
    log = pd.read_csv(field_log, float_precision="round_trip")
    out = zenqauv.replay(log, reference="radiometer")
    ours = zenqauv.summary(out, "radiometer", min_reference=0.5, as_json=True)

    def lines_to_labels(metrics):  # the file's line L is row label L - 2 of the frame
        for part in [metrics] + [metrics[k] for k in ("sunUp", "referenceAtLeast")]:
            part["largestDifferenceLine"] -= 2
    lines_to_labels(from_command["overall"])
    for one in from_command["runs"]:
        lines_to_labels(one)
    assert json.loads(json.dumps(ours, default=int)) == from_command
    report = str(tmp_path / "fit.json")
    subprocess.run([command, "calibrate", field_log, "--reference", "radiometer", "--fit", "uvindex,slope,max",
                    "--starts", "3", "--seed", "2", "--output", "/dev/null", "--report", report],
                   check=True, capture_output=True)
    with open(report) as f:
        want = json.load(f)
    fit = zenqauv.calibrate(log, "radiometer", fit="uvindex,slope,max", starts=3, seed=2)
    got = json.loads(json.dumps({k: fit[k] for k in ("values", "correlation", "intervals", "bestRmse", "starts",
                                                     "holdout")}))
    assert got == {k: want[k] for k in got}
    undetermined = [v["name"] for v in fit["values"] if not v["determined"]]
    assert undetermined == ["max"]
    assert "znquv_max" not in fit["tuning_text"]
    assert "# fitted: uvindex, slope\n" in fit["tuning_text"]
    assert "# kept as they were: max (undetermined)" in fit["tuning_text"]
    with pytest.raises(ValueError):
        zenqauv.calibrate(log, "radiometer", starts=0)


def fit_and_replay(command, log, workdir, name, *options):
    """The fit's report, its stderr, and the summary of replaying the file it wrote."""
    tuning, report = os.path.join(workdir, name + ".tuning"), os.path.join(workdir, name + ".json")
    done = subprocess.run([command, "calibrate", log, "--reference", "radiometer", *options,
                           "--output", tuning, "--report", report], check=True, capture_output=True, text=True)
    _, summary = replay_with_summary(command, log, workdir, "--tuning", tuning)
    with open(report) as f:
        return json.load(f), done.stderr, summary


def test_asking_for_more_never_writes_a_worse_file(command, field_log, tmp_path):
    seven = "uvindex,threshold,slope,max,expfactor,expHR,expGesture"
    fits = {"four": fit_and_replay(command, field_log, str(tmp_path), "four"),
            "seven": fit_and_replay(command, field_log, str(tmp_path), "seven", "--fit", seven, "--starts", "20")}
    for name, (report, err, replayed) in fits.items():
        # What it prints and reports after is a replay of the file it wrote.
        assert report["after"]["rmse"] == replayed["overall"]["rmse"], name
        printed = float(re.search(r"after +RMSE ([0-9.]+)", err).group(1))
        assert printed == round(replayed["overall"]["rmse"], 4), name
        # The hold-out refits exactly the values written.
        written = [v["name"] for v in report["values"] if v["written"]]
        assert written == [v["name"] for v in report["values"] if v["determined"]], name
        assert report["holdout"]["scored"] == replayed["overall"]["scored"], name
        slope = next(v for v in report["values"] if v["name"] == "slope")
        assert slope["determined"] and slope["written"], (name, slope)
        assert slope["interval95"][0] <= 0.9 <= slope["interval95"][1], (name, slope)
    assert fits["seven"][2]["overall"]["rmse"] <= fits["four"][2]["overall"]["rmse"]
    # Each run scored with the written values fitted on the other runs: about
    # the RMSE of the fit on all of them, as the noise is the same everywhere.
    for name, (report, _, replayed) in fits.items():
        assert report["holdout"]["rmse"] < 1.05 * replayed["overall"]["rmse"], name


def test_python_report_is_the_commands_page(command, field_log, decision, tmp_path):
    # The same rows, tunings, criteria and fit: every figure of the tables
    # equal, the same verdict and the same charts; only the provenance
    # differs (a frame, not a file: rows are numbered from 0, not by line).
    zenqauv = pytest.importorskip("zenqauv")
    pd = pytest.importorskip("pandas")
    files, _, fit = decision
    accept = "rmse<=0.06,run.rmse<=0.052,sunup.within1>=current"
    page = tmp_path / "command.html"
    done = decision_page(command, field_log, decision, str(page), accept)
    assert done.returncode == 1, done.stderr  # some runs above 0.052
    mine = tmp_path / "python.html"
    log = pd.read_csv(field_log, float_precision="round_trip")
    candidate = {}
    for line in open(files["candidate"]):
        if "=" in line and not line.startswith("#"):
            name, value = line.strip().split("=")
            candidate[name] = float(value)
    verdict = zenqauv.report(log, "radiometer", mine, tunings=candidate, min_reference=0.5,
                             against=files["current"], accept=accept, fit=files["fit"])
    cells = {}
    for path in (page, mine):
        parser = Cells()
        parser.feed(path.read_text())
        cells[path] = {k: v for k, v in parser.cells.items()
                       if not k.startswith("provenance") and not k.endswith("largestDifferenceLine")}
    assert len(cells[page]) > 200 and cells[page] == cells[mine]
    run_rows = [re.search(r'id="runrows">(.*?)</script>', p.read_text()).group(1) for p in (page, mine)]
    assert len(json.loads(run_rows[0])) == 7 and run_rows[0] == run_rows[1]
    svg = [re.findall(r"<svg.*?</svg>", p.read_text(), re.S) for p in (page, mine)]
    assert svg[0] and svg[0] == svg[1]
    embedded = json.loads(re.search(r'id="summary">(.*?)</script>', page.read_text()).group(1))
    assert verdict == embedded["verdict"] and verdict["pass"] is False
    # The same with the values and the fit as Python holds them.
    again = zenqauv.report(log, "radiometer", tmp_path / "again.html", tunings=candidate, min_reference=0.5,
                           against={"slope": 0.8}, accept=accept, fit=fit)
    assert again == verdict
    assert zenqauv.report(log, "radiometer", tmp_path / "plain.html") is None
    for bad in (dict(min_reference=99), dict(accept="rmse<<1"), dict(charts=-1), dict(fit={"no": "values"})):
        with pytest.raises(ValueError):
            zenqauv.report(log, "radiometer", tmp_path / "x.html", **bad)
    assert not (tmp_path / "x.html").exists()


def test_python_report_names_a_file_or_refuses(command, field_log, tmp_path):
    # "" and "-" name no file (nothing would be written and nothing said); a
    # bytes path is the file system's own name, a failure names it readably.
    zenqauv = pytest.importorskip("zenqauv")
    pd = pytest.importorskip("pandas")
    log = pd.read_csv(field_log, float_precision="round_trip").head(200)
    for path in ("", "-", b"", b"-"):
        with pytest.raises(ValueError, match="names no file"):
            zenqauv.report(log, "radiometer", path)
    zenqauv.report(log, "radiometer", os.fsencode(str(tmp_path / "bytes.html")))
    assert (tmp_path / "bytes.html").read_text().startswith("<!DOCTYPE html>")
    with pytest.raises(ValueError) as failed:
        zenqauv.report(log, "radiometer", os.fsencode(str(tmp_path / "no-such-dir" / "x.html")))
    assert "b'" not in str(failed.value) and "no-such-dir/x.html" in str(failed.value)
