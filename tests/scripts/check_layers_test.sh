#!/usr/bin/env bash
# scripts/check_layers on small trees made here, one case a tree: what it must refuse (an include that
# reaches up however it is spelt or wherever it hides, symbolic links, folders on no layer, macro includes,
# loops, a tree it cannot list) and what it must let pass (system headers in angle brackets, ignored build
# folders, a tracked file deleted from the work tree, includes inside comments).
# Usage: check_layers_test.sh <source folder>
set -uo pipefail
source_dir=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A tree made without git must not be taken for part of a repository around the temporary folder.
export GIT_CEILING_DIRECTORIES=$work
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
# and, when MESSAGE is not empty, print it (a refusal names the offending file in it).
expect() {
  local name=$1 status=$2 message=$3 setup=$4 tree="$work/$1"
  make_tree "$tree" >/dev/null
  (cd "$tree" && eval "$setup")
  local out rc
  out=$(cd "$tree" && scripts/check_layers 2>&1)
  rc=$?
  if [ "$rc" = "$status" ] && { [ -z "$message" ] || grep -qF -- "$message" <<< "$out"; }; then
    passed=$((passed + 1))
  else
    echo "FAILED $name: status $rc (expected $status), output: $out"
    failed=$((failed + 1))
  fi
}

expect clean 0 "" ":"
expect angle_bracket_upward 1 "engine/b.cpp:3: <app/c.h> is the project's own header" \
  "printf '#include <app/c.h>\n' >> engine/b.cpp && git add -A && git -c user.name=t -c user.email=t@t commit -qm up"
expect angle_bracket_same_layer 1 "engine/b.cpp:3: <common/a.h> is the project's own header" \
  "printf '#include <common/a.h>\n' >> engine/b.cpp"
expect untracked_upward 1 "engine/new.cpp:1: engine includes app" "printf '#include \"app/c.h\"\n' > engine/new.cpp"
expect ignored_build_folder 0 "" "mkdir -p build/engine && printf '#include \"app/c.h\"\n' > build/engine/x.cpp"
expect deleted_tracked_file 0 "" "rm engine/b.cpp"
expect system_header_named_like_a_folder 0 "" "printf '#include <engine>\n' >> engine/b.cpp"
expect not_from_the_root 1 "engine/b.cpp:3: \"d.h\" is not written from the repository root" \
  "printf '#pragma once\n' > engine/d.h && printf '#include \"d.h\"\n' >> engine/b.cpp"
expect loop_through_header_and_source 1 "include loop: common/a -> common/e -> common/a" \
  "printf '#include \"common/e.h\"\n' >> common/a.h && printf '#include \"common/a.h\"\n' > common/e.cpp &&
   printf '#pragma once\n' > common/e.h"

# Each way an include could reach up unseen, and the file the refusal must name.
expect dot_dot_in_the_name 1 "engine/b.cpp:3: engine includes app" \
  "printf '#include \"engine/../app/c.h\"\n' >> engine/b.cpp"
expect dot_dot_is_not_from_the_root 1 "engine/b.cpp:3: \"engine/../app/c.h\" is not written from the repository root" \
  "printf '#include \"engine/../app/c.h\"\n' >> engine/b.cpp"
expect symlink_to_a_header 1 "engine/c_link.h is a symbolic link" \
  "ln -s ../app/c.h engine/c_link.h && printf '#include \"engine/c_link.h\"\n' >> engine/b.cpp"
expect symlink_include_reaches_up 1 "engine/b.cpp:3: \"engine/c_link.h\" goes through a symbolic link" \
  "ln -s ../app/c.h engine/c_link.h && printf '#include \"engine/c_link.h\"\n' >> engine/b.cpp"
expect symlink_to_a_folder 1 "engine/b.cpp:3: \"engine/app_link/c.h\" goes through a symbolic link" \
  "ln -s ../app engine/app_link && printf '#include \"engine/app_link/c.h\"\n' >> engine/b.cpp"
expect macro_include 1 "engine/b.cpp:4: #include H: name the header" \
  "printf '#define H \"app/c.h\"\n#include H\n' >> engine/b.cpp"
expect comment_inside_the_include 1 "engine/b.cpp:3: engine includes app" \
  "printf '#include /* why */ \"app/c.h\"\n' >> engine/b.cpp"
expect comment_before_the_directive_name 1 "engine/b.cpp:3: engine includes app" \
  "printf '# /* why */ include \"app/c.h\"\n' >> engine/b.cpp"
expect comment_across_lines_in_the_include 1 "engine/b.cpp:3: engine includes app" \
  "printf '#include /* one\n two */ \"app/c.h\"\n' >> engine/b.cpp"
expect continued_line 1 "engine/b.cpp:3: engine includes app" \
  "printf '#inc\\\\\nlude \"app/c.h\"\n' >> engine/b.cpp"
expect comment_opener_in_a_string 1 "engine/b.cpp:4: engine includes app" \
  "printf 'const char* s = \"/*\";\n#include \"app/c.h\"\n// */\n' >> engine/b.cpp"
expect include_inside_comments_passes 0 "" \
  "printf '/*\n#include \"app/c.h\"\n*/\n// #include \"app/c.h\"\n// \\\\\n#include \"app/c.h\"\n' >> engine/b.cpp"
for suffix in cc inl hpp hh hxx ipp c cxx; do
  expect "suffix_$suffix" 1 "engine/x.$suffix:1: engine includes app" \
    "printf '#include \"app/c.h\"\n' > engine/x.$suffix"
done
expect included_file_of_any_name 1 "engine/x.def:1: engine includes app" \
  "printf '#include \"app/c.h\"\n' > engine/x.def && printf '#include \"engine/x.def\"\n' >> engine/b.cpp"
expect header_in_a_folder_on_no_layer 1 "engine/b.cpp:3: vendor/v.h is in a folder on no layer" \
  "mkdir vendor && printf '#include \"app/c.h\"\n' > vendor/v.h && printf '#include \"vendor/v.h\"\n' >> engine/b.cpp"
expect source_in_a_folder_on_no_layer 1 "vendor/v.cpp is in a folder on no layer" \
  "mkdir vendor && printf '#include \"app/c.h\"\n' > vendor/v.cpp"

# Outside a git checkout the files cannot be listed: one message, and a failure.
tree="$work/outside_git"
make_tree "$tree" >/dev/null
rm -rf "$tree/.git"
printf '#include "app/c.h"\n' > "$tree/engine/up.cpp"
out=$(cd "$tree" && scripts/check_layers 2>&1)
rc=$?
if [ "$rc" != 0 ] && [ "$(wc -l <<< "$out")" = 1 ] && grep -qF "cannot list the files" <<< "$out"; then
  passed=$((passed + 1))
else
  echo "FAILED outside_git: status $rc (expected non-zero), output: $out"
  failed=$((failed + 1))
fi

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
