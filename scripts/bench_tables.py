"""The measuring run behind bench/RESULTS.md (scripts/bench --tables).

It measures these sections, each of which can be run alone
(--tables-sections):

conversions  the real-text conversions (RealFromUTF8, RealToUTF8) of every
             script of the corpus at 100 B, 4 KiB, 64 KiB and 1 MiB against
             Qt, ICU and, when --simdutf names it, simdutf, at the default
             kernel level and again at each lower x86 level (sse2, and ssse3
             once the library has it; Qt and ICU only there), the rows of one
             level in one randomly interleaved run, each row's best
             repetition kept;
short        the 100-byte rows of the generated inputs (conversions, indexOf,
             code point search and count, split, hashCode) against the same
             rows of an older commit's own benchmark binary (70f6b30 by
             default), alternating the two binaries for five rounds and
             keeping each row's best repetition;
icount       the ARM instruction counts of scripts/arm-icount.sh at 4 KiB and
             64 KiB;
sizes        the stripped size of the library for armhf and arm64, linked with
             the cut static ICU of scripts/build-icu-static.sh and with
             Debian's shared ICU, beside that ICU's own libraries;
suite        every other row of velto_bench (scripts/bench's ratio table),
             the JNI bridge's rows among them.

The figures are kept in bench/results.json and written out whole as
bench/RESULTS.md: a run of some sections replaces theirs and keeps the
others' figures, each section stating when and at which commit it was
measured. Each run is also saved in build/bench-results/ (tables-*.json,
the last as tables-latest.json). --tables-before OLD.json prints an earlier
run's figures beside, as "before -> after" (for issue notes; RESULTS.md
always holds the current figures alone).

Conversion ratios are our time divided by the peer's (below 1: we are
faster), as issue tables write them; scripts/bench's own ratio table, and
the suite section here, print the inverse.
"""

import datetime
import json
import os
import re
import subprocess
import sys
import textwrap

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


SECTIONS = ["conversions", "short", "icount", "sizes", "suite"]
RESULTS_MD = os.path.join("bench", "RESULTS.md")
RESULTS_JSON = os.path.join("bench", "results.json")


def main(args, bench):
    if args.tables_json:
        data = load(args.tables_json)
    else:
        sections = parse_sections(args.tables_sections)
        # The sections not measured now keep their figures, and their dates.
        kept = os.path.join(bench.ROOT, RESULTS_JSON)
        data = load(kept) if os.path.exists(kept) else {}
        stamp_text = datetime.datetime.now().strftime("%Y%m%d-%H%M%S")
        os.makedirs(bench.RESULTS_DIR, exist_ok=True)
        path = os.path.join(bench.RESULTS_DIR, "tables-%s.json" % stamp_text)
        measured = {}

        def write_results():
            save(kept, data)
            with open(os.path.join(bench.ROOT, RESULTS_MD), "w") as f:
                f.write(render(data, None, bench) + "\n")

        def keep(name, figures):
            # Written after each section, so that a failure later keeps it.
            measured[name] = figures
            data[name] = figures
            for target in (path, os.path.join(bench.RESULTS_DIR, "tables-latest.json")):
                save(target, measured)
            write_results()

        measure(args, bench, sections, keep)
        write_results()
        print("wrote %s and %s" % (RESULTS_MD, RESULTS_JSON), file=sys.stderr)
    before = load(args.tables_before) if args.tables_before else None
    text = render(data, before, bench)
    print(text)
    if not args.tables_json:
        with open(os.path.join(bench.RESULTS_DIR, "tables.md"), "w") as f:
            f.write(text + "\n")
    conversions = data.get("conversions") or {}
    errors = [name for level in conversions.get("levels", {}).values()
              for name, value in level.items() if value is None]
    errors += [" / ".join(str(x) for x in row["key"]) + " " + row["baseline"]
               for row in (data.get("suite") or {}).get("rows", [])
               if row["ours"][0] is None or row["theirs"][0] is None]
    if errors:
        sys.exit("%d benchmark(s) failed: %s" % (len(errors), ", ".join(sorted(errors))))


def parse_sections(text):
    if text is None:
        return list(SECTIONS)
    chosen = [x for x in text.split(",") if x and x != "none"]
    unknown = [x for x in chosen if x not in SECTIONS]
    if unknown:
        sys.exit("unknown section(s) %s; the sections are %s" % (
            ", ".join(unknown), ", ".join(SECTIONS)))
    return chosen


