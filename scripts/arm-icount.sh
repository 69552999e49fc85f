#!/usr/bin/env bash
# Counts the ARM instructions of the conversions on the real-text corpus:
# cross-builds velto_icount (bench/IcountConversions.cpp) for armhf and
# arm64, each with the NEON kernels and with the portable ones only
# (VELTO_PORTABLE_ONLY; on armhf also without -mfpu=neon, as an ARMv7
# without NEON is built), and on request for riscv64 (RV64GC, which has
# only the portable kernels, against the static ICU of
# scripts/build-icu-static.sh riscv64), runs each conversion under qemu-user with a
# guest-instruction counting plugin 1 and 11 times, and prints
# (count_11 - count_1) / 10 / bytes: guest instructions per UTF-8 byte,
# beside ICU's u_strFromUTF8WithSub / u_strToUTF8WithSub for the same job.
#
# Instruction counts are not cycles: they ignore caches, pipelines, and what
# each instruction costs (a NEON instruction counts one, as a scalar one).
# They say how much work a path does on ARM, repeatably, where qemu's
# timings say nothing about a device.
#
# Usage: scripts/arm-icount.sh [options]
#   --plugin-dir DIR   where icount_plugin.c is (default: $VELTO_ICOUNT_PLUGIN_DIR,
#                      else ../shared/tools/arm-icount beside the repository);
#                      without it the script says so and exits 0
#   --arch LIST        armhf,arm64,riscv64 (default armhf,arm64)
#   --sizes LIST       UTF-8 bytes of each text, default 65536
#   --scripts LIST     default all nine texts of bench/make_corpus.py
#   --markdown         the tables as Markdown
#   --out FILE         also write the raw figures as TSV (default
#                      build/bench-results/icount.tsv)
#   --results FILE     also write the tables as a generated Markdown file
#                      (its header names the commit, compiler and qemu);
#                      bench/RESULTS.md holds them for every target through
#                      scripts/bench --tables --tables-sections icount
#   --no-build         use the programs already built
#   JOBS=N caps the parallel compile jobs and qemu runs.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"

plugin_dir="${VELTO_ICOUNT_PLUGIN_DIR:-$root/../shared/tools/arm-icount}"
archs="armhf,arm64"
sizes="65536"
texts="english,french,german,emoji,russian,chinese,japanese,arabic,hindi"
markdown=0
out="$root/build/bench-results/icount.tsv"
results=""
do_build=1
while [ $# -gt 0 ]; do
  case "$1" in
    --plugin-dir) plugin_dir="$2"; shift 2 ;;
    --arch) archs="$2"; shift 2 ;;
    --sizes) sizes="$2"; shift 2 ;;
    --scripts) texts="$2"; shift 2 ;;
    --markdown) markdown=1; shift ;;
    --out) out="$2"; shift 2 ;;
    --results) results="$2"; shift 2 ;;
    --no-build) do_build=0; shift ;;
    -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
    *) echo "$0: unknown option $1" >&2; exit 2 ;;
  esac
done

if [ ! -f "$plugin_dir/icount_plugin.c" ]; then
  echo "arm-icount: skipped: no icount_plugin.c in $plugin_dir" \
       "(give --plugin-dir or VELTO_ICOUNT_PLUGIN_DIR)"
  exit 0
fi

corpus="$root/build/bench-corpus"
work="$root/build/icount"
mkdir -p "$work" "$(dirname "$out")"

if [ ! -d "$corpus" ]; then
  bash "$root/scripts/install-deps.sh" iso-codes manpages manpages-de manpages-fr \
    manpages-ru manpages-ja manpages-zh
  python3 "$root/bench/make_corpus.py" "$corpus"
fi

# The plugin is loaded by qemu, so it is built for the host.
plugin="$work/libicount.so"
if [ ! -f "$plugin" ] || [ "$plugin_dir/icount_plugin.c" -nt "$plugin" ]; then
  gcc -O2 -shared -fPIC -fvisibility=hidden -o "$plugin" "$plugin_dir/icount_plugin.c"
fi

IFS=, read -r -a arch_list <<<"$archs"
for arch in "${arch_list[@]}"; do
  case "$arch" in
    armhf | arm64 | riscv64) ;;
    *) echo "$0: unknown architecture '$arch' (armhf, arm64, riscv64)" >&2; exit 2 ;;
  esac
done
# The kernel sets each architecture is built with: riscv64 has no vector
# level, so its one build is the portable kernels (and ICU is counted there).
kinds_of() {
  if [ "$1" = riscv64 ]; then echo portable; else echo neon portable; fi
}
IFS=, read -r -a size_list <<<"$sizes"
IFS=, read -r -a text_list <<<"$texts"

