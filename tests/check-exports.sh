#!/bin/sh
# Compares the defined dynamic symbols of the engine library with the export map.
set -eu
lib=$1 map=$2
expected=$(sed -n 's/^ *\([A-Za-z_][A-Za-z0-9_]*\);$/\1/p' "$map" | sort)
actual=$(nm -D --defined-only "$lib" | awk '{print $3}' | sort)
if [ "$expected" != "$actual" ]; then
  echo "exported symbols differ from $map"
  diff -u /dev/fd/3 /dev/fd/4 3<<E 4<<A || true
$expected
E
$actual
A
  exit 1
fi
# Both data words are one 32-bit value each.
for word in NvOptimusEnablement AmdPowerXpressRequestHighPerformance; do
  nm -D --defined-only -S "$lib" | grep -q " 0000000000000004 [DdBbGgRr] $word\$" || {
    echo "$word is not a 4-byte data word"; exit 1; }
done
echo "exports match"
