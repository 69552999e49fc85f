"""The measuring run behind the tables of bench/README.md (scripts/bench --tables).

One command measures, in this order:

1. the real-text conversions (RealFromUTF8, RealToUTF8) of every script of
   the corpus at 100 B, 4 KiB, 64 KiB and 1 MiB against Qt, ICU and, when
   --simdutf names it, simdutf, at the default kernel level and again at
   each lower x86 level (sse2, and ssse3 once the library has it; Qt and
   ICU only there), the rows of one level in one randomly interleaved run,
   each row's best repetition kept;
2. the 100-byte rows of the generated inputs (conversions, indexOf, code
   point search and count, split, hashCode) against the same rows of an
   older commit's own benchmark binary (70f6b30 by default), alternating
   the two binaries for five rounds and keeping each row's best repetition;
3. the ARM instruction counts of scripts/arm-icount.sh at 4 KiB and 64 KiB.

The figures are saved as JSON in build/bench-results/ (tables-*.json, the
last as tables-latest.json) and printed as Markdown, also written to
build/bench-results/tables.md. --tables-before OLD.json shows an earlier
run's figures beside, as "before → after".

Conversion ratios are our time divided by the peer's (below 1: we are
faster), as issue tables write them; the rest of scripts/bench prints the
inverse.
"""

import datetime
import json
import os
import re
import subprocess
import sys

SCRIPTS = ["english", "french", "german", "emoji", "russian", "chinese", "japanese",
           "arabic", "hindi"]
SIZES = ["100B", "4K", "64K", "1M"]
DIRECTIONS = [("RealFromUTF8", "UTF-8 → UTF-16 (`vString(const char*, length)`)"),
              ("RealToUTF8", "UTF-16 → UTF-8 (`toUTF8()`)")]
PEERS = [("qt", "Qt"), ("icu", "ICU"), ("simdutf", "simdutf")]
CONVERSION_FILTER = r"^Real(FromUTF8|ToUTF8)/"
LOWER_LEVEL_FILTER = r"^Real(FromUTF8|ToUTF8)/(ours|qt|icu)/"
SHORT_ROWS = ["FromUTF8", "ToUTF8", "IndexOf", "IndexOfCodePoint", "CountCodePoint",
              "SplitSet", "SplitChar", "HashCode"]
SHORT_FILTER = r"^(%s)/ours/[a-z0-9]+/100B$" % "|".join(SHORT_ROWS)
# Short repetitions, many of them: the best one is then likelier to have run
# without another program taking the CPU.
SHORT_ROUNDS = 5
SHORT_REPETITIONS = 10
SHORT_MIN_TIME = 0.01
# x86 kernel levels from low to high, as the library names them, with the
# CPU flag each needs.
X86_LEVELS = [("sse2", "sse2"), ("ssse3", "ssse3"), ("sse41", "sse4_1"), ("avx2", "avx2"),
              ("avx512", "avx512bw")]


def main(args, bench):
    if args.tables_json:
        with open(args.tables_json) as f:
            data = json.load(f)
    else:
        data = measure(args, bench)
        stamp = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
        path = os.path.join(bench.RESULTS_DIR, "tables-%s.json" % stamp)
        for target in (path, os.path.join(bench.RESULTS_DIR, "tables-latest.json")):
            with open(target, "w") as f:
                json.dump(data, f, indent=1, sort_keys=True)
        data["saved_as"] = os.path.relpath(path, bench.ROOT)
    before = None
    if args.tables_before:
        with open(args.tables_before) as f:
            before = json.load(f)
    text = render(data, before)
    print(text)
    if not args.tables_json:
        with open(os.path.join(bench.RESULTS_DIR, "tables.md"), "w") as f:
            f.write(text + "\n")
    errors = [name for level in data["levels"].values() for name, value in level.items()
              if value is None]
    if errors:
        sys.exit("%d benchmark(s) failed: %s" % (len(errors), ", ".join(sorted(errors))))


# Measuring -----------------------------------------------------------------

def library_strings(path):
    """The printable strings of a binary, as `strings` lists them."""
    with open(path, "rb") as f:
        return set(m.decode() for m in re.findall(rb"[\x20-\x7e]{4,}", f.read()))


def cpu_flags():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("flags"):
                    return set(line.split(":", 1)[1].split())
    except OSError:
        pass
    return set()


def cpu_model():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "?"


def x86_levels(bench):
    """The x86 levels the library holds and this CPU runs, lowest first."""
    library = os.path.join(bench.BUILD_DIR, "common", "libvelto_common.so")
    names = library_strings(library) if os.path.exists(library) else set()
    flags = cpu_flags()
    return [name for name, flag in X86_LEVELS if name in names and flag in flags]


