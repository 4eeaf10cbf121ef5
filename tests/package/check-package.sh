#!/bin/sh
# Checks what a build tree installs and packages, as a user of it would meet it:
#  1. the manual page passes groff's warnings;
#  2. the tool's own dependency file, read by Ninja with no CMake between,
#     gives back names holding spaces, '#', ':' and '$' exactly;
#  3. `cmake --install` to a temporary prefix, where every file the README
#     links is installed beside it, then the consumer project
#     examples/cmake, configured against it from a copy whose path holds
#     spaces and '$', once with Ninja and once with Unix Makefiles: the first
#     build bakes, a second does nothing, touching the configuration, the font
#     or the text file rebakes once (Ninja names the touched file) and leaves
#     unchanged outputs' times, touching any other file does not, a deleted
#     output is baked again; a declared
#     output the bake never writes fails every build, naming it; a working
#     directory Make would misread stops the configuration, naming it;
#  4. `cpack -G DEB`: the package holds the tool, the manual page, the README
#     and the CMake package, its Depends names the package of every shared
#     library the tool links, the packaged tool runs, and apt would install it.
#
# Usage: tests/package/check-package.sh [build-directory]   (default: build-tests, scripts/run-tests.sh's)
# Needs cmake, ninja, make, groff, dpkg-dev (dpkg-shlibdeps), binutils (readelf)
# and fonts-ipafont-gothic, fonts-dejavu-core.
set -eu
cd "$(dirname "$0")/../.."
repository=$(pwd)
build=$(cd "${1:-build-tests}" && pwd)
tool="$build/zep-glyfbake"
ipa_gothic=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
dejavu_sans=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failures=0
pass() { echo "ok   - $1"; }
fail() {
  echo "FAIL - $1"
  failures=$((failures + 1))
}
# check <description> <command>...: passes when the command succeeds.
check() {
  description=$1
  shift
  if "$@"; then pass "$description"; else fail "$description"; fi
}
same_text() { [ "$1" = "$2" ] || { printf '     expected:\n%s\n     got:\n%s\n' "$2" "$1" && false; }; }
contains() { case "$1" in *"$2"*) true ;; *) echo "     missing: $2" && false ;; esac; }

echo "# manual page"
cmake --build "$build" --target zep-glyfbake >/dev/null
warnings=$(groff -man -ww -z "$build/zep-glyfbake.1" 2>&1)
check "groff -man -ww reads the manual page without a warning" same_text "$warnings" ""

echo "# the tool's dependency file read by Ninja"
raw="$work/raw dependency file"
mkdir -p "$raw/out"
printf 'abc' >"$raw/text #1 \$HOME.txt"
printf 'FontPath = %s\nOutputPath = out\nFontSize = 12\nTextFiles = "text #1 $HOME.txt"\n' "$dejavu_sans" \
  >"$raw/my config: #1 \$x.config"
cat >"$raw/build.ninja" <<EOF
rule bake
  command = ZEP_GLYFBAKE_DEPFILE=tool.d $tool 'my config: #1 \$\$x.config' >/dev/null
  depfile = tool.d
  deps = gcc
build out/font_metrics.json: bake
EOF
ninja -C "$raw" >/dev/null
deps=$(ninja -C "$raw" -t deps | sed -n 's/^    //p')
check "Ninja reads back the configuration, font and text file names" same_text "$deps" "my config: #1 \$x.config
$dejavu_sans
text #1 \$HOME.txt"

echo "# CMake package and consumer project"
prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null
# Every file the installed README links, and the ones its text tells to use,
# are installed where its relative links find them.
documentation="$prefix/share/doc/zep-glyfbake"
for linked in $(grep -o '](\([^)#:]*\))' "$documentation/README.md" | sed 's/^](//; s/)$//' | sort -u) \
  tools/preview_page.py examples/glyfbake.config examples/sample_text.txt examples/preview.txt; do
  check "the installed README's $linked is installed" test -f "$documentation/$linked"
done
check "the installed tools/preview_page.py can be run" test -x "$documentation/tools/preview_page.py"
readme_tool=$(grep -o '\./[a-z-]*/zep-glyfbake' "$documentation/README.md" | head -n 1)
example_tool=$(grep -o '\./[a-z-]*/zep-glyfbake' "$documentation/examples/glyfbake.config" | head -n 1)
check "the example configuration runs the tool the README's first command builds" same_text "$example_tool" "$readme_tool"
source="$work/glyf bake \$x"
mkdir -p "$source"
cp -R "$repository/examples" "$source/"
cp "$ipa_gothic" "$source/"  # found in the working directory first, so touching it is a change of the font

# does_nothing <generator> <build directory>: a build there has nothing to do.
does_nothing() {
  if [ "$1" = Ninja ]; then
    same_text "$(ninja -C "$2" -n | tail -n 1)" "ninja: no work to do."
  else
    built=$(cmake --build "$2" 2>&1)
    case "$built" in *Baking*) echo "     baked again:" && echo "$built" | tail -n 5 && false ;; *) true ;; esac
  fi
}