# build dir, toolchain file, extra CMake arguments per arch and kernel set
configure() {
  local arch="$1" kind="$2" dir="$work/$1-$2"
  local toolchain flags portable=OFF icu=()
  case "$arch" in
    armhf)
      toolchain="$root/cmake/toolchains/armhf-linux-gnueabihf.cmake"
      if [ "$kind" = neon ]; then
        flags="-march=armv7-a -mfpu=neon -mfloat-abi=hard"
      else
        flags="-march=armv7-a -mfpu=vfpv3-d16 -mfloat-abi=hard"
      fi
      ;;
    arm64) toolchain="$root/cmake/toolchains/aarch64-linux-gnu.cmake"; flags="" ;;
    riscv64)
      toolchain="$root/cmake/toolchains/riscv64-linux-gnu.cmake"; flags=""
      icu=(-DICU_ROOT="$root/build/icu-static/riscv64")
      ;;
  esac
  [ "$kind" = portable ] && portable=ON
  cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CXX_FLAGS="$flags" -DVELTO_PORTABLE_ONLY=$portable -DVELTO_BUILD_BENCHMARKS=ON \
    "${icu[@]+"${icu[@]}"}" \
    -DVELTO_BUILD_TESTS=OFF -DVELTO_BUILD_EXAMPLES=OFF >/dev/null
  cmake --build "$dir" --target velto_icount -j "$jobs" >/dev/null
}

if [ "$do_build" = 1 ]; then
  for arch in "${arch_list[@]}"; do
    if [ "$arch" = riscv64 ]; then
      JOBS="$jobs" bash "$root/scripts/install-deps-riscv64.sh"
    else
      bash "$root/scripts/install-deps-cross.sh" "$arch"
    fi
    for kind in $(kinds_of "$arch"); do
      echo "arm-icount: building $arch ($kind)" >&2
      configure "$arch" "$kind"
    done
  done
fi

# One job per line: arch kind op text bytes repeat
jobs_file="$work/jobs.txt"
: >"$jobs_file"
for arch in "${arch_list[@]}"; do
  for size in "${size_list[@]}"; do
    for text in "${text_list[@]}"; do
      for rep in 1 11; do
        kinds="$(kinds_of "$arch")"
        for kind in $kinds; do
          echo "$arch $kind from-ours $text $size $rep" >>"$jobs_file"
          echo "$arch $kind to-ours $text $size $rep" >>"$jobs_file"
        done
        # ICU is the same library in every build of one architecture.
        echo "$arch ${kinds%% *} from-icu $text $size $rep" >>"$jobs_file"
        echo "$arch ${kinds%% *} to-icu $text $size $rep" >>"$jobs_file"
      done
    done
  done
done

count_one() {
  local arch="$1" kind="$2" op="$3" text="$4" size="$5" rep="$6"
  local triple qemu
  case "$arch" in
    armhf) triple=arm-linux-gnueabihf qemu=qemu-arm ;;
    arm64) triple=aarch64-linux-gnu qemu=qemu-aarch64 ;;
    riscv64) triple=riscv64-linux-gnu qemu=qemu-riscv64 ;;
  esac
  local dir="$WORK/$arch-$kind"
  local log cpu=max
  # The armhf NEON build needs a CPU model that has NEON; riscv64 runs the
  # RV64GC that the compiler targets by default, without the vector unit.
  case "$arch" in
    armhf) cpu=cortex-a15 ;;
    riscv64) cpu=rv64 ;;
  esac
  log="$(QEMU_CPU=$cpu \
    "$qemu" -L "/usr/$triple" -E "LD_LIBRARY_PATH=$dir/common:/usr/$triple/lib" \
    -plugin "$PLUGIN" -d plugin "$dir/bench/velto_icount" "$op" "$CORPUS/$text.txt" "$size" "$rep" \
    2>&1 >/dev/null)" || { echo "$arch $kind $op $text $size $rep FAILED"; return 0; }
  local count
  count="$(sed -n 's/^GUEST_INSNS \([0-9]*\)$/\1/p' <<<"$log" | tail -1)"
  echo "$arch $kind $op $text $size $rep ${count:-FAILED}"
}
export -f count_one
export WORK="$work" PLUGIN="$plugin" CORPUS="$corpus"

raw="$work/counts.txt"
xargs -P "$jobs" -L 1 bash -c 'count_one "$@"' _ <"$jobs_file" >"$raw"
if grep -q FAILED "$raw"; then
  echo "arm-icount: some runs failed:" >&2
  grep FAILED "$raw" >&2
  exit 1
fi

# Bytes actually converted: the text cut back to a character boundary, as
# velto_icount cuts it.
header=""
if [ -n "$results" ]; then
  compilers=""
  for arch in "${arch_list[@]}"; do
    case "$arch" in
      armhf) cxx=arm-linux-gnueabihf-g++ ;;
      arm64) cxx=aarch64-linux-gnu-g++ ;;
      riscv64) cxx=riscv64-linux-gnu-g++ ;;
    esac
    compilers+="${compilers:+; }$("$cxx" --version | head -n 1)"
  done
  header="Generated by \`scripts/arm-icount.sh --arch $archs --sizes $sizes --results ...\` at commit $(git -C "$root" rev-parse --short HEAD 2>/dev/null || echo unknown), $(date -u '+%Y-%m-%d %H:%M UTC'); $compilers; $(qemu-riscv64 --version 2>/dev/null | head -n 1 || true). Do not edit: run the command again."
