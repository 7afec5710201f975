#!/usr/bin/env python3
"""The model readers beside their bare JSON parse, with TZ set and with TZ unset (a normal desktop, where the
zone comes from /etc/localtime). Prints each reader's CPU time, its floor's and their ratio, each the median
of several repetitions (wall-clock time of one short run is the machine's noise); without TZ a ratio above
1.5 is marked.

Usage: bench/model_ratios.py BENCH_DIR
"""
import json
import os
import subprocess
import sys

# (program, reader, its bare parse)
PAIRS = [
    ("bench_deposit_page", "BM_ParseDepositPage", "BM_BareDepositPageJsonParse"),
    ("bench_members", "BM_ParseMemberPage", "BM_BareMemberPageJson"),
    ("bench_loans", "BM_ParseLoanDetails", "BM_BareJsonParseLoanDetails"),
    ("bench_loans", "BM_ParseInstallmentPage", "BM_BareJsonParseInstallmentPage"),
    ("bench_model", "BM_ParseMyFunds", "BM_BareJsonParse"),
]
LIMIT_WITHOUT_TZ = 1.5
REPETITIONS = 7


def run(program, names, tz):
    env = dict(os.environ)
    if tz is None:
        env.pop("TZ", None)
    else:
        env["TZ"] = tz
    pattern = "^(" + "|".join(names) + ")$"
    out = subprocess.run([program, "--benchmark_format=json", "--benchmark_filter=" + pattern,
                          "--benchmark_min_time=0.2", "--benchmark_repetitions=%d" % REPETITIONS,
                          "--benchmark_report_aggregates_only=true"],
                         env=env, check=True, capture_output=True, text=True)
    return {b["run_name"]: b["cpu_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[b["time_unit"]]
            for b in json.loads(out.stdout)["benchmarks"] if b.get("aggregate_name") == "median"}


def main():
    bench_dir = sys.argv[1]
    above = 0
    for tz in ("Asia/Tehran", None):
        print("TZ=" + tz if tz else "TZ unset")
        for program in dict.fromkeys(p for p, _, _ in PAIRS):
            pairs = [(r, b) for p, r, b in PAIRS if p == program]
            times = run(os.path.join(bench_dir, program), [n for pair in pairs for n in pair], tz)
            for reader, bare in pairs:
                ratio = times[reader] / times[bare]
                mark = ""
                if tz is None and ratio > LIMIT_WITHOUT_TZ:
                    mark = "   above %.1f" % LIMIT_WITHOUT_TZ
                    above += 1
                print("  %-26s %8.3f ms   bare %8.3f ms   ratio %.2f%s (CPU, median of %d)"
                      % (reader, times[reader], times[bare], ratio, mark, REPETITIONS))
    return 1 if above else 0


if __name__ == "__main__":
    sys.exit(main())