def best_times(bench, path):
    """Each run's shortest repetition in ns (None for a failed one). On a
    shared machine other programs only ever add time, so the best of the
    repetitions is the steadiest figure of what the call costs."""
    with open(path) as f:
        data = json.load(f)
    best = {}
    for entry in data.get("benchmarks", []):
        name = entry.get("run_name", entry["name"])
        if entry.get("error_occurred"):
            best[name] = None
            continue
        if entry.get("run_type") == "aggregate":
            continue
        ns = entry["cpu_time"] * bench.NS_PER_UNIT[entry.get("time_unit", "ns")]
        if best.get(name, ns + 1) is not None and ns < best.get(name, ns + 1):
            best[name] = ns
    return data.get("context", {}), best


def measure(args, bench):
    repetitions = args.repetitions or 9
    min_time = args.min_time or 0.02
    bench.build(args.simdutf)
    levels = x86_levels(bench)
    default_level = levels[-1] if levels else "default"
    if args.tables_levels is not None:
        lower = [x for x in args.tables_levels.split(",") if x]
    else:
        lower = [x for x in ("sse2", "ssse3") if x in levels and x != default_level]
    data = {"date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "commit": bench.library_commit(), "cpu": cpu_model(),
            "default_level": default_level, "levels": {}, "level_order": [],
            "short": None, "icount": None, "repetitions": repetitions, "min_time": min_time}
    compiler, flags = bench.compiler_and_flags()
    data["compiler"] = compiler
    # The last commit that changed the library itself, which names what was
    # measured better than a later commit of benchmark code.
    data["library_commit"] = subprocess.run(
        ["git", "-C", bench.ROOT, "log", "-1", "--format=%h", "--", "common", "platform",
         "CMakeLists.txt", "cmake"], capture_output=True, text=True).stdout.strip()
    for level in [None] + lower:
        name = level or default_level
        path = bench.run_binary(bench.BINARY, LOWER_LEVEL_FILTER if level else CONVERSION_FILTER,
                                repetitions, min_time, level, tag="tables-" + name,
                                interleave=True, aggregates_only=False)
        context, values = best_times(bench, path)
        data["levels"][name] = values
        data["level_order"].append(name)
        if level is None:
            data["simdutf"] = context.get("simdutf")
            data["load"] = context.get("load_avg")
    data["short"] = measure_short(args, bench)
    data["icount"] = measure_icount(args, bench)
    return data


def measure_short(args, bench):
    commit = args.old_commit
    tree = args.old_tree or os.path.join(os.path.dirname(bench.ROOT), "scratch-70f")
    if not os.path.isdir(tree):
        bench.run(["git", "-C", bench.ROOT, "worktree", "add", "--detach", tree, commit])
    head = subprocess.run(["git", "-C", tree, "rev-parse", "HEAD"], capture_output=True,
                          text=True, check=True).stdout.strip()
    wanted = subprocess.run(["git", "-C", bench.ROOT, "rev-parse", commit + "^{commit}"],
                            capture_output=True, text=True, check=True).stdout.strip()
    if head != wanted:
        sys.exit("%s holds %s, not %s" % (tree, head[:7], commit))
    old_build = os.path.join(bench.ROOT, "build", "bench-" + commit)
    bench.build_tree(tree, old_build)
    old_binary = os.path.join(old_build, "bench", "velto_bench")
    best = {"now": {}, "old": {}}
    for _ in range(SHORT_ROUNDS):
        for side, binary, side_commit in (("now", bench.BINARY, None),
                                          ("old", old_binary, commit)):
            _, values = best_times(bench, bench.run_binary(
                binary, SHORT_FILTER, SHORT_REPETITIONS, SHORT_MIN_TIME, None,
                tag="tables-short-" + side,
                commit=side_commit, aggregates_only=False))
            for name, ns in values.items():
                if ns is not None and (name not in best[side] or ns < best[side][name]):
                    best[side][name] = ns
    return {"commit": commit, "rounds": SHORT_ROUNDS, "now": best["now"], "old": best["old"],
            "repetitions": SHORT_REPETITIONS}


