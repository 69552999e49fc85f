#!/usr/bin/env bash
# Builds a static ICU for a device from Debian's own ICU source package: the
# common library and the regular-expression part of the i18n library
# (position-independent, so that they link into libvelto_common.so) and a
# data library cut to the items the library needs, installed into a prefix
# that -DICU_ROOT accepts. No tools, tests or samples are built for the
# device.
#
# Usage: scripts/build-icu-static.sh TARGET [PREFIX]
#   TARGET  armhf | arm64 | riscv64       Debian's cross compilers
#                                         (crossbuild-essential-ARCH; for
#                                         riscv64 g++-riscv64-linux-gnu)
#           android-armeabi-v7a | android-arm64-v8a | android-x86 |
#           android-x86_64 | android-riscv64
#                                         the NDK's clang, from ANDROID_NDK_ROOT,
#                                         for API level ANDROID_API (default 24;
#                                         riscv64 needs 35 or later)
#           host                          this machine's compiler (for checks)
#   PREFIX  where to install; default build/icu-static/TARGET
#   ICU_WORK=dir  scratch space for the source and the builds
#                 (default build/icu-work); the source and the host tools are
#                 made once there and shared by every target
#   ICU_DATA_ITEMS=full  keeps every data item (a stock data library);
#   ICU_DATA_ITEMS="item ..."  keeps these instead (icupkg -l lists them;
#                 "none" keeps nothing), for an app that needs more of ICU
#   ICU_I18N=all  builds all of ICU's i18n library, not only the regular
#                 expressions that libvelto_common uses
#   ICU_COMMON=all  builds all of ICU's common library, not only the objects
#                 that libvelto_common and its tests link
#   JOBS=N  caps the parallel compile jobs
#
# The source comes through apt with a sources list of this script's own,
# derived at run time from the system's Debian entries; the system's apt
# configuration and lists are left alone. A prefix already built by the same
# script for the same target is kept, so a CI run builds each one once.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${JOBS:-$(nproc)}"
start=$SECONDS

