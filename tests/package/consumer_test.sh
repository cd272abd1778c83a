#!/usr/bin/env bash
# consumer_test.sh TGZ VERSION BRIDGE_CLIENT [BRIDGE_ENV]: the Linux release
# archive as a CMake user meets it. Unpacked into an empty directory, it is
# the prefix that find_package(zorvu_launcher) accepts; the project in
# consumer/ stamps a Bash and a Python target with zorvu_add_launcher, in
# each way of building named below, and the targets run under Wine on the
# host's real bash and python3 (copies of the bridge client stand in).
# A changed launcher, stamping tool, inline record or records file restamps
# what it concerns, and nothing else does. Exit 77: the archive was not
# made (scripts/package), or the bridge's host service does not listen.
set -euo pipefail
tgz=$1 version=$2 bridge_client=$3 bridge_env=${4:-}
here=$(cd "$(dirname "$0")" && pwd)
if [ ! -f "$tgz" ]; then
  echo "skipped: $tgz is missing; scripts/package makes the release archives"
  exit 77
fi
if [ -z "${ZORVU_BRIDGE_PORT:-}" ] && [ -n "$bridge_env" ] && [ -f "$bridge_env" ]; then
  set -a && . "$bridge_env" && set +a
fi
if [ -z "${ZORVU_BRIDGE_PORT:-}" ]; then
  echo "skipped: the bridge's host service is not running (scripts/with-bridge)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got $(printf %q "$2"), want $(printf %q "$3")"
}

prefix=$work/prefix
mkdir -p "$prefix" "$work/tools"
tar -xzf "$tgz" -C "$prefix" --strip-components=1
stamp=$prefix/bin/stamp
for tool in bash python; do cp "$bridge_client" "$work/tools/$tool.exe"; done
win_tools="Z:${work//\//\\}\\tools"

records_of() { "$stamp" --print "$1" | tail -n +2; }  # without the version line
hello_records() {  # hello_records SCRIPT
  printf '%s\n' binary_type=Bash workspace_name=consumer symlink_runfiles_enabled=0 \
    "bash_bin_path=$win_tools\\bash.exe" "bash_file_rlocationpath=consumer/$1"
}
greet_records() {  # greet_records LAST_LINE_OF_THE_RECORDS_FILE
  printf '%s\n' binary_type=Python "python_bin_path=$win_tools\\python.exe" \
    workspace_name=consumer symlink_runfiles_enabled=1 "$1"
}

# rebuild BUILD WHAT [FILE...]: after FILEs are touched (or whatever changed
# before), a build restamps exactly the targets in WHAT ("-": none).
rebuild() {
  local build=$1 what=$2
  shift 2
  touch "$work/mark"
  sleep 0.01
  [ $# -eq 0 ] || touch "$@"
  cmake --build "$build" >"$work/build.log" 2>&1 || fail "$what: $(cat "$work/build.log")"
  for target in hello.exe bin/greet.exe; do
    local name=${target#bin/}
    local restamped=no
    [ "$build/$target" -nt "$work/mark" ] && restamped=yes
    local wanted=no
    case " $what " in *" ${name%.exe} "*) wanted=yes ;; esac
    expect "$what changed ($(basename "$build")): $name restamped" "$restamped" "$wanted"
  done
}

# Each way to build: Ninja, Unix Makefiles, and a cross build for Windows
# whose toolchain file looks for packages only in the target's root, where
# the package's folder is named instead.
for way in ninja makefiles cross; do
  case $way in
    ninja) args=(-G Ninja -DCMAKE_PREFIX_PATH="$prefix") ;;
    makefiles) args=(-G "Unix Makefiles" -DCMAKE_PREFIX_PATH="$prefix") ;;
    cross) args=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$here/../../cmake/mingw-w64-x86_64.cmake"
      -Dzorvu_launcher_DIR="$prefix/share/cmake/zorvu_launcher") ;;
  esac
  build=$work/build-$way
  src=$work/src-$way  # a copy, for the records file to change
  cp -r "$here/consumer" "$src"
  cmake -S "$src" -B "$build" "${args[@]}" -DTOOLS_DIR="$work/tools" \
    >"$work/configure.log" 2>&1 || fail "$way: $(cat "$work/configure.log")"
  grep -qx -- "-- zorvu_launcher $version" "$work/configure.log" \
    || fail "$way: no version $version in: $(cat "$work/configure.log")"
  cmake --build "$build" >"$work/build.log" 2>&1 || fail "$way: $(cat "$work/build.log")"
  expect "$way: hello.exe" "$(records_of "$build/hello.exe")" "$(hello_records hello.sh)"
  expect "$way: greet.exe" "$(records_of "$build/bin/greet.exe")" \
    "$(greet_records python_file_short_path=app/greet.py)"
  expect "$way: launcher version" "$("$stamp" --print "$build/hello.exe" | head -1)" \
    "# launcher version $version"

  status=0
  out=$(wine "$build/hello.exe" a "b c" 2>"$work/run.err") || status=$?
  expect "$way: hello.exe output" "$out$(cat "$work/run.err")" "hello from bash: [a] [b c]"
  expect "$way: hello.exe exit code" "$status" 3
  status=0
  out=$(wine "$build/bin/greet.exe" x é 2>"$work/run.err") || status=$?
  expect "$way: greet.exe output" "$out$(cat "$work/run.err")" "greetings from python: [x] [é]"
  expect "$way: greet.exe exit code" "$status" 4

  rebuild "$build" -
  rebuild "$build" "hello greet" "$prefix/bin/launcher.exe"
  rebuild "$build" "hello greet" "$stamp"
  sed -i 's|app/greet.py|app/other.py|' "$src/greet.records"
  rebuild "$build" greet
  expect "$way: greet.exe restamped" "$(records_of "$build/bin/greet.exe")" \
    "$(greet_records python_file_short_path=app/other.py)"
  cmake "$build" -DHELLO_SCRIPT=other.sh >"$work/configure.log" 2>&1 || fail "$(cat "$work/configure.log")"
  rebuild "$build" hello
  expect "$way: hello.exe restamped" "$(records_of "$build/hello.exe")" "$(hello_records other.sh)"
  cmake "$build" >"$work/configure.log" 2>&1 || fail "$(cat "$work/configure.log")"
  rebuild "$build" -
done
echo "CMake package $version: Bash and Python targets stamped, run and restamped"