def measure_icount(args, bench):
    tsv = os.path.join(bench.RESULTS_DIR, "icount-tables.tsv")
    # 4 KiB fits one piece of the conversions, 64 KiB takes several.
    command = ["bash", os.path.join(bench.ROOT, "scripts", "arm-icount.sh"), "--out", tsv,
               "--sizes", "4096,65536"]
    if args.icount_plugin_dir:
        command += ["--plugin-dir", args.icount_plugin_dir]
    print("+ " + " ".join(command), file=sys.stderr)
    result = subprocess.run(command, capture_output=True, text=True)
    sys.stderr.write(result.stderr)
    if result.returncode != 0:
        sys.exit("scripts/arm-icount.sh failed:\n" + result.stdout)
    if "skipped" in result.stdout:
        return {"skipped": result.stdout.strip()}
    counts = {}
    with open(tsv) as f:
        next(f)
        for line in f:
            arch, size, text, kind, op, value = line.rstrip("\n").split("\t")
            counts.setdefault(arch + "/" + size, {}).setdefault(text, {})[kind + "/" + op] = \
                float(value)
    return {"counts": counts}


# Rendering -----------------------------------------------------------------

def ratio(values, ours, theirs):
    a, b = values.get(ours), values.get(theirs)
    return a / b if a and b else None


def cell(after, before=None, digits=2):
    if after is None:
        return "-"
    text = "%.*f" % (digits, after)
    if before is not None:
        text = "%.*f → %s" % (digits, before, text)
    return text


LATIN = ["english", "french", "german", "emoji"]
DENSE = ["russian", "chinese", "japanese", "arabic", "hindi"]
SEARCH_ROWS = ["IndexOf", "IndexOfCodePoint", "SplitSet", "SplitChar", "HashCode"]


def conversion_cells(data, level, peer, scripts, sizes):
    """(ratio, where) of our time over the peer's, both directions."""
    values = data["levels"].get(level, {})
    cells = []
    for op, _ in DIRECTIONS:
        for script in scripts:
            for size in sizes:
                r = ratio(values, "%s/ours/%s/%s" % (op, script, size),
                          "%s/%s/%s/%s" % (op, peer, script, size))
                if r is not None:
                    cells.append((r, "%s %s %s" % ("from" if "From" in op else "to",
                                                   script, size)))
    return cells


def target_rows(data):
    """One row per goal: the goal, the cells measured, how many meet it, the worst."""
    rows = []

    def add(goal, cells, limit):
        if not cells:
            return
        worst = max(cells)
        met = sum(1 for r, _ in cells if r <= limit)
        rows.append((goal, "%d of %d" % (met, len(cells)), "%.2f (%s)" % worst))

    default = data.get("default_level")
    add("%s: both directions ≤ 1.00 × Qt's time, every script and size" % default,
        conversion_cells(data, default, "qt", SCRIPTS, SIZES), 1.0)
    add("%s: Latin and emoji ≤ 0.67 × Qt's time, 4 KiB and up" % default,
        conversion_cells(data, default, "qt", LATIN, SIZES[1:]), 0.67)
    add("%s: dense scripts ≤ 0.33 × Qt's time, 4 KiB and up" % default,
        conversion_cells(data, default, "qt", DENSE, SIZES[1:]), 0.33)
    add("%s: ≤ 1.25 × simdutf's time, 64 KiB and up" % default,
        conversion_cells(data, default, "simdutf", SCRIPTS, SIZES[2:]), 1.25)
    for level in data["level_order"][1:]:
        add("%s: ≤ 1.00 × Qt's time, 64 KiB and up" % level,
            conversion_cells(data, level, "qt", SCRIPTS, SIZES[2:]), 1.0)
    short = data.get("short")
    if short:
        cells = [(short["now"][n] / short["old"][n], n.replace("/ours", ""))
                 for n in short["now"] if n.split("/")[0] in SEARCH_ROWS and short["old"].get(n)]
        add("100 B indexOf, code point search, split, hashCode ≤ %s's time" % short["commit"],
            cells, 1.0)
    counts = (data.get("icount") or {}).get("counts", {})
    for key in sorted(counts):
        if key != "armhf/65536":
            continue
        texts = counts[key]
        for kind, limit in (("neon", 0.6), ("portable", 1.0)):
            cells = [(v["%s/%s-ours" % (kind, d)] / v["neon/%s-icu" % d], "%s %s" % (d, t))
                     for t, v in texts.items() for d in ("from", "to")]
            add("armhf %s B: %s ≤ %.2f × ICU's instructions, both directions" % (
                key.split("/")[1], "NEON" if kind == "neon" else "portable", limit),
                cells, limit)
    return rows