usage() {
  echo "usage: $0 armhf|arm64|riscv64|android-armeabi-v7a|android-arm64-v8a|android-x86|android-x86_64|android-riscv64|host [PREFIX]" >&2
  exit 2
}
[ $# -ge 1 ] && [ $# -le 2 ] || usage
target="$1"
prefix="${2:-$root/build/icu-static/$target}"
mkdir -p "$prefix"
prefix="$(cd "$prefix" && pwd)"
# A run that fails leaves no prefix behind that looks like an ICU: the
# prefix is removed again unless a finished build's stamp is in it.
prefix_rebuilt=false
remove_unfinished_prefix() {
  [ -f "$prefix/.velto-icu-stamp" ] && return 0
  if $prefix_rebuilt; then
    rm -rf "$prefix"
  else
    rmdir "$prefix" 2>/dev/null || true
  fi
}
trap remove_unfinished_prefix EXIT
# One line per step, for a build that takes minutes.
progress() { echo "ICU for $target: $* ($((SECONDS - start)) s)"; }
work="${ICU_WORK:-$root/build/icu-work}"
mkdir -p "$work"
work="$(cd "$work" && pwd)"

# The data items that the library's behaviour needs; every other item of
# ICU's data (locales, collation, conversion tables, dictionaries ...) is
# dropped. The whole test suite passes with exactly these, and fails without
# any one of them (tests/RegexData_test.cpp names each one's feature):
# properties, case folding and canonical normalization are built into the
# common library, but these pattern features read data:
keep_items=(
  unames.icu        # \N{NAME} and \p{Name=...}: character names
  uemoji.icu        # \p{Emoji}, \p{Extended_Pictographic}, ...
  ulayout.icu       # \p{InPC=...}, \p{InSC=...}, \p{vo=...}
  nfkc.nrm          # \p{NFKC_QC=...}
  nfkc_cf.nrm       # \p{Changes_When_NFKC_Casefolded}
  brkitr/root.res   # the break rules' index, for the two below
  brkitr/char.brk   # \X, a grapheme cluster
  brkitr/word.brk   # (?w), Unicode word boundaries for \b
)
# Left out: the word dictionaries (brkitr/*dict.dict, 3.0 MB), so with (?w)
# a run of Chinese, Japanese, Thai, Lao, Khmer or Burmese letters is one
# word. ICU_DATA_ITEMS adds them back when an app needs that.

# The objects of ICU's i18n library that the library links: the regular
# expressions and i18n's clean-up hook.
i18n_objects=(regexcmp.o regeximp.o regexst.o regextxt.o rematch.o repattrn.o uregex.o ucln_in.o)
# The objects of ICU's common library that the library and its tests link
# (118 of its 198), found from the static links' maps: the regular
# expressions pull in properties, sets, normalization, break iteration,
# resource loading and their services.
common_objects=(
  appendable.o bmpset.o brkeng.o brkiter.o bytesinkutil.o bytestream.o bytestrie.o
  characterproperties.o chariter.o charstr.o cmemory.o cstring.o dictbe.o
  dictionarydata.o edits.o emojiprops.o errorcode.o filteredbrk.o
  loadednormalizer2impl.o localebuilder.o locavailable.o locbased.o locdispnames.o
  locid.o loclikely.o locmap.o locresdata.o locutil.o lstmbe.o normalizer2.o
  normalizer2impl.o parsepos.o patternprops.o propname.o putil.o rbbi.o rbbi_cache.o
  rbbidata.o rbbinode.o rbbirb.o rbbiscan.o rbbisetb.o rbbistbl.o rbbitblb.o
  resbund.o resource.o ruleiter.o schriter.o serv.o servlk.o servlkf.o servls.o
  servnotf.o servrbf.o servslkf.o stringpiece.o stringtriebuilder.o uarrsort.o
  ubidi_props.o ucase.o uchar.o ucharstrie.o ucharstriebuilder.o ucharstrieiterator.o
  uchriter.o ucln_cmn.o ucmndata.o ucol_swp.o ucptrie.o udata.o udatamem.o udataswp.o
  uenum.o uhash.o uhash_us.o uinvchar.o uloc.o uloc_keytype.o uloc_tag.o umapfile.o
  umath.o umutablecptrie.o umutex.o unames.o unifilt.o unifunct.o uniset.o
  uniset_closure.o uniset_props.o unisetspan.o unistr.o unistr_case.o
  unistr_case_locale.o unistr_titlecase_brkiter.o uobject.o uprops.o uresbund.o
  uresdata.o uscript_props.o usetiter.o ustack.o ustr_titlecase_brkiter.o ustrcase.o
  ustrcase_locale.o ustrenum.o ustrfmt.o ustring.o ustrtrns.o utext.o utf_impl.o
  util.o utrace.o utrie2.o utrie_swap.o utypes.o uvector.o uvectr32.o uvectr64.o
)

case "$target" in
  armhf)
    host_triple=arm-linux-gnueabihf
    cc=arm-linux-gnueabihf-gcc cxx=arm-linux-gnueabihf-g++
    ar=arm-linux-gnueabihf-ar ranlib=arm-linux-gnueabihf-ranlib
    ;;
  arm64)
    host_triple=aarch64-linux-gnu
    cc=aarch64-linux-gnu-gcc cxx=aarch64-linux-gnu-g++
    ar=aarch64-linux-gnu-ar ranlib=aarch64-linux-gnu-ranlib
    ;;
  riscv64)
    host_triple=riscv64-linux-gnu
    cc=riscv64-linux-gnu-gcc cxx=riscv64-linux-gnu-g++
    ar=riscv64-linux-gnu-ar ranlib=riscv64-linux-gnu-ranlib
    ;;
  android-armeabi-v7a | android-arm64-v8a | android-x86 | android-x86_64 | android-riscv64)
    if [ -z "${ANDROID_NDK_ROOT:-}" ]; then
      echo "$0: $target needs ANDROID_NDK_ROOT (the NDK's directory)" >&2
      exit 2
    fi
    # The NDK has riscv64 from API level 35 on.
    default_api=24
    [ "$target" = android-riscv64 ] && default_api=35
    api="${ANDROID_API:-$default_api}"
    ndk_bin="$ANDROID_NDK_ROOT/toolchains/llvm/prebuilt/linux-x86_64/bin"
    case "$target" in
      android-armeabi-v7a)
        host_triple=arm-linux-androideabi clang_triple="armv7a-linux-androideabi$api" ;;
      android-arm64-v8a)
        host_triple=aarch64-linux-android clang_triple="aarch64-linux-android$api" ;;
      android-x86)
        host_triple=i686-linux-android clang_triple="i686-linux-android$api" ;;
      android-x86_64)
        host_triple=x86_64-linux-android clang_triple="x86_64-linux-android$api" ;;
      android-riscv64)
        host_triple=riscv64-linux-android clang_triple="riscv64-linux-android$api" ;;
    esac
    cc="$ndk_bin/$clang_triple-clang" cxx="$ndk_bin/$clang_triple-clang++"
    ar="$ndk_bin/llvm-ar" ranlib="$ndk_bin/llvm-ranlib"
    ;;
  host)
    host_triple="" cc=gcc cxx=g++ ar=ar ranlib=ranlib
    ;;
  *) usage ;;
