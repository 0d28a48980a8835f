#!/bin/sh
# Installs the build tree into a fresh prefix and checks it as a new user would:
# exactly the engine's files, a versioned library with its SONAME links, the
# sample host running without LD_LIBRARY_PATH or --resources (also through a
# symbolic link, and saying which --resources to give when the resources are
# missing), and the example built and run against the installation once with
# pkg-config and once with find_package(lumora CONFIG REQUIRED).
#
#   check-install.sh BUILD_DIR SOURCE_DIR WORK_DIR LIBDIR C_COMPILER [FLAGS]
#
# FLAGS (one word list) go to the example's compile and link, for a sanitizer
# build of the library.
set -eu
build=$1 source=$2 work=$3 libdir=$4 cc=$5 flags=${6:-}
prefix=$work/prefix
fail() { echo "check-install: $*"; exit 1; }

rm -rf "$work"
mkdir -p "$work"
cmake --install "$build" --prefix "$prefix" >"$work/install.log"

# Exactly the engine's own files.
(cd "$build/share/lumora/resources" && find . -type f | sed 's|^\.|share/lumora/resources|') >"$work/expected"
cat >>"$work/expected" <<LIST
bin/lumora-host
include/lumora_engine.h
$libdir/cmake/lumora/lumoraConfig.cmake
$libdir/cmake/lumora/lumoraConfigVersion.cmake
$libdir/cmake/lumora/lumoraTargets.cmake
$libdir/liblumora_engine.so
$libdir/liblumora_engine.so.3
$libdir/liblumora_engine.so.3.0.5
$libdir/pkgconfig/lumora.pc
LIST
(cd "$prefix" && find . -type f -o -type l) | sed 's|^\./||' |
  sed "s|^$libdir/cmake/lumora/lumoraTargets-[a-z]*\.cmake\$|$libdir/cmake/lumora/lumoraTargets.cmake|" |
  sort -u >"$work/installed"
sort -u "$work/expected" -o "$work/expected"
diff -u "$work/expected" "$work/installed" || fail "the installed files differ from the expected list"
grep -q 'shaders/glsl/vs_simple.bin' "$work/installed" || fail "no packed shaders installed"

lib=$prefix/$libdir
[ "$(readlink "$lib/liblumora_engine.so")" = liblumora_engine.so.3 ] || fail "development link"
[ "$(readlink "$lib/liblumora_engine.so.3")" = liblumora_engine.so.3.0.5 ] || fail "SONAME link"
readelf -d "$lib/liblumora_engine.so.3.0.5" | grep -q 'SONAME.*\[liblumora_engine\.so\.3\]' || fail "SONAME"

# The sample host finds the library through its run path and its resources
# beside its real path.
samples=$prefix/share/lumora/resources/samples
run_host() {
  env -u LD_LIBRARY_PATH "$1" --input "$samples/astronaut.png" --faces "$samples/astronaut.faces.json" \
    --smooth 0.5 --output "$work/host.png"
}
run_host "$prefix/bin/lumora-host" | grep -q "wrote $work/host.png" || fail "the installed host did not run"
mkdir -p "$work/links"
ln -s "$prefix/bin/lumora-host" "$work/links/lumora-host"
run_host "$work/links/lumora-host" | grep -q "wrote" || fail "the host behind a symbolic link did not run"
mkdir -p "$work/bare"
cp -a "$prefix/bin" "$prefix/$libdir" "$work/bare/"
if run_host "$work/bare/bin/lumora-host" 2>"$work/bare.log"; then fail "a host without resources ran"; fi
grep -q "give --resources PREFIX/share/lumora/resources" "$work/bare.log" || fail "no --resources advice: $(cat "$work/bare.log")"

# The example against the installation: pkg-config, then a CMake project.
check_example() {
  "$1" "$prefix/share/lumora/resources" >"$work/example.log" || fail "$1 failed: $(cat "$work/example.log")"
  grep -q "ran one 1280x720 frame, [1-9][0-9]* of" "$work/example.log" || fail "$1: $(cat "$work/example.log")"
}
export PKG_CONFIG_PATH="$lib/pkgconfig"
# shellcheck disable=SC2046,SC2086
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$source/examples/minimal.c" \
  $(pkg-config --cflags --libs lumora) -Wl,-rpath,"$(pkg-config --variable=libdir lumora)" -o "$work/minimal-pkgconfig"
check_example "$work/minimal-pkgconfig"
[ "$(cd "$(pkg-config --variable=resourcedir lumora)" && pwd -P)" = "$(cd "$prefix/share/lumora/resources" && pwd -P)" ] ||
  fail "pkg-config resourcedir: $(pkg-config --variable=resourcedir lumora)"
# The example built with the resource directory pkg-config names finds it alone.
# shellcheck disable=SC2046,SC2086
"$cc" -std=c99 -Wall -Wextra -Wpedantic -Werror $flags "$source/examples/minimal.c" \
  -DLUMORA_RESOURCE_DIR="\"$(pkg-config --variable=resourcedir lumora)\"" \
  $(pkg-config --cflags --libs lumora) -Wl,-rpath,"$(pkg-config --variable=libdir lumora)" -o "$work/minimal-resourcedir"
"$work/minimal-resourcedir" >"$work/example.log" || fail "minimal without arguments: $(cat "$work/example.log")"
cmake -S "$source/examples" -B "$work/example-build" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_C_FLAGS="-Wall -Wextra -Werror $flags" -DCMAKE_EXE_LINKER_FLAGS="$flags" >"$work/example-cmake.log" ||
  fail "configuring the CMake example: $(cat "$work/example-cmake.log")"
cmake --build "$work/example-build" >>"$work/example-cmake.log" || fail "building the CMake example"
check_example "$work/example-build/minimal"
# The CMake package's LUMORA_RESOURCE_DIR reaches the example.
"$work/example-build/minimal" >"$work/example.log" || fail "CMake example without arguments: $(cat "$work/example.log")"
echo "install checks passed"
