#!/usr/bin/env bash
# scripts/check_layers on small trees made here, one case a tree: what it must refuse (an upward include
# in angle brackets, one in a file git does not know yet) and what it must let pass (system headers in
# angle brackets, ignored build folders, a tracked file deleted from the work tree).
# Usage: check_layers_test.sh <source folder>
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
passed=0

# make_tree DIR: a repository with one file in each of three layers, engine including common.
make_tree() {
  mkdir -p "$1/scripts" "$1/common" "$1/engine" "$1/app"
  cp "$source_dir/scripts/check_layers" "$1/scripts/"
  printf '#pragma once\n' > "$1/common/a.h"
  printf '#pragma once\n' > "$1/app/c.h"
  printf '#include "common/a.h"\n#include <string>\n' > "$1/engine/b.cpp"
  printf '/build*/\n' > "$1/.gitignore"
  git -C "$1" init -q && git -C "$1" add -A && git -C "$1" -c user.name=t -c user.email=t@t commit -qm tree
}

# expect NAME STATUS MESSAGE SETUP: runs SETUP in a fresh tree, then the check; it must end with STATUS
# and, when MESSAGE is not empty, print it.
expect() {
  local name=$1 status=$2 message=$3 setup=$4 tree="$work/$1"
  make_tree "$tree" >/dev/null
  (cd "$tree" && eval "$setup")
  local out rc
  out=$(cd "$tree" && bash scripts/check_layers 2>&1)
  rc=$?
  if [ "$rc" = "$status" ] && { [ -z "$message" ] || grep -qF -- "$message" <<< "$out"; }; then
    passed=$((passed + 1))
  else
    echo "FAILED $name: status $rc (expected $status), output: $out"
    failed=$((failed + 1))
  fi
}

expect clean 0 "" ":"
expect angle_bracket_upward 1 "<app/c.h> is the project's own header" \
  "printf '#include <app/c.h>\n' >> engine/b.cpp && git add -A && git -c user.name=t -c user.email=t@t commit -qm up"
expect angle_bracket_same_layer 1 "<common/a.h> is the project's own header" \
  "printf '#include <common/a.h>\n' >> engine/b.cpp"
expect untracked_upward 1 "engine includes app" "printf '#include \"app/c.h\"\n' > engine/new.cpp"
expect ignored_build_folder 0 "" "mkdir -p build/engine && printf '#include \"app/c.h\"\n' > build/engine/x.cpp"
expect deleted_tracked_file 0 "" "rm engine/b.cpp"
expect system_header_named_like_a_folder 0 "" "printf '#include <engine>\n' >> engine/b.cpp"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