esac
if ! command -v "$cxx" >/dev/null; then
  case "$target" in
    armhf | arm64)
      echo "$0: no $cxx; on Debian: apt-get install crossbuild-essential-$target" >&2 ;;
    riscv64)
      echo "$0: no $cxx; on Debian: apt-get install g++-riscv64-linux-gnu" >&2 ;;
    *) echo "$0: no $cxx" >&2 ;;
  esac
  exit 1
fi

if [ -n "${ICU_DATA_ITEMS:-}" ]; then
  read -r -a keep_items <<<"$ICU_DATA_ITEMS"
  if [ "${keep_items[*]}" = none ]; then
    keep_items=()
  fi
fi
# Runs a build step with its output in a log, shown only when it fails (ICU's
# own sources warn a lot).
quiet() {
  local log="$work/step-$target.log"
  if ! "$@" >"$log" 2>&1; then
    tail -n 40 "$log" >&2
    echo "$0: failed: $*" >&2
    exit 1
  fi
}

# ---- The source -------------------------------------------------------------------

# deb-src lines for the system's own Debian entries, from one-line .list
# files and deb822 .sources files alike.
derive_source_lines() {
  local file
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [ -f "$file" ] || continue
    sed -n 's/^[[:space:]]*deb[[:space:]]\+/deb-src /p' "$file"
  done
  for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk 'BEGIN { RS = ""; FS = "\n" }
      {
        types = ""; uris = ""; suites = ""; components = ""; signed = ""
        for (i = 1; i <= NF; i++) {
          line = $i
          if (line ~ /^#/) continue
          if (line ~ /^Types:/) { sub(/^Types:[ \t]*/, "", line); types = line }
          else if (line ~ /^URIs:/) { sub(/^URIs:[ \t]*/, "", line); uris = line }
          else if (line ~ /^Suites:/) { sub(/^Suites:[ \t]*/, "", line); suites = line }
          else if (line ~ /^Components:/) { sub(/^Components:[ \t]*/, "", line); components = line }
          else if (line ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", line); signed = line }
          else if (line ~ /^Enabled:[ \t]*[Nn]o/) { types = "" }
        }
        if (types !~ /(^| )deb( |$)/) next
        option = signed ~ /^\// ? "[signed-by=" signed "] " : ""
        n = split(uris, uri, " "); m = split(suites, suite, " ")
        for (a = 1; a <= n; a++)
          for (b = 1; b <= m; b++)
            print "deb-src " option uri[a] " " suite[b] " " components
      }' "$file"
  done
}

fetch_source() {
  if ! command -v dpkg-source >/dev/null; then
    echo "installing dpkg-dev (dpkg-source unpacks the source package)"
    "$root/scripts/apt-get-waiting.sh" install -y -q --no-install-recommends dpkg-dev
  fi
  local apt_dir="$work/apt"
  rm -rf "$apt_dir" "$work/src"
  mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$work/src"
  derive_source_lines >"$apt_dir/sources.list"
  if ! grep -q '^deb-src ' "$apt_dir/sources.list"; then
    echo "$0: no Debian entry in /etc/apt/sources.list*, so no ICU source to fetch" >&2
    exit 1
  fi
  # Everything apt writes goes to the scratch directory; as root apt would
  # hand the downloads to its sandbox user, who cannot write there.
  local apt_options=(
    -o "Dir::Etc::SourceList=$apt_dir/sources.list"
    -o "Dir::Etc::SourceParts=$apt_dir/parts"
    -o "Dir::State::Lists=$apt_dir/lists"
    -o "Dir::Cache=$apt_dir/cache"
    -o "APT::Sandbox::User=$(id -un)"
  )
  apt-get "${apt_options[@]}" update -q
  (cd "$work/src" && apt-get "${apt_options[@]}" source -q icu)
}

find_source() {
  [ -d "$work/src" ] || return 0
  find "$work/src" -mindepth 2 -maxdepth 2 -name source -path '*/icu-*' | head -n 1
}
source_dir="$(find_source)"
if [ -z "$source_dir" ] || [ ! -x "$source_dir/configure" ]; then
  progress "fetching Debian's ICU source package"
  quiet fetch_source
  source_dir="$(find_source)"
fi
icu_major="$(sed -n 's/^#define U_ICU_VERSION_MAJOR_NUM \([0-9]*\).*/\1/p' "$source_dir/common/unicode/uvernum.h")"
data_name="icudt${icu_major}l"
echo "ICU $icu_major source: $source_dir"

# Only the libraries: no tools, tests, samples or extra libraries.
configure_options=(--enable-static --disable-shared --disable-tests --disable-samples
                   --disable-extras --disable-icuio --disable-layoutex --disable-icu-config)
flags="-O2 -fPIC -ffunction-sections -fdata-sections"

# The prefix is kept while everything that went into it is the same: the
# source package's version, the compiler, the options and the data items.
stamp_text="$(sed -n 's/^Version: //p' "$(dirname "$(dirname "$source_dir")")"/*.dsc | head -n 1)
$target $("$cxx" --version | head -n 1)
$flags ${configure_options[*]}
i18n: ${ICU_I18N:-${i18n_objects[*]}}
common: ${ICU_COMMON:-${common_objects[*]}}
${keep_items[*]}"
if [ -f "$prefix/.velto-icu-stamp" ] && [ "$(cat "$prefix/.velto-icu-stamp")" = "$stamp_text" ] &&
   [ -f "$prefix/share/licenses/icu/LICENSE" ]; then
  echo "ICU for $target in $prefix is up to date"
  exit 0
fi

# ---- Host tools ---------------------------------------------------------------------
# A cross build of ICU needs an ICU configured for this machine first, and
# two of its tools: icupkg cuts the data, genccode turns it into an object.
# Debian's icu-devtools (which libicu-dev brings) has both; when it comes
# from this very source version they are used, otherwise they are built.
source_version="$(sed -n 's/^Version: //p' "$(dirname "$(dirname "$source_dir")")"/*.dsc | head -n 1)"
host_build="$work/host"
tools_version="$(dpkg-query -W -f='${Version}' icu-devtools 2>/dev/null || true)"
if [ "$tools_version" = "$source_version" ] && [ -x /usr/sbin/icupkg ] && [ -x /usr/sbin/genccode ]; then
  icupkg=/usr/sbin/icupkg genccode=/usr/sbin/genccode tools_to_build=()
else
  icupkg="$host_build/bin/icupkg" genccode="$host_build/bin/genccode"
  tools_to_build=(stubdata common i18n tools/toolutil tools/icupkg tools/genccode)
fi
host_stamp="${tools_to_build[*]:-Debian icu-devtools}"
if [ ! -f "$host_build/.built" ] || [ "$(cat "$host_build/.built")" != "$host_stamp" ]; then
  progress "configuring ICU for this machine${tools_to_build:+ and building its tools}"
  rm -rf "$host_build"
  mkdir -p "$host_build/lib" "$host_build/bin"
  (cd "$host_build" && CC=gcc CXX=g++ CFLAGS=-O2 CXXFLAGS=-O2 \
     "$source_dir/configure" "${configure_options[@]}" --with-data-packaging=archive >configure.log)
  # What the cross configure reads from a host build.
  quiet make -C "$host_build" config/icucross.mk config/icucross.inc
  for dir in "${tools_to_build[@]}"; do
    quiet make -C "$host_build/$dir" -j "$jobs"
  done
  echo "$host_stamp" >"$host_build/.built"
fi
echo "ICU tools: $icupkg, $genccode"

# ---- The target's libraries ---------------------------------------------------------

build="$work/build-$target"
rm -rf "$build" "$prefix"
prefix_rebuilt=true
mkdir -p "$build/lib" "$build/bin" "$prefix/lib"
progress "configuring"
cross_options=()
if [ -n "$host_triple" ]; then
  cross_options=(--host="$host_triple" --with-cross-build="$host_build")
fi
(cd "$build" && CC="$cc" CXX="$cxx" AR="$ar" RANLIB="$ranlib" CFLAGS="$flags" CXXFLAGS="$flags" \
   "$source_dir/configure" "${configure_options[@]}" "${cross_options[@]}" \
   --prefix="$prefix" --with-data-packaging=static >configure.log)
# Of common the objects that something links (ICU_COMMON=all: all of them):
# two fifths less to compile. A link that fails on a common function means
# that the list needs the object defining it.
common_make=(make -C "$build/common")
if [ "${ICU_COMMON:-}" != all ]; then
  common_make+=(OBJECTS="${common_objects[*]}")
fi
progress "building the common library ($jobs jobs)"
quiet "${common_make[@]}" -j "$jobs"
quiet "${common_make[@]}" install
# Of i18n the library uses the regular expressions alone: eight of its 241
# objects, and the bulk of the build time saved. A link that fails on
# another i18n function means that this list needs the object defining it;
# ICU_I18N=all builds the whole library.
i18n_make=(make -C "$build/i18n")
if [ "${ICU_I18N:-}" != all ]; then
  # The install builds the library again unless it sees the same objects.
  i18n_make+=(OBJECTS="${i18n_objects[*]}")
fi
progress "building the regular expressions of the i18n library"
quiet "${i18n_make[@]}" -j "$jobs"
quiet "${i18n_make[@]}" install

# ---- The data library ---------------------------------------------------------------
# ICU's common library links the data through one symbol, icudtNN_dat; the
# cut package becomes that symbol with genccode and the target's assembler.
progress "cutting the data library"
data_dir="$build/data-cut"
mkdir -p "$data_dir/out"
export LD_LIBRARY_PATH="$host_build/lib${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
full_data="$source_dir/data/in/$data_name.dat"
if [ "${keep_items[*]}" = full ]; then
  cp "$full_data" "$data_dir/$data_name.dat"
else
  "$icupkg" -l "$full_data" | LC_ALL=C sort >"$data_dir/all.txt"
  printf '%s\n' "${keep_items[@]}" | sed '/^$/d' | LC_ALL=C sort >"$data_dir/keep.txt"
  missing="$(LC_ALL=C comm -13 "$data_dir/all.txt" "$data_dir/keep.txt")"
  if [ -n "$missing" ]; then
    echo "$0: not in ICU's data: $missing" >&2
    exit 1
  fi
  LC_ALL=C comm -23 "$data_dir/all.txt" "$data_dir/keep.txt" >"$data_dir/remove.txt"
  # The break rules' index names the dropped dictionaries: icupkg warns.
  quiet "$icupkg" --ignore-deps -r "$data_dir/remove.txt" "$full_data" "$data_dir/$data_name.dat"
fi
"$genccode" --assembly gcc --entrypoint "icudt${icu_major}" \
  --destdir "$data_dir/out" "$data_dir/$data_name.dat" >/dev/null
"$cc" $flags -c "$data_dir/out/${data_name}_dat.S" -o "$data_dir/out/${data_name}_dat.o"
rm -f "$prefix/lib/libicudata.a"
"$ar" rc "$prefix/lib/libicudata.a" "$data_dir/out/${data_name}_dat.o"
"$ranlib" "$prefix/lib/libicudata.a"
"$icupkg" --ignore-deps -l "$data_dir/$data_name.dat" >"$prefix/lib/icu-data-items.txt"

# A static ICU ends up inside the app, so its licence text ships with it.
licence="$(dirname "$source_dir")/LICENSE"
[ -f "$licence" ] || licence="$source_dir/LICENSE"
[ -f "$licence" ] || { echo "$0: no LICENSE beside $source_dir" >&2; exit 1; }
install -D -m 644 "$licence" "$prefix/share/licenses/icu/LICENSE"

echo "$stamp_text" >"$prefix/.velto-icu-stamp"
echo "ICU $icu_major for $target: installed into $prefix in $((SECONDS - start)) s"
