#!/usr/bin/env python3
"""Reads the JSON that z7_bench writes (--benchmark_out) and prints one table: each figure, its
anchor measured in the same run, the ratio and the goal, with whether the goal is met. Repeated
runs (--benchmark_repetitions) are read by their median. Usage: bench-summary.py BENCH.json"""
import json
import sys

UNIT_TO_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1000.0}


def load(path):
    with open(path, encoding="utf-8") as source:
        benchmarks = json.load(source)["benchmarks"]
    runs = {}
    for run in benchmarks:
        name = run.get("run_name", run["name"])
        if run.get("error_occurred"):
            runs.setdefault(name, {"error": run.get("error_message", "failed")})
        elif run.get("run_type") == "aggregate":
            if run.get("aggregate_name") == "median":
                runs[name] = run
        elif name not in runs or runs[name].get("run_type") != "aggregate":
            runs[name] = run
    return runs


def find(runs, prefix):
    for name, run in runs.items():
        if name == prefix or name.startswith(prefix + "/"):
            return run
    return None


def milliseconds(run, clock="real_time"):
    return run[clock] * UNIT_TO_MS[run["time_unit"]]


def rate(run):
    return run.get("items_per_second")


class Table:
    def __init__(self):
        self.rows = []

    def add(self, figure, value, anchor, ratio, goal, met):
        self.rows.append((figure, value, anchor, ratio, goal,
                          "-" if met is None else ("met" if met else "NOT MET")))

    def print(self):
        header = ("figure", "measured", "anchor (same run)", "ratio", "goal", "")
        widths = [max(len(str(row[i])) for row in self.rows + [header]) for i in range(6)]
        line = lambda row: "  ".join(str(cell).ljust(width) for cell, width in zip(row, widths))
        print()
        print(line(header).rstrip())
        print("  ".join("-" * width for width in widths))
        for row in self.rows:
            print(line(row).rstrip())


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: bench-summary.py BENCH.json")
    runs = load(sys.argv[1])
    table = Table()

    def missing(figure, goal, why="not in this run"):
        table.add(figure, why, "-", "-", goal, None)

    def against_rate(figure, ours_name, anchor_name, anchor_label, goal_ratio):
        ours, anchor = find(runs, ours_name), find(runs, anchor_name)
        goal = ">= %.2fx %s" % (goal_ratio, anchor_label)
        if not ours or "error" in ours or not rate(ours):
            return missing(figure, goal, (ours or {}).get("error", "not in this run"))
        value = "%.0f req/s" % rate(ours)
        if not anchor or "error" in anchor or not rate(anchor):
            return table.add(figure, value, (anchor or {}).get("error", "no anchor"), "-", goal,
                             None)
        ratio = rate(ours) / rate(anchor)
        table.add(figure, value, "%s %.0f req/s" % (anchor_label, rate(anchor)),
                  "%.2fx" % ratio, goal, ratio >= goal_ratio)

    against_rate("page data script over HTTP", "BM_WebServer_PageScript", "BM_Nginx_ScriptFile",
                 "nginx", 0.5)
    against_rate("static page over HTTP", "BM_WebServer_StaticPage", "BM_Nginx_StaticPage",
                 "nginx", 0.7)

    keys = find(runs, "BM_Startup_Keys")
    if keys and "error" not in keys:
        wall = milliseconds(keys)
        table.add("start-up, z7 keys '*0002#' (wall)", "%.1f ms" % wall, "-", "-", "<= 40 ms",
                  wall <= 40)
    else:
        missing("start-up, z7 keys '*0002#' (wall)", "<= 40 ms")
    for name, run in sorted(runs.items()):
        if not name.startswith("BM_Startup_") or "error" in run:
            continue
        subcommand = name[len("BM_Startup_"):].split("/")[0]
        per_image = run.get("rss_per_image")
        if per_image is None:
            continue
        table.add("peak resident memory, %s" % subcommand, "%.1f MiB" % run["peak_rss_MiB"],
                  "the SystemData image", "%.2fx" % per_image, "<= 1.15x the image",
                  per_image <= 1.15)

    files = find(runs, "BM_MakeDataSetFiles")
    xml13 = find(runs, "BM_XmllintNooutOfTheThirteenFiles")
    if files and "error" not in files:
        cpu = milliseconds(files, "cpu_time")
        anchor = "-"
        ratio = "-"
        if xml13 and "error" not in xml13:
            anchor = "xmllint --noout %.1f ms" % milliseconds(xml13)
            ratio = "%.2fx" % (cpu / milliseconds(xml13))
        table.add("the 13 data-set files (CPU)", "%.1f ms" % cpu, anchor, ratio, "<= 10 ms CPU",
                  cpu <= 10)
    else:
        missing("the 13 data-set files (CPU)", "<= 10 ms CPU")

    def against_time(figure, ours_name, anchor_name, anchor_label, goal_text, test,
                     clock="real_time"):
        ours, anchor = find(runs, ours_name), find(runs, anchor_name)
        if not ours or "error" in ours:
            return missing(figure, goal_text)
        if not anchor or "error" in anchor:
            return table.add(figure, "%.2f ms" % milliseconds(ours, clock), "no anchor", "-",
                             goal_text, None)
        ratio = milliseconds(ours, clock) / milliseconds(anchor)
        table.add(figure, "%.2f ms" % milliseconds(ours, clock),
                  "%s %.2f ms" % (anchor_label, milliseconds(anchor)), "%.2fx" % ratio, goal_text,
                  test(ratio))

    against_time(".z7d1 save", "BM_SaveDataSettingsFile", "BM_XmllintNooutOfTheSavedFile",
                 "xmllint --noout", "<= 1x xmllint", lambda ratio: ratio <= 1.0)
    against_time("10,000-entry CSV read", "BM_ReadPhoneBookCsv", "BM_PythonCsvRead",
                 "Python csv", "<= 0.1x Python (10x faster)", lambda ratio: ratio <= 0.1)
    against_time("10,000-entry CSV write", "BM_WritePhoneBookCsv", "BM_PythonCsvWrite",
                 "Python csv", "<= 0.1x Python (10x faster)", lambda ratio: ratio <= 0.1)
    # The save waits for its fsync (a phone book is never left half-written); Python's writer
    # does not, so the save's CPU time is set beside it too.
    against_time("10,000-entry CSV write (CPU)", "BM_WritePhoneBookCsv", "BM_PythonCsvWrite",
                 "Python csv", "<= 0.1x Python (10x faster)", lambda ratio: ratio <= 0.1,
                 clock="cpu_time")

    feed = find(runs, "BM_FeedKey")
    if feed and "error" not in feed and rate(feed):
        table.add("keys through FeedKey", "%.1f M keys/s" % (rate(feed) / 1e6), "-", "-",
                  ">= 50 M keys/s", rate(feed) >= 50e6)
    else:
        missing("keys through FeedKey", ">= 50 M keys/s")

    # Figures that were met before and are to be kept: the goal is the figure measured then.
    kept = [
        ("largest page script", "BM_MakePageDataLargestPage", 0.94),
        ("read of the main unit, --no-wait", "BM_ReadMainUnitNoWait", 590.0),
        ("write of the main unit, --no-wait", "BM_WriteMainUnitNoWait", 750.0),
        ("12 settings categories to PDF", "BM_SettingsAllCategoriesToPdf", 280.0),
    ]
    for figure, name, goal_ms in kept:
        run = find(runs, name)
        goal = "<= %g ms (kept)" % goal_ms
        if not run or "error" in run:
            missing(figure, goal)
            continue
        value = milliseconds(run)
        table.add(figure, "%.2f ms" % value, "-", "-", goal, value <= goal_ms)
    table.print()


if __name__ == "__main__":
    main()
