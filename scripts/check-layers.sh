#!/usr/bin/env bash
# Checks that #include edges in the C++ sources point down the floors of the
# tree and never form a cycle. Fails (exit 1) on any edge that runs up, on
# any way into the machine code other than the kernel table included from
# common/internal/ or a program, on vector code in common/ outside
# common/kernels/, and on any cycle; prints the floors and the edges between
# them either way.
#
# The floors, lowest first (a file may include files of its own floor and of
# the floors below it):
#   platform/                      host logging only
#   common/unicode/                Unicode's rules: UTF-16, UTF-8, case, space
#   common/kernels/                machine code behind one table (Kernels.h);
#                                  inside it: the table and loads, then ops/
#                                  and generic/, then the Level_*.cpp files
#   common/*.h                     the public headers
#   common/internal/strings/       helpers of the public classes: text
#   common/internal/numbers/       and numbers (side by side)
#   common/internal/regex/         the regex helpers (nothing sits loose in
#                                  common/internal/ itself)
#   common/*.cpp                   the public classes
#   tests/ bench/ fuzz/ examples/  programs using the library
#
# Usage: scripts/check-layers.sh [ROOT]   (ROOT: a source tree, default this one)
#        scripts/check-layers.sh --list [ROOT]   also prints every edge
set -euo pipefail
list=0
if [[ "${1:-}" == "--list" ]]; then
  list=1
  shift
fi
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

exec python3 - "$root" "$list" <<'PY'
import os
import re
import sys

root, list_edges = sys.argv[1], sys.argv[2] == "1"

# (name, floor number, predicate on the path relative to the root). The first
# predicate that holds names a file's floor; the numbers order them.
def under(prefix):
    return lambda p: p.startswith(prefix)

def directly_in(directory, suffixes):
    def test(p):
        head, tail = os.path.split(p)
        return head == directory and tail.endswith(suffixes)
    return test

FLOORS = [
    ("platform", 0, under("platform/")),
    ("common/unicode", 1, under("common/unicode/")),
    ("common/kernels (table, loads)", 2, directly_in("common/kernels", (".h",))),
    ("common/kernels/ops", 3, under("common/kernels/ops/")),
    ("common/kernels/generic", 3, under("common/kernels/generic/")),
    ("common/kernels (levels, dispatch)", 4, directly_in("common/kernels", (".cpp",))),
    ("common (public headers)", 5, directly_in("common", (".h", ".h.in"))),
    ("common/internal/strings", 6, under("common/internal/strings/")),
    ("common/internal/numbers", 6, under("common/internal/numbers/")),
    ("common/internal/regex", 7, under("common/internal/regex/")),
    ("common (sources)", 8, directly_in("common", (".cpp",))),
    ("tests", 9, under("tests/")),
    ("bench", 9, under("bench/")),
    ("fuzz", 9, under("fuzz/")),
    ("examples", 9, under("examples/")),
]
# The one file of common/kernels/ that code above it may include, and the
# floors that may: the public classes reach machine code through internal/.
KERNEL_TABLE = "common/kernels/Kernels.h"
KERNELS_LOWEST, KERNELS_HIGHEST = 2, 4
KERNEL_USERS = {"common/internal/strings", "common/internal/numbers", "common/internal/regex",
                "tests", "bench", "fuzz", "examples"}

def floor_of(path):
    for name, number, test in FLOORS:
        if test(path):
            return name, number
    return None, None

SOURCES = (".h", ".cpp", ".cc", ".hpp", ".h.in")
SKIP = {"build", ".git"}
files = []
for top in ("platform", "common", "tests", "bench", "fuzz", "examples"):
    for directory, subdirs, names in os.walk(os.path.join(root, top)):
        subdirs[:] = sorted(d for d in subdirs if d not in SKIP)
        for name in sorted(names):
            if name.endswith(SOURCES):
                files.append(os.path.relpath(os.path.join(directory, name), root))
known = set(files)

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')

def resolve(path, bracket, target):
    candidates = []
    if bracket == '"':
        candidates.append(os.path.normpath(os.path.join(os.path.dirname(path), target)))
    candidates.append(os.path.normpath(target))
    # Installed-style includes name the same headers.
    if target.startswith("velto/"):
        candidates.append(os.path.normpath(target[len("velto/"):]))
    if target == "velto/common/Version.h" or target == "common/Version.h":
        candidates.append("common/Version.h.in")
    for candidate in candidates:
        if candidate in known:
            return candidate
    return None  # the standard library, ICU, GoogleTest, ...

