#!/bin/sh
# The install test: installs the build into a temporary prefix, checks what
# lies there, then builds the outside program against it twice, with
# pkg-config and with find_package(tarvex), and runs both, and the
# installed sketch tool.
#
#   install_test.sh CMAKE BUILD_DIR OUTSIDE_DIR GENERATOR CXX CXXFLAGS LDFLAGS
#
# CXXFLAGS and LDFLAGS are the build's own (a sanitizer build's outside
# program needs its sanitizer runtime too).  Without pkg-config the
# pkg-config half is left out and the test reports itself skipped (77).
set -eu
cmake=$1 build=$2 outside=$3 generator=$4 cxx=$5 cxxflags=$6 ldflags=$7
work=$(mktemp -d "${TMPDIR:-/tmp}/tarvex-install-XXXXXX")
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

"$cmake" --install "$build" --prefix "$prefix" > "$work/install.log" || {
  cat "$work/install.log"
  exit 1
}
for f in lib/libidmsys.so lib/libksl.a lib/libtarvex_common.a lib/libqvtcpt41.so \
         include/tarvex/paramdes/solver/ksl.h include/tarvex/idmsys/dwgformat/drawing_header.h \
         lib/cmake/tarvex/tarvexConfig.cmake lib/pkgconfig/tarvex-ksl.pc lib/pkgconfig/tarvex-idmsys.pc \
         bin/ksl-sketch bin/pdmlaunch bin/qvparts bin/parts-hidden; do
  [ -e "$prefix/$f" ] || { echo "not installed: $f"; exit 1; }
done
# An internal header stays out.
if [ -e "$prefix/include/tarvex/paramdes/solver/nodes/geometry_node.h" ]; then
  echo "an internal header was installed"
  exit 1
fi
# The installed programs find their libraries under the prefix.
"$prefix/bin/ksl-sketch" --help > /dev/null
"$prefix/bin/qvparts" --help > /dev/null
"$prefix/bin/parts-hidden" --help > /dev/null

echo "== find_package(tarvex)"
mkdir "$work/src"
cp "$outside/outside.cpp" "$work/src/"
cp "$outside/outside.cmake" "$work/src/CMakeLists.txt"
"$cmake" -S "$work/src" -B "$work/cmake-build" -G "$generator" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_CXX_FLAGS="$cxxflags" -DCMAKE_EXE_LINKER_FLAGS="$ldflags" \
  > "$work/configure.log" || { cat "$work/configure.log"; exit 1; }
"$cmake" --build "$work/cmake-build" > "$work/build.log" || { cat "$work/build.log"; exit 1; }
"$work/cmake-build/outside"

if ! command -v pkg-config > /dev/null; then
  echo "pkg-config is not installed: the pkg-config files were not tried"
  exit 77
fi
echo "== pkg-config"
export PKG_CONFIG_PATH="$prefix/lib/pkgconfig"
flags=$(pkg-config --cflags --libs tarvex-ksl tarvex-idmsys)
echo "pkg-config --cflags --libs tarvex-ksl tarvex-idmsys: $flags"
# shellcheck disable=SC2086 # the flags are words
"$cxx" -std=c++20 $cxxflags -o "$work/outside-pc" "$work/src/outside.cpp" $flags $ldflags \
  -Wl,-rpath,"$prefix/lib"
"$work/outside-pc"
