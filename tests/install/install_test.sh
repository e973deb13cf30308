#!/bin/sh
# The install test: installs the build into a temporary prefix, checks what
# lies there, then builds the outside program against it twice, with
# find_package(tarvex) and with pkg-config, and runs both, and the
# installed sketch tool.  The pkg-config build runs the README's own lines
# (its sh block that calls pkg-config), with the prefix for /opt/tarvex.
#
#   install_test.sh CMAKE BUILD_DIR OUTSIDE_DIR GENERATOR CXX CXXFLAGS LDFLAGS README
#
# CXXFLAGS and LDFLAGS are the build's own (a sanitizer build's outside
# program needs its sanitizer runtime too): `c++` in the README's lines is
# the build's compiler with them.  Without pkg-config the
# pkg-config half is left out and the test reports itself skipped (77).
set -eu
cmake=$1 build=$2 outside=$3 generator=$4 cxx=$5 cxxflags=$6 ldflags=$7 readme=$8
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
echo "== pkg-config, as the README says"
lines=$(awk '/^```sh$/ { block = ""; inside = 1; next }
             /^```$/ { if (inside && block ~ /pkg-config/) printf "%s", block; inside = 0; next }
             inside { block = block $0 "\n" }' "$readme")
[ -n "$lines" ] || { echo "$readme holds no sh block that calls pkg-config"; exit 1; }
lines=$(printf '%s\n' "$lines" | sed "s|/opt/tarvex|$prefix|g")
printf '%s\n' "$lines"
mkdir "$work/pc" "$work/cc"
cp "$outside/outside.cpp" "$work/pc/app.cpp"
printf '#!/bin/sh\nexec "%s" %s "$@" %s\n' "$cxx" "$cxxflags" "$ldflags" > "$work/cc/c++"
chmod +x "$work/cc/c++"
(cd "$work/pc" && PATH="$work/cc:$PATH" sh -e -c "$lines")
"$work/pc/a.out"