# consumer <generator> <build directory>: the consumer project examples/cmake
# built with that generator. With Ninja, `ninja -n -d explain` names what a
# build would redo; with Makefiles the build itself says whether it baked.
consumer() {
  generator=$1
  consumer_build=$2
  rm -rf "$source/out"
  cmake -S "$source/examples/cmake" -B "$consumer_build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  first=$(cmake --build "$consumer_build" 2>&1)
  check "$generator: the first build bakes" contains "$first" "Baking the font of $source/examples/glyfbake.config"
  for output in ipagothic_00.png ipagothic_metrics.json ipagothic_metrics.bin; do
    check "$generator: the first build writes out/$output" test -s "$source/out/$output"
  done
  check "$generator: a second build does nothing" does_nothing "$generator" "$consumer_build"

  # Each input touched in turn rebakes once; outputs are first moved into the
  # past so that a rewrite would show.
  for input in examples/sample_text.txt examples/preview.txt ipag.ttf examples/glyfbake.config; do
    (cd "$source/out" && touch -d '2001-01-01 00:00:00' ipagothic_00.png ipagothic_metrics.json ipagothic_metrics.bin)
    touch "$source/$input"
    if [ "$generator" = Ninja ]; then
      explained=$(ninja -C "$consumer_build" -n -d explain 2>&1)
      check "$generator: touching $input rebakes" contains "$explained" "most recent input $source/$input ("
      ninja -C "$consumer_build" >/dev/null
    else
      check "$generator: touching $input rebakes" contains "$(cmake --build "$consumer_build" 2>&1)" "Baking the font"
    fi
    kept=$(cd "$source/out" && stat -c '%n %y' ipagothic_00.png ipagothic_metrics.json ipagothic_metrics.bin)
    check "$generator: rebaking after $input leaves every output's time as it was" \
      same_text "$(echo "$kept" | grep -c ' 2001-01-01 00:00:00')" 3
    check "$generator: after rebaking for $input a build does nothing" does_nothing "$generator" "$consumer_build"
  done
  touch "$source/examples/unrelated.txt" "$source/examples/cmake/notes.txt"
  check "$generator: touching other files rebakes nothing" does_nothing "$generator" "$consumer_build"
  rm "$source/out/ipagothic_metrics.bin"
  cmake --build "$consumer_build" >/dev/null 2>&1 || true
  check "$generator: a deleted output is baked again" test -s "$source/out/ipagothic_metrics.bin"
  check "$generator: after that a build does nothing" does_nothing "$generator" "$consumer_build"
}
consumer Ninja "$work/consumer-ninja"
consumer "Unix Makefiles" "$work/consumer-make"

# A declared output the bake never writes (a second page) fails the build
# step, every time, with a message naming it.
missing="$work/missing output"
mkdir -p "$missing"
cat >"$missing/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(missing-output NONE)
find_package(zep-glyfbake 1 REQUIRED)
zep_glyfbake_bake(example_font CONFIG "$source/examples/glyfbake.config" WORKING_DIRECTORY "$source"
  OUTPUTS out/ipagothic_00.png out/ipagothic_01.png)
END
# A working directory Make would misread stops the configuration, naming it.
odd="$work/100%"
mkdir -p "$odd"
cat >"$odd/CMakeLists.txt" <<END
cmake_minimum_required(VERSION 3.20)
project(odd-directory NONE)
find_package(zep-glyfbake 1 REQUIRED)
zep_glyfbake_bake(odd_font CONFIG "$source/examples/glyfbake.config" WORKING_DIRECTORY "$odd" OUTPUTS out/x.json)
END
if configured=$(cmake -S "$odd" -B "$work/odd-build" -DCMAKE_PREFIX_PATH="$prefix" 2>&1); then
  fail "a working directory with '%' stops the configuration"
else
  check "a working directory with '%' stops the configuration naming it" \
    contains "$configured" "Make would misread the '%' in it"
fi

for generator in Ninja "Unix Makefiles"; do
  rm -rf "$work/missing-build"
  cmake -S "$missing" -B "$work/missing-build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
  for attempt in first second; do
    if built=$(cmake --build "$work/missing-build" 2>&1); then
      fail "$generator: the $attempt build with an output never written fails"
    else
      check "$generator: the $attempt build with an output never written fails naming it" \
        contains "$built" "zep_glyfbake_bake(example_font): the bake did not write $source/out/ipagothic_01.png, which OUTPUTS declares"
    fi
  done
done

echo "# Debian package"
cpack -G DEB -B "$work/deb" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log"
  exit 1
}
package=$(ls "$work"/deb/zep-glyfbake_*.deb)
contents=$(dpkg-deb -c "$package" | awk '{print $6}')
for file in ./usr/bin/zep-glyfbake ./usr/share/man/man1/zep-glyfbake.1 ./usr/share/doc/zep-glyfbake/README.md \
  ./usr/share/doc/zep-glyfbake/docs/example-page.png ./usr/share/doc/zep-glyfbake/examples/glyfbake.config \
  ./usr/lib/cmake/zep-glyfbake/zep-glyfbake-config.cmake ./usr/lib/cmake/zep-glyfbake/zep-glyfbake-config-version.cmake \
  ./usr/lib/cmake/zep-glyfbake/zep-glyfbake-targets.cmake ./usr/lib/cmake/zep-glyfbake/zep-glyfbake-bake.cmake \
  ./usr/lib/cmake/zep-glyfbake/zep-glyfbake-depfile.cmake; do
  check "the package holds $file" contains "$contents" "$file"
done
dpkg-deb -x "$package" "$work/unpacked"
depends=$(dpkg-deb -f "$package" Depends)
dependency_names=$(echo "$depends" | tr ',' '\n' | awk '{print $1}')
echo "Depends: $depends"
for library in $(readelf -d "$work/unpacked/usr/bin/zep-glyfbake" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
  owner=$(dpkg -S "*/$(dpkg-architecture -qDEB_HOST_MULTIARCH)/$library" | head -n 1 | cut -d: -f1)
  check "Depends names $owner, which holds $library" sh -c 'echo "$1" | grep -qx "$2"' - "$dependency_names" "$owner"
done
check "the packaged tool runs" contains "$("$work/unpacked/usr/bin/zep-glyfbake" --version)" "zep-glyfbake version"
check "apt would install the package" contains "$(apt-get install --simulate "$package" 2>&1)" "Inst zep-glyfbake"

echo "# $failures failed"
[ "$failures" -eq 0 ]
