#!/bin/sh
# The build writes nothing into the source tree: after a build, git finds no
# file there that is not committed (ignored ones included), apart from the
# build trees and the sample run's out/. Exit 77 (skipped) outside a checkout.
#
#   check-source-tree.sh SOURCE_DIR BUILD_DIR
set -eu
source=$1 build=$2
cd "$source"
git rev-parse --is-inside-work-tree >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
case "$build/" in
  "$PWD"/*) build_rel=${build#"$PWD"/}/ ;;
  *) build_rel=build/ ;;
esac
left=$(git status --porcelain --untracked-files=normal --ignored=matching |
  grep -E '^(\?\?|!!) ' | cut -c4- | grep -v -x -F -e build/ -e out/ -e "$build_rel" || true)
if [ -n "$left" ]; then
  echo "files in the source tree that are not committed (did the build write them?):"
  echo "$left"
  echo "(a resources/shaders/glsl/ left by an older build can be deleted)"
  exit 1
fi
echo "source tree clean"