def load(path):
    with open(path) as f:
        data = json.load(f)
    if "levels" in data:
        # A run written before the figures were kept by section.
        data = {"conversions": data, "short": data.pop("short", None),
                "icount": data.pop("icount", None)}
    return data


def rounded(value):
    """Five significant digits: more than any run repeats, and a file whose
    diff shows what moved."""
    if isinstance(value, float):
        return float("%.5g" % value)
    if isinstance(value, dict):
        return {k: rounded(v) for k, v in value.items()}
    if isinstance(value, (list, tuple)):
        return [rounded(v) for v in value]
    return value


def save(path, data):
    with open(path, "w") as f:
        json.dump(rounded(data), f, indent=0, sort_keys=True)
        f.write("\n")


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


def stamp(bench):
    """When and at which commit a section was measured."""
    return {"date": datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M UTC"),
            "commit": bench.library_commit(),
            # The last commit that changed the library itself, which names what
            # was measured better than a later commit of benchmark code.
            "library_commit": subprocess.run(
                ["git", "-C", bench.ROOT, "log", "-1", "--format=%h", "--", "common",
                 "platform", "CMakeLists.txt", "cmake"],
                capture_output=True, text=True).stdout.strip()}


def measure(args, bench, sections, keep):
    if any(x in sections for x in ("conversions", "short", "suite")):
        bench.build(args.simdutf)
    for name, function in (("conversions", measure_conversions), ("short", measure_short),
                           ("icount", measure_icount), ("sizes", measure_sizes),
                           ("suite", measure_suite)):
        if name in sections:
            print("== bench --tables: %s" % name, file=sys.stderr)
            figures = function(args, bench)
            if figures is not None:
                keep(name, dict(stamp(bench), **figures))


def measure_conversions(args, bench):
    repetitions = args.repetitions or 9
    min_time = args.min_time or 0.02
    levels = x86_levels(bench)
    default_level = levels[-1] if levels else "default"
    if args.tables_levels is not None:
        lower = [x for x in args.tables_levels.split(",") if x]
    else:
        lower = [x for x in ("sse2", "ssse3") if x in levels and x != default_level]
    compiler, _ = bench.compiler_and_flags()
    data = {"cpu": cpu_model(), "compiler": compiler, "default_level": default_level,
            "levels": {}, "level_order": [], "repetitions": repetitions, "min_time": min_time}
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
    return data


def measure_short(args, bench):
    commit = args.old_commit
    if args.old_tree:
        tree = args.old_tree
        head = subprocess.run(["git", "-C", tree, "rev-parse", "HEAD"], capture_output=True,
                              text=True, check=True).stdout.strip()
        wanted = subprocess.run(["git", "-C", bench.ROOT, "rev-parse", commit + "^{commit}"],
                                capture_output=True, text=True, check=True).stdout.strip()
        if head != wanted:
            sys.exit("%s holds %s, not %s" % (tree, head[:7], commit))
    else:
        # A copy of the old commit's files in build/, which leaves the
        # repository's worktrees alone.
        tree = os.path.join(bench.ROOT, "build", "bench-%s-source" % commit)
        if not os.path.isdir(tree):
            os.makedirs(tree + ".part", exist_ok=True)
            archive = subprocess.Popen(["git", "-C", bench.ROOT, "archive", commit],
                                       stdout=subprocess.PIPE)
            subprocess.run(["tar", "-x", "-C", tree + ".part"], stdin=archive.stdout, check=True)
            if archive.wait() != 0:
                sys.exit("git archive %s failed" % commit)
            os.rename(tree + ".part", tree)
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
    return {"old_commit": commit, "rounds": SHORT_ROUNDS, "now": best["now"],
            "old": best["old"], "repetitions": SHORT_REPETITIONS}