fi
python3 - "$raw" "$corpus" "$out" "$markdown" "$archs" "$sizes" "$texts" "$results" "$header" <<'EOF'
import io
import sys

raw, corpus, out, markdown = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4] == "1"
archs, sizes, texts = (a.split(",") for a in sys.argv[5:8])
results, header = sys.argv[8], sys.argv[9]

counts = {}
for line in open(raw):
    arch, kind, op, text, size, rep, count = line.split()
    counts[(arch, kind, op, text, int(size), int(rep))] = int(count)

def cut_bytes(text, size):
    data = open("%s/%s.txt" % (corpus, text), "rb").read()
    if len(data) <= size:
        return len(data)
    end = size
    while end > 0 and (data[end] & 0xC0) == 0x80:
        end -= 1
    return end

def per_byte(arch, kind, op, text, size):
    one = counts[(arch, kind, op, text, size, 1)]
    eleven = counts[(arch, kind, op, text, size, 11)]
    return (eleven - one) / 10.0 / cut_bytes(text, size)

def columns_of(arch):
    """The figures of one table and their headers: NEON, portable and ICU
    where there is a NEON build, portable and ICU alone elsewhere, then the
    first build's count over ICU's, for each direction."""
    kinds = ["portable"] if arch == "riscv64" else ["neon", "portable"]
    names = {"neon": "NEON", "portable": "portable"}
    columns, headers = [], ["text"]
    for op, title in (("from", "from UTF-8"), ("to", "to UTF-8")):
        for i, kind in enumerate(kinds):
            columns.append((kind, op + "-ours"))
            headers.append("%s: %s" % (title, names[kind]) if i == 0 else names[kind])
        columns.append((kinds[0], op + "-icu"))
        headers.append("ICU")
        columns.append(("ratio", op))
        headers.append("%s/ICU" % names[kinds[0]])
    return kinds[0], columns, headers

def table_lines(headers, rows, as_markdown):
    if as_markdown:
        lines = ["| " + " | ".join(headers) + " |", "|---|" + "---:|" * (len(headers) - 1)]
        lines += ["| " + " | ".join(r) + " |" for r in rows]
        return lines
    widths = [max(len(h), *(len(r[i]) for r in rows)) for i, h in enumerate(headers)]
    lines = ["  ".join(h.rjust(w) if i else h.ljust(w)
                       for i, (h, w) in enumerate(zip(headers, widths)))]
    lines += ["  ".join(c.rjust(w) if i else c.ljust(w) for i, (c, w) in enumerate(zip(r, widths)))
              for r in rows]
    return lines

generated = io.StringIO()
with open(out, "w") as tsv:
    tsv.write("arch\tsize\ttext\tkind\top\tinsns_per_byte\n")
    for arch in archs:
        best, columns, headers = columns_of(arch)
        for size in sizes:
            size = int(size)
            rows = []
            for text in texts:
                row = [text]
                for kind, op in columns:
                    if kind == "ratio":
                        row.append("%.2f" % (per_byte(arch, best, op + "-ours", text, size) /
                                             per_byte(arch, best, op + "-icu", text, size)))
                        continue
                    value = per_byte(arch, kind, op, text, size)
                    tsv.write("%s\t%d\t%s\t%s\t%s\t%.3f\n" % (arch, size, text, kind, op, value))
                    row.append("%.2f" % value)
                rows.append(row)
            title = ("%s, %d-byte texts: guest instructions per UTF-8 byte "
                     "(counts, not cycles)" % (arch, size))
            print()
            print(title)
            print()
            for line in table_lines(headers, rows, markdown):
                print(line)
            generated.write("\n#### %s\n\n" % title)
            generated.write("\n".join(table_lines(headers, rows, True)) + "\n")
if results:
    with open(results, "w") as md:
        md.write("# Guest instruction counts of the conversions\n\n")
        md.write(header + "\n\n")
        md.write("Instructions per UTF-8 byte of a new value from the bytes (from UTF-8) and of\n"
                 "`toUTF8()` (to UTF-8), beside ICU's `u_strFromUTF8WithSub` /\n"
                 "`u_strToUTF8WithSub` for the same job; the ratio is ours over ICU's (below 1:\n"
                 "fewer instructions than ICU). Counts, not cycles: qemu counts every guest\n"
                 "instruction as one and models no cache or pipeline (bench/README.md,\n"
                 "\"ARM work, counted\").\n")
        md.write(generated.getvalue())
print()
print("Instruction counts are not cycles: qemu counts every guest instruction as one,")
print("whatever it costs on a device, and models no cache or pipeline.")
print("raw figures: %s" % out)
if results:
    print("tables: %s" % results)
EOF