edges = {}
for path in files:
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        for line in f:
            m = INCLUDE.match(line)
            if not m:
                continue
            target = resolve(path, m.group(1), m.group(2))
            if target and target != path:
                edges.setdefault(path, set()).add(target)

# Vector code of its own outside common/kernels/ (the benchmarks' peers and
# the tests may hold their own).
MACHINE_CODE = re.compile(r'vector_size|<(?:[a-z]*mmintrin|arm_neon)\.h>|__builtin_ia32_')
vector_layers = []
for path in files:
    if path.startswith("common/") and not path.startswith("common/kernels/"):
        with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if MACHINE_CODE.search(line.split("//")[0]):
                    vector_layers.append(f"{path}:{number}: {line.strip()}")

unplaced = [p for p in files if floor_of(p)[1] is None]
up, side_doors = [], []
between = {}
for source in sorted(edges):
    source_name, source_floor = floor_of(source)
    for target in sorted(edges[source]):
        target_name, target_floor = floor_of(target)
        if source_floor is None or target_floor is None:
            continue
        key = (source_name, target_name)
        between[key] = between.get(key, 0) + 1
        if target_floor > source_floor:
            up.append((source, target, source_name, target_name))
        elif (KERNELS_LOWEST <= target_floor <= KERNELS_HIGHEST and
              not KERNELS_LOWEST <= source_floor <= KERNELS_HIGHEST and
              (target != KERNEL_TABLE or source_name not in KERNEL_USERS)):
            side_doors.append((source, target))

# Cycles: the strongly connected components of more than one file.
index, low, on_stack, stack, components = {}, {}, set(), [], []
def connect(v):
    work = [(v, iter(sorted(edges.get(v, ()))))]
    index[v] = low[v] = len(index)
    stack.append(v)
    on_stack.add(v)
    while work:
        node, children = work[-1]
        advanced = False
        for child in children:
            if child not in index:
                index[child] = low[child] = len(index)
                stack.append(child)
                on_stack.add(child)
                work.append((child, iter(sorted(edges.get(child, ())))))
                advanced = True
                break
            if child in on_stack:
                low[node] = min(low[node], index[child])
        if advanced:
            continue
        work.pop()
        if work:
            low[work[-1][0]] = min(low[work[-1][0]], low[node])
        if low[node] == index[node]:
            component = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                component.append(w)
                if w == node:
                    break
            if len(component) > 1:
                components.append(sorted(component))
for v in files:
    if v not in index:
        connect(v)

print("Floors, lowest first (files, includes to files of the tree):")
counts = {}
for p in files:
    name = floor_of(p)[0]
    counts[name] = counts.get(name, 0) + 1
for name, number, _ in FLOORS:
    if name in counts:
        out = sum(len(edges.get(p, ())) for p in files if floor_of(p)[0] == name)
        print(f"  {number}  {name}: {counts[name]} files, {out} includes")
print("Includes between floors (from -> to: count):")
for (source, target), count in sorted(between.items(),
                                      key=lambda kv: (-dict((n, f) for n, f, _ in FLOORS)[kv[0][0]], kv[0])):
    if source != target:
        print(f"  {source} -> {target}: {count}")
if list_edges:
    print("Every include:")
    for source in sorted(edges):
        for target in sorted(edges[source]):
            print(f"  {source} -> {target}")

failed = False
if unplaced:
    failed = True
    print("Files on no floor (add them to FLOORS in scripts/check-layers.sh):")
    for p in unplaced:
        print(f"  {p}")
print(f"Edges running up: {len(up)}")
for source, target, source_name, target_name in up:
    failed = True
    print(f"  {source} ({source_name}) -> {target} ({target_name})")
print(f"Ways into common/kernels/ other than {KERNEL_TABLE} from internal/ and the programs: "
      f"{len(side_doors)}")
for source, target in side_doors:
    failed = True
    print(f"  {source} -> {target}")
print(f"Vector code in common/ outside common/kernels/: {len(vector_layers)}")
for where in vector_layers:
    failed = True
    print(f"  {where}")
print(f"Cycles: {len(components)}")
for component in components:
    failed = True
    print("  " + " <-> ".join(component))
sys.exit(1 if failed else 0)
PY
