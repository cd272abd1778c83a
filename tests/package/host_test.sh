#!/usr/bin/env bash
# host_test.sh BUILD SOURCE VERSION: the CMake package on the host alone.
# The native build BUILD installed into an empty prefix is found by the
# versions it is compatible with and by no other, and only with a launcher
# in it; zorvu_add_launcher refuses its misuse with its own message; and
# the project at SOURCE added to a parent as a subdirectory brings no test,
# benchmark or packaging, but stamps the parent's target.
set -euo pipefail
build=$1 source=$2 version=$3
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got $(printf %q "$2"), want $(printf %q "$3")"
}
# CMake wraps its error messages: the first one's text, on one line.
error_of() {
  sed -n '/^CMake Error/,/^$/p' "$1" | sed '1d; /^Call Stack/,$d' | tr -s ' \n' ' ' | sed 's/^ //; s/ $//'
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
rm -f "$prefix/bin/launcher.exe"  # a native build has one only when given one

# project DIR CMAKE_TEXT: a project of no language that finds the package.
project() {
  mkdir -p "$1"
  printf 'cmake_minimum_required(VERSION 3.25)\nproject(p LANGUAGES NONE)\n%s\n' "$2" >"$1/CMakeLists.txt"
}
configure() {  # configure DIR [ARGS...]: 0 when configured, its output in DIR.log
  local dir=$1
  shift
  cmake -S "$dir" -B "$dir/build" -DCMAKE_PREFIX_PATH="$prefix" "$@" >"$dir.log" 2>&1
}

project "$work/no_launcher" 'find_package(zorvu_launcher 0.2 CONFIG REQUIRED)'
configure "$work/no_launcher" && fail "found without a launcher.exe"
grep -qF "$prefix/bin/launcher.exe is missing." "$work/no_launcher.log" \
  || fail "no reason for the missing launcher: $(cat "$work/no_launcher.log")"
printf 'MZ stand-in' >"$prefix/bin/launcher.exe"  # no version resource

# The versions asked for, and whether this one serves them.
for case in 0.2:yes 0.2.0:yes 0.1:no 0.3:no 1.0:no; do
  want=${case%:*} found=${case##*:}
  dir=$work/version-${want//./_}
  project "$dir" "find_package(zorvu_launcher $want CONFIG REQUIRED)
foreach(tool stamp launcher)
  get_target_property(file zorvu_launcher::\${tool} IMPORTED_LOCATION)
  message(STATUS \"\${tool} \${zorvu_launcher_VERSION} \${file}\")
endforeach()"
  if configure "$dir"; then got=yes; else got=no; fi
  expect "version $want accepted" "$got" "$found"
  if [ "$found" = yes ]; then
    expect "$want: the targets" "$(grep -E '^-- (stamp|launcher) ' "$dir.log")" \
      "-- stamp $version $prefix/bin/stamp"$'\n'"-- launcher $version $prefix/bin/launcher.exe"
  else
    grep -qF "zorvu_launcherConfig.cmake, version: $version" "$dir.log" || fail "$want: $(cat "$dir.log")"
  fi
done

# Misuse of the function: each case's call, and the start of its message.
find='find_package(zorvu_launcher 0.2 CONFIG REQUIRED)'
misuse=(
  "$find
zorvu_add_launcher(t BINARY_TYPE Perl)"
  'zorvu_add_launcher(t): BINARY_TYPE must be Bash, Python or Java, not "Perl"'
  "$find
zorvu_add_launcher(t RECORDS binary_type=Bash)"
  'zorvu_add_launcher(t): BINARY_TYPE must be Bash, Python or Java, not ""'
  "$find
zorvu_add_launcher(t BINARY_TYPE Bash RECORD a=b)"
  'zorvu_add_launcher(t): unknown arguments: RECORD;a=b'
  "$find
zorvu_add_launcher(t BINARY_TYPE Bash RECORDS x=y \"a=b\\r\\nc=d\")"
  'zorvu_add_launcher(t): the record "a=b\r\nc=d" holds a line break'
  "$find
zorvu_add_launcher(t BINARY_TYPE Bash ARCH x86)"
  'zorvu_add_launcher(t): ARCH must be x64 or arm64, not "x86"'
  "add_executable(zorvu_launcher::stamp IMPORTED)
add_executable(zorvu_launcher::launcher IMPORTED)
include($prefix/share/cmake/zorvu_launcher/zorvu_add_launcher.cmake)
zorvu_add_launcher(t BINARY_TYPE Bash ARCH arm64)"
  'zorvu_add_launcher(t): no target zorvu_launcher::launcher_arm64: find_package(zorvu_launcher) first (a Linux build of its source tree needs ZORVU_LAUNCHER_ARM64_EXE)'
  "include($prefix/share/cmake/zorvu_launcher/zorvu_add_launcher.cmake)
zorvu_add_launcher(t BINARY_TYPE Bash)"
  'zorvu_add_launcher(t): no target zorvu_launcher::stamp: find_package(zorvu_launcher) first (a Linux build of its source tree needs ZORVU_LAUNCHER_EXE)'
)
for ((i = 0; i < ${#misuse[@]}; i += 2)); do
  dir=$work/misuse-$i
  project "$dir" "${misuse[i]}"
  configure "$dir" && fail "accepted: ${misuse[i]}"
  expect "misuse $((i / 2))" "$(error_of "$dir.log")" "${misuse[i + 1]}"
done

# Records keep their order and their semicolons, a generator expression is
# evaluated, and a relative OUTPUT lands below the current binary directory.
dir=$work/records
project "$dir" "$find
zorvu_add_launcher(t BINARY_TYPE Java OUTPUT out/t.exe RECORDS
  workspace_name=main symlink_runfiles_enabled=0 java_bin_path=java.exe
  \"classpath=lib/a.jar;lib/b.jar\" java_start_class=\$<LOWER_CASE:MAIN>)"
configure "$dir" -G Ninja || fail "$(cat "$dir.log")"
cmake --build "$dir/build" >"$dir.log" 2>&1 || fail "$(cat "$dir.log")"
records_of() { "$prefix/bin/stamp" --print "$1" | tail -n +2; }  # without the version line
expect "records in order" "$(records_of "$dir/build/out/t.exe")" \
  "$(printf '%s\n' binary_type=Java workspace_name=main symlink_runfiles_enabled=0 \
    java_bin_path=java.exe "classpath=lib/a.jar;lib/b.jar" java_start_class=main)"

# A subdirectory of a parent that has tests of its own.
parent=$work/parent
mkdir -p "$parent"
cp "$here/parent/CMakeLists.txt" "$parent/"
cmake -S "$parent" -B "$parent/build" -G Ninja -DZORVU_SOURCE_DIR="$source" \
  >"$work/parent.log" 2>&1 && fail "a Linux parent stamped without a launcher.exe"
expect "a Linux parent without a launcher.exe" "$(error_of "$work/parent.log")" \
  'zorvu_add_launcher(tool): no target zorvu_launcher::launcher: find_package(zorvu_launcher) first (a Linux build of its source tree needs ZORVU_LAUNCHER_EXE)'
cmake "$parent/build" -DZORVU_LAUNCHER_EXE="$prefix/bin/launcher.exe" \
  >"$work/parent.log" 2>&1 || fail "$(cat "$work/parent.log")"
cmake --build "$parent/build" >"$work/parent.log" 2>&1 || fail "$(cat "$work/parent.log")"
expect "the parent's target" "$(records_of "$parent/build/tool.exe")" \
  "$(printf '%s\n' binary_type=Bash workspace_name=parent symlink_runfiles_enabled=0 \
    bash_bin_path=bash bash_file_rlocationpath=parent/tool.sh)"
expect "tests in the parent" "$(cd "$parent/build" && ctest -N | tail -1)" "Total Tests: 0"
expect "test programs built" "$(cd "$parent/build" && ninja -t targets all | grep -c '_test\b' || true)" 0
[ ! -e "$parent/build/CPackConfig.cmake" ] || fail "the subproject set up CPack"
cmake --install "$parent/build" --prefix "$work/parent-prefix" >/dev/null
expect "installed by the parent" "$(find "$work/parent-prefix" -type f 2>/dev/null)" ""
echo "CMake package $version on the host: versions, misuse and a parent project"
