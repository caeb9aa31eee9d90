#!/usr/bin/env python3
"""Joins measured medians with bench/targets.tsv into one table (used by scripts/bench).

Inputs: Google Benchmark JSON files (the median aggregate of each benchmark is taken) and figure
files, whose lines read "name<TAB>median<TAB>unit" (what a harness that is not a Google Benchmark
program prints: frame cost, launch time, memory, idle CPU)."""
import json
import sys

UNIT_SCALE = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}


def load_targets(path):
    targets = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, bound, unit = line.rstrip("\n").split("\t")[:3]
            targets[name] = (bound, unit)
    return targets


def rows_from_benchmark(path):
    with open(path, encoding="utf-8") as f:
        try:
            doc = json.load(f)
        except json.JSONDecodeError:
            return []
    rows = []
    for b in doc.get("benchmarks", []):
        if b.get("aggregate_name") != "median":
            continue
        unit = b.get("time_unit", "ns")
        rows.append((b.get("run_name", b["name"]), float(b["real_time"]), unit))
    return rows


def rows_from_figures(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.rstrip("\n").split("\t")
            if len(parts) >= 3 and not line.startswith("#"):
                try:
                    rows.append((parts[0], float(parts[1]), parts[2]))
                except ValueError:
                    pass
    return rows


def verdict(value, unit, bound, target_unit):
    if unit != target_unit:
        if unit in UNIT_SCALE and target_unit in UNIT_SCALE:
            value = value * UNIT_SCALE[unit] / UNIT_SCALE[target_unit]
        else:
            return "?"
    if bound.startswith(">="):
        return "ok" if value >= float(bound[2:]) else "MISSED"
    return "ok" if value <= float(bound.lstrip("<=")) else "MISSED"


def main(argv):
    targets = load_targets(argv[1])
    rows = []
    for path in argv[2:]:
        rows += rows_from_figures(path) if path.endswith(".tsv") else rows_from_benchmark(path)
    width = max([len(r[0]) for r in rows] + [9])
    print(f"{'benchmark':<{width}}  {'median':>12}  {'target':>10}  result")
    for name, value, unit in rows:
        base = name.split("/")[0]
        target = targets.get(name) or targets.get(base)
        shown = f"{value:.3f} {unit}" if value < 100 else f"{value:.1f} {unit}"
        if target:
            bound, tunit = target
            print(f"{name:<{width}}  {shown:>12}  {bound + ' ' + tunit:>10}  {verdict(value, unit, bound, tunit)}")
        else:
            print(f"{name:<{width}}  {shown:>12}  {'-':>10}")


if __name__ == "__main__":
    main(sys.argv)