def measure_icount(args, bench):
    tsv = os.path.join(bench.RESULTS_DIR, "icount-tables.tsv")
    # 4 KiB fits one piece of the conversions, 64 KiB takes several.
    command = ["bash", os.path.join(bench.ROOT, "scripts", "arm-icount.sh"), "--out", tsv,
               "--sizes", "4096,65536", "--arch", "armhf,arm64,riscv64"]
    if args.icount_plugin_dir:
        command += ["--plugin-dir", args.icount_plugin_dir]
    print("+ " + " ".join(command), file=sys.stderr)
    result = subprocess.run(command, capture_output=True, text=True)
    sys.stderr.write(result.stderr)
    if result.returncode != 0:
        sys.exit("scripts/arm-icount.sh failed:\n" + result.stdout)
    if "skipped" in result.stdout:
        print("%s; the counts of the last run are kept" % result.stdout.strip(), file=sys.stderr)
        return None
    counts = {}
    with open(tsv) as f:
        next(f)
        for line in f:
            arch, size, text, kind, op, value = line.rstrip("\n").split("\t")
            counts.setdefault(arch + "/" + size, {}).setdefault(text, {})[kind + "/" + op] = \
                float(value)
    return {"counts": counts}


ABIS = [("armhf", "armeabi-v7a", "arm-linux-gnueabihf"), ("arm64", "arm64-v8a", "aarch64-linux-gnu")]


def stripped_size(path, triple, scratch):
    copy = os.path.join(scratch, os.path.basename(path) + ".stripped")
    subprocess.run([triple + "-strip", "-o", copy, path], check=True)
    return os.path.getsize(copy)


def measure_sizes(args, bench):
    """What an app ships for the library on each ABI, stripped: built with the
    cut static ICU and with Debian's shared one, whose libraries come beside."""
    jobs = os.environ.get("JOBS", str(os.cpu_count() or 2))
    scratch = os.path.join(bench.ROOT, "build", "sizes")
    os.makedirs(scratch, exist_ok=True)
    figures = {"abis": {}}
    for arch, abi, triple in ABIS:
        bench.run(["bash", os.path.join(bench.ROOT, "scripts", "install-deps-cross.sh"), arch])
        bench.run(["bash", os.path.join(bench.ROOT, "scripts", "build-icu-static.sh"), arch])
        sizes = {}
        for kind, preset in (("cut", arch + "-static-icu"), ("shared", arch)):
            build_dir = os.path.join(scratch, preset)
            bench.run(["cmake", "--preset", preset, "-B", build_dir, "-DVELTO_BUILD_TESTS=OFF",
                       "-DVELTO_BUILD_EXAMPLES=OFF"], cwd=bench.ROOT, stdout=subprocess.DEVNULL)
            bench.run(["cmake", "--build", build_dir, "--target", "velto_common", "-j", jobs],
                      stdout=subprocess.DEVNULL)
            sizes["library_" + kind] = stripped_size(
                os.path.join(build_dir, "common", "libvelto_common.so"), triple, scratch)
        for part in ("uc", "i18n", "data"):
            library = os.path.realpath("/usr/lib/%s/libicu%s.so" % (triple, part))
            sizes["icu" + part] = stripped_size(library, triple, scratch)
            sizes["icu_version"] = library.rsplit(".so.", 1)[-1]
        cut = os.path.join(bench.ROOT, "build", "icu-work", "build-" + arch, "data-cut")
        packages = [x for x in os.listdir(cut) if x.endswith(".dat")] if os.path.isdir(cut) else []
        if packages:
            sizes["cut_data"] = os.path.getsize(os.path.join(cut, packages[0]))
        figures["abis"][arch] = dict(sizes, abi=abi)
    return figures