def render(data, before):
    out = []
    say = out.append
    say("Measured %s, commit %s (library last changed in %s), %s; default kernel level %s; "
        "%s; load average %s." % (
        data.get("date", "?"), data.get("commit", "?"), data.get("library_commit", "?"),
        data.get("cpu", "?"),
        data.get("default_level", "?"), data.get("compiler", "?"),
        " ".join("%.1f" % x for x in (data.get("load") or []))))
    if data.get("simdutf"):
        say("simdutf %s (the implementation it picks on this CPU)." % data["simdutf"])
    say("Each figure from the best of %s repetitions (of at least %s s each), the "
        "repetitions of all rows of one level interleaved at random." % (
            data.get("repetitions", "?"), data.get("min_time", "?")))
    if before:
        say("Cells: before (%s, commit %s) → after." % (before.get("date", "?"),
                                                      before.get("commit", "?")))
    say("")
    for level in data["level_order"]:
        values = data["levels"][level]
        old_values = (before or {}).get("levels", {}).get(level)
        for op, title in DIRECTIONS:
            peers = [(p, n) for p, n in PEERS
                     if any("%s/%s/" % (op, p) in name for name in values)]
            say("#### %s, %s level: our time / peer's time (below 1: we are faster)" % (
                title, level))
            say("")
            header = ["text"]
            for _, peer_name in peers:
                header += ["%s %s" % (peer_name, SIZES[0])] + SIZES[1:]
            say("| " + " | ".join(header) + " |")
            say("|---|" + "---:|" * (len(header) - 1))
            for script in SCRIPTS:
                cells = [script]
                for peer, _ in peers:
                    for size in SIZES:
                        ours = "%s/ours/%s/%s" % (op, script, size)
                        theirs = "%s/%s/%s/%s" % (op, peer, script, size)
                        old = ratio(old_values, ours, theirs) if old_values else None
                        cells.append(cell(ratio(values, ours, theirs), old))
                say("| " + " | ".join(cells) + " |")
            say("")
    short = data.get("short")
    if short:
        old_short = (before or {}).get("short") or {}
        say("#### 100-byte rows against %s: best repetition of %d alternating runs of each "
            "binary, %s repetitions each" % (short["commit"], short["rounds"],
                                             short.get("repetitions", "?")))
        say("")
        say("| row | %s | now | now / %s |" % (short["commit"], short["commit"]))
        say("|---|---:|---:|---:|")
        for name in sorted(short["now"], key=lambda n: (SHORT_ROWS.index(n.split("/")[0]), n)):
            old_ns = short["old"].get(name)
            now_ns = short["now"][name]
            previous = None
            if old_short.get("old", {}).get(name) and old_short.get("now", {}).get(name):
                previous = old_short["now"][name] / old_short["old"][name]
            say("| `%s` | %s | %s | %s |" % (
                name, "%.1f ns" % old_ns if old_ns else "-",
                cell(now_ns, old_short.get("now", {}).get(name), 1) + " ns",
                cell(now_ns / old_ns if old_ns else None, previous)))
        say("")
    icount = data.get("icount") or {}
    if icount.get("skipped"):
        say(icount["skipped"])
    old_counts = ((before or {}).get("icount") or {}).get("counts", {})
    # armhf first: the 32-bit target the counts are mostly for.
    for key, texts in sorted(icount.get("counts", {}).items(),
                             key=lambda item: (item[0].split("/")[0] != "armhf",
                                               -int(item[0].split("/")[1]))):
        arch, size = key.split("/")
        say("#### %s, %s-byte texts: guest instructions per UTF-8 byte under qemu "
            "(counts, not cycles)" % (arch, size))
        say("")
        say("| text | from UTF-8: NEON | portable | ICU | NEON / ICU | portable / ICU "
            "| to UTF-8: NEON | portable | ICU | NEON / ICU | portable / ICU |")
        say("|---|" + "---:|" * 10)
        for script in SCRIPTS:
            if script not in texts:
                continue
            v = texts[script]
            o = old_counts.get(key, {}).get(script, {})
            cells = [script]
            for direction in ("from", "to"):
                neon, portable, icu = ("%s/%s-%s" % (k, direction, w) for k, w in
                                       (("neon", "ours"), ("portable", "ours"),
                                        ("neon", "icu")))
                cells += [cell(v[neon], o.get(neon)), cell(v[portable], o.get(portable)),
                          cell(v[icu], o.get(icu)),
                          cell(v[neon] / v[icu], o[neon] / o[icu] if o else None),
                          cell(v[portable] / v[icu], o[portable] / o[icu] if o else None)]
            say("| " + " | ".join(cells) + " |")
        say("")
    if icount.get("counts"):
        say("Instruction counts are not cycles: qemu counts every guest instruction as "
            "one, whatever it costs on a device, and models no cache or pipeline.")
    targets = target_rows(data)
    if targets:
        say("")
        say("#### Goals")
        say("")
        say("| goal | cells that meet it | worst (where) |")
        say("|---|---:|---|")
        for row in targets:
            say("| %s | %s | %s |" % row)
    if data.get("saved_as"):
        say("")
        say("Figures: %s" % data["saved_as"])
    return "\n".join(out)
