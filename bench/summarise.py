#!/usr/bin/env python3
"""Turns vantor_bench's JSON output into the tables of docs/performance.md.

    build/bench/bin/vantor_bench --benchmark_repetitions=5 \
        --benchmark_format=json --benchmark_out=bench.json
    bench/summarise.py bench.json

With repetitions, the fastest of them is used: on a machine shared with other
work, interference only ever slows a run down, so the fastest repetition is
the one nearest the code's own cost. Every ratio compares figures of the same
run.
"""
import json
import math
import sys


def rates(results):
    """Each benchmark's fastest repetition."""
    found = {}
    for b in results["benchmarks"]:
        if b.get("run_type") == "aggregate" or "error_occurred" in b:
            continue
        name = b.get("run_name", b["name"]).removesuffix("/real_time")
        if name not in found or b["real_time"] < found[name]["real_time"]:
            found[name] = b
    return found


def milliseconds(benchmark):
    """A benchmark's wall-clock time per iteration."""
    scale = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}[benchmark["time_unit"]]
    return benchmark["real_time"] * scale


def geomean(values):
    return math.exp(sum(math.log(v) for v in values) / len(values))


def gbs(bench, name):
    return bench[name]["bytes_per_second"] / 1e9


def decoding(bench):
    pictures = sorted({n.split("/", 2)[2] for n in bench if n.startswith("decode/fast/")})
    if not pictures:
        return
    print("| picture | fast GB/s | plain GB/s | fast/plain | fast/zlib | fast/libdeflate |")
    print("|---|---|---|---|---|---|")
    typical = {"plain": [], "zlib": [], "libdeflate": []}
    for p in pictures:
        fast = gbs(bench, "decode/fast/" + p)
        ratios = {k: fast / gbs(bench, "decode/%s/%s" % (k, p)) for k in typical}
        if p.endswith("/typical"):
            for k in typical:
                typical[k].append(ratios[k])
        print("| %s | %.2f | %.2f | %.1f× | %.1f× | %.2f× |" % (
            p, fast, gbs(bench, "decode/plain/" + p), ratios["plain"], ratios["zlib"],
            ratios["libdeflate"]))
    print("| geometric mean, typical | | | %.1f× | %.1f× | %.2f× |" % tuple(
        geomean(typical[k]) for k in ("plain", "zlib", "libdeflate")))
    print()


def encoding(bench):
    pictures = sorted({n.split("/", 2)[2] for n in bench if n.startswith("encode/optimal/")})
    if not pictures:
        return
    print("| picture | optimal MB/s | lazy MB/s | optimal bytes | optimal/lazy size |")
    print("|---|---|---|---|---|")
    for p in pictures:
        optimal = bench["encode/optimal/" + p]
        print("| %s | %.0f | %.0f | %d | %.4f |" % (
            p, optimal["bytes_per_second"] / 1e6,
            bench["encode/lazy/" + p]["bytes_per_second"] / 1e6,
            optimal["file_bytes"], optimal["size_vs_lazy"]))
    print()


def packing(bench):
    layouts = [layout for layout in ("scrambled", "plain") if "pack/" + layout in bench]
    for layout in layouts:
        print("pack, %s layout: %.2f GB/s of member bytes" % (layout, gbs(bench, "pack/" + layout)))
    if layouts:
        print()


def extraction(bench):
    """Every member of an archive through kavrel, against the smallest archive."""
    extracts = {int(n.split("/")[2]): bench[n] for n in bench if n.startswith("extract/scrambled/")}
    if not extracts:
        return
    smallest = min(extracts)
    print("| members | ms | µs per member | ms / ms of %d |" % smallest)
    print("|---|---|---|---|")
    for count in sorted(extracts):
        ms = milliseconds(extracts[count])
        print("| %d | %.1f | %.2f | %.1f |" % (
            count, ms, ms * 1e3 / count, ms / milliseconds(extracts[smallest])))
    print()


def commands(bench):
    """The vantor commands end to end, with one job and with two."""
    names = sorted({n.split("/")[1] for n in bench if n.startswith("host/")})
    if not names:
        return
    print("| command | -j 1 | -j 2 | speedup |")
    print("|---|---|---|---|")
    for command in names:
        one, two = (bench["host/%s/j%d" % (command, j)]["items_per_second"] for j in (1, 2))
        print("| %s | %.0f pictures/s | %.0f pictures/s | %.2f× |" % (command, one, two, two / one))


def main(path):
    with open(path) as f:
        bench = rates(json.load(f))
    for group in (decoding, encoding, packing, extraction, commands):
        group(bench)


if __name__ == "__main__":
    main(sys.argv[1])