def measure_suite(args, bench):
    """Every row but the real-text conversions, which the conversions section
    measures at every level: scripts/bench's own run and ratio table."""
    repetitions = args.repetitions or 5
    min_time = args.min_time or 0.1
    path = bench.run_binary(bench.BINARY, "-" + CONVERSION_FILTER, repetitions, min_time, None,
                            tag="tables-suite")
    context, results = bench.load_medians(path)
    compiler, flags = bench.compiler_and_flags()
    return {"rows": bench.build_rows(results), "repetitions": repetitions, "min_time": min_time,
            "load": context.get("load_avg"), "compiler": compiler, "flags": flags,
            "cpu": cpu_model(), "sizeof_vString": context.get("sizeof_vString"),
            "global_locale": context.get("global_locale")}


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

    conversions = data.get("conversions") or {"levels": {}, "level_order": []}
    default = conversions.get("default_level")
    add("%s: both directions ≤ 1.00 × Qt's time, every script and size" % default,
        conversion_cells(conversions, default, "qt", SCRIPTS, SIZES), 1.0)
    add("%s: Latin and emoji ≤ 0.67 × Qt's time, 4 KiB and up" % default,
        conversion_cells(conversions, default, "qt", LATIN, SIZES[1:]), 0.67)
    add("%s: dense scripts ≤ 0.33 × Qt's time, 4 KiB and up" % default,
        conversion_cells(conversions, default, "qt", DENSE, SIZES[1:]), 0.33)
    add("%s: ≤ 1.25 × simdutf's time, 64 KiB and up" % default,
        conversion_cells(conversions, default, "simdutf", SCRIPTS, SIZES[2:]), 1.25)
    for level in conversions["level_order"][1:]:
        add("%s: ≤ 1.00 × Qt's time, 64 KiB and up" % level,
            conversion_cells(conversions, level, "qt", SCRIPTS, SIZES[2:]), 1.0)
    short = data.get("short")
    if short:
        cells = [(short["now"][n] / short["old"][n], n.replace("/ours", ""))
                 for n in short["now"] if n.split("/")[0] in SEARCH_ROWS and short["old"].get(n)]
        add("100 B indexOf, code point search, split, hashCode ≤ %s's time" % old_commit(short),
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


def old_commit(short):
    return short.get("old_commit", short.get("commit"))


def measured_line(section, details=""):
    return "Measured %s at commit %s (the library last changed in %s)%s." % (
        section.get("date", "?"), section.get("commit", "?"),
        section.get("library_commit", "?"), details)


def load_text(section):
    return " ".join("%.1f" % x for x in (section.get("load") or [])) or "?"


def grouped(number):
    return "{:,}".format(number)


def mib(number):
    return "%.2f MiB" % (number / 1048576.0)


def render(data, before, bench):
    out = []
    say = out.append
    say("# Benchmark results")
    say("")
    say("Written whole by `scripts/bench --tables` from `bench/results.json`; do not edit it "
        "by hand. `scripts/bench --tables` measures every section again (about 20 "
        "minutes), `--tables-sections sizes,icount` (say) only those, the others keeping their "
        "figures and dates; earlier figures are in git's history of this file. What each "
        "row measures: [README.md](README.md).")
    say("")
    say("All times come from a shared x86_64 virtual machine on which other programs run "
        "too: compare the ratios of one section, not times across sections or runs. ARM "
        "figures are instruction counts under qemu or file sizes, never qemu timings.")
    conversions = data.get("conversions")
    if conversions:
        render_conversions(say, conversions, (before or {}).get("conversions"))
    short = data.get("short")
    if short:
        render_short(say, short, (before or {}).get("short") or {})
    icount = data.get("icount")
    if icount:
        render_icount(say, icount, (before or {}).get("icount") or {})
    targets = target_rows(data)
    if targets:
        say("")
        say("## Goals")
        say("")
        say("The goals the kernel work set itself, checked cell by cell against the sections "
            "above.")
        say("")
        say("| goal | cells that meet it | worst (where) |")
        say("|---|---:|---|")
        for row in targets:
            say("| %s | %s | %s |" % row)
    sizes = data.get("sizes")
    if sizes:
        render_sizes(say, sizes)
    suite = data.get("suite")
    if suite:
        render_jni(say, suite)
        render_suite(say, suite, bench)
    # Prose wrapped, so that a run's diff shows the figures that moved.
    lines = []
    for line in out:
        if line.startswith(("|", "#")) or not line:
            lines.append(line)
        else:
            lines.extend(textwrap.wrap(line, 80, break_on_hyphens=False,
                                       break_long_words=False))
    return "\n".join(lines)


def render_conversions(say, data, before):
    say("")
    say("## Conversions against Qt, ICU and simdutf")
    say("")
    say(measured_line(data, ", %s; default kernel level %s; %s; load average %s" % (
        data.get("cpu", "?"), data.get("default_level", "?"), data.get("compiler", "?"),
        load_text(data))))
    say("")
    if data.get("simdutf"):
        say("simdutf %s (the implementation it picks on this CPU)." % data["simdutf"])
    say("The real-text rows (`RealFromUTF8`, `RealToUTF8`) of every script at the default "
        "level, and with `VELTO_KERNELS` set to each lower x86 level the library has. Each "
        "figure is the best of %s repetitions (of at least %s s each), the repetitions of "
        "all rows of one level interleaved at random. **Our time divided by the peer's: "
        "below 1, we are faster.**" % (data.get("repetitions", "?"), data.get("min_time", "?")))
    if before:
        say("Cells: before (%s, commit %s) → after." % (before.get("date", "?"),
                                                      before.get("commit", "?")))
    for level in data["level_order"]:
        values = data["levels"][level]
        old_values = (before or {}).get("levels", {}).get(level)
        for op, title in DIRECTIONS:
            peers = [(p, n) for p, n in PEERS
                     if any("%s/%s/" % (op, p) in name for name in values)]
            say("")
            say("### %s, %s level" % (title, level))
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


def render_short(say, short, old_short):
    commit = old_commit(short)
    say("")
    say("## 100-byte rows against %s" % commit)
    say("")
    say(measured_line(short))
    say("")
    say("The generated inputs' 100-byte rows, this tree's benchmark binary against %s's "
        "own (before the kernel layer), built from that commit's files; the two binaries "
        "alternate for %d rounds of %s repetitions, each row's best kept." % (
            commit, short["rounds"], short.get("repetitions", "?")))
    say("")
    say("| row | %s | now | now / %s |" % (commit, commit))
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


def render_icount(say, icount, old_icount):
    say("")
    say("## ARM and riscv64 instruction counts")
    say("")
    say(measured_line(icount))
    say("")
    say("`scripts/arm-icount.sh` (see [README.md](README.md#arm-work-counted)): guest "
        "instructions per UTF-8 byte under qemu, NEON and portable-only builds beside ICU's "
        "converters for the same job. Instruction counts are not cycles: qemu counts every "
        "guest instruction as one, whatever it costs on a device, and models no cache or "
        "pipeline.")
    old_counts = old_icount.get("counts", {})
    order = {"armhf": 0, "arm64": 1, "riscv64": 2}
    # armhf first: the 32-bit target the counts are mostly for; riscv64,
    # which has no vector level yet, last.
    for key, texts in sorted(icount.get("counts", {}).items(),
                             key=lambda item: (order.get(item[0].split("/")[0], 3),
                                               -int(item[0].split("/")[1]))):
        arch, size = key.split("/")
        # NEON where the machine has a vector level, the portable build alone
        # elsewhere; ICU's count comes from the first build of the table.
        kinds = [k for k in ("neon", "portable")
                 if any(name.startswith(k + "/") for v in texts.values() for name in v)]
        titles = {"neon": "NEON", "portable": "portable"}
        say("")
        say("### %s, %s-byte texts" % (arch, size))
        say("")
        headers = ["text"]
        for direction in ("from", "to"):
            for i, kind in enumerate(kinds):
                headers.append(("%s UTF-8: %s" % (direction, titles[kind])) if i == 0
                               else titles[kind])
            headers.append("ICU")
            headers += ["%s / ICU" % titles[kind] for kind in kinds]
        say("| " + " | ".join(headers) + " |")
        say("|---|" + "---:|" * (len(headers) - 1))
        for script in SCRIPTS:
            if script not in texts:
                continue
            v = texts[script]
            o = old_counts.get(key, {}).get(script, {})
            cells = [script]
            for direction in ("from", "to"):
                icu = "%s/%s-icu" % (kinds[0], direction)
                ours = ["%s/%s-ours" % (kind, direction) for kind in kinds]
                cells += [cell(v[name], o.get(name)) for name in ours]
                cells.append(cell(v[icu], o.get(icu)))
                cells += [cell(v[name] / v[icu],
                               o[name] / o[icu] if o.get(name) and o.get(icu) else None)
                          for name in ours]
            say("| " + " | ".join(cells) + " |")


def render_sizes(say, sizes):
    say("")
    say("## Size with ICU")
    say("")
    say(measured_line(sizes))
    say("")
    say("What an app ships for the library, stripped, in bytes: the library linked with "
        "the static ICU of `scripts/build-icu-static.sh` (ICU's common library, the "
        "regular-expression objects of i18n, the data cut to the items the library needs; "
        "linked with `--gc-sections`), against the library linked with Debian's shared ICU "
        "plus that ICU's three libraries. The `ARCH-static-icu` and `ARCH` presets, built "
        "with Debian's cross g++ (`-O2`) and stripped with its binutils; the NDK's clang "
        "gives other figures.")
    say("")
    say("| ABI | library with the cut static ICU | library (shared ICU) | libicuuc "
        "| libicui18n | libicudata | library + stock ICU | ratio |")
    say("|---|---:|---:|---:|---:|---:|---:|---:|")
    abis = sizes["abis"]
    for arch, _, _ in ABIS:
        if arch not in abis:
            continue
        v = abis[arch]
        stock = v["library_shared"] + v["icuuc"] + v["icui18n"] + v["icudata"]
        say("| %s (%s) | %s | %s | %s | %s | %s | %s | %.1fx |" % (
            arch, v["abi"], grouped(v["library_cut"]), grouped(v["library_shared"]),
            grouped(v["icuuc"]), grouped(v["icui18n"]), grouped(v["icudata"]), grouped(stock),
            stock / v["library_cut"]))
    say("")
    lines = []
    for arch, _, _ in ABIS:
        if arch in abis:
            v = abis[arch]
            stock = v["library_shared"] + v["icuuc"] + v["icui18n"] + v["icudata"]
            text = "%s: %s with the cut ICU, %s with the stock ICU %s" % (
                arch, mib(v["library_cut"]), mib(stock), v.get("icu_version", "?"))
            if v.get("cut_data"):
                text += " (its data library alone %s; the cut data %s B, %s)" % (
                    mib(v["icudata"]), grouped(v["cut_data"]), mib(v["cut_data"]))
            lines.append(text)
    say("In MiB: " + "; ".join(lines) + ".")


def render_jni(say, suite):
    rows = [r for r in suite["rows"] if r["key"][0] == "JStringToVString"]
    if not rows:
        return
    say("")
    say("## The JNI bridge")
    say("")
    say(measured_line(suite))
    say("")
    say("`JStringToVString` rows of the suite run below: `velto::jni::toVString` against "
        "the hand-written paths, in a JVM the suite starts in its own process. "
        "**The peer's time divided by ours: above 1, we are faster.**")
    say("")
    say("| input | size | ours | `utfchars` | utfchars / ours | `critical` | critical / ours |")
    say("|---|---|---:|---:|---:|---:|---:|")
    table = {}
    order = []
    for r in rows:
        key = (r["key"][1], r["key"][2])
        if key not in table:
            table[key] = {"ours": r["ours"]}
            order.append(key)
        table[key][r["baseline"]] = (r["theirs"], r["ratio"])
    for key in order:
        v = table[key]
        cells = [key[0], key[1], time_text(v["ours"])]
        for peer in ("utfchars", "critical"):
            theirs, r = v.get(peer, ((None, "missing"), None))
            cells += [time_text(theirs), "-" if r is None else "%.2f" % r]
        say("| " + " | ".join(cells) + " |")


def time_text(value):
    ns, error = value
    if ns is None:
        return "ERROR: " + str(error)
    for unit, scale in (("s", 1e9), ("ms", 1e6), ("us", 1e3)):
        if ns >= scale:
            return "%.3g %s" % (ns / scale, unit)
    return "%.3g ns" % ns


def render_suite(say, suite, bench):
    say("")
    say("## Every other row")
    say("")
    say(measured_line(suite, ", %s; %s; flags %s; load average %s" % (
        suite.get("cpu", "?"), suite.get("compiler", "?"), suite.get("flags", "?"),
        load_text(suite))))
    say("")
    say("The ratio table of `scripts/bench` for every row but the real-text conversions "
        "(measured above at every level): medians of %s repetitions of at least %s s. "
        "`sizeof(vString)` = %s; global locale %s. **The baseline's time divided by ours: "
        "above 1, we are faster.**" % (suite.get("repetitions", "?"), suite.get("min_time", "?"),
                                       suite.get("sizeof_vString", "?"),
                                       suite.get("global_locale", "?")))
    say("")
    rows = [dict(r, key=tuple(r["key"]), ours=tuple(r["ours"]), theirs=tuple(r["theirs"]))
            for r in suite["rows"]]
    for line in bench.table_lines(rows, None, True):
        say(line)
