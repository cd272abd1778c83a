#!/usr/bin/env bash
# consumer_test.sh ZIP TGZ VERSION BRIDGE_CLIENT WINE_RUN BUILD [BRIDGE_ENV]: the release
# archives as a CMake user meets them. Unpacked into an empty directory,
# each is a prefix that find_package(zorvu_launcher) accepts. With the
# Linux one, the project in consumer/ stamps a Bash and a Python target
# with zorvu_add_launcher, in each way of building named below, and the
# targets run under Wine on the host's real bash and python3 (copies of
# the bridge client stand in). A changed launcher, stamping tool, inline
# record or records file restamps what it concerns, and nothing else does.
# Exit 77: the archives were not made (scripts/package), or the bridge's
# host service does not listen.
set -euo pipefail
zip=$1 tgz=$2 version=$3 bridge_client=$4 wine_run=$5 wine_build=$6 bridge_env=${7:-}
# The test's build tree's Wine and prefix, whichever Wine this run uses.
wine() { "$wine_run" --build "$wine_build" "$@"; }
here=$(cd "$(dirname "$0")" && pwd)
for archive in "$zip" "$tgz"; do
  if [ ! -f "$archive" ]; then
    echo "skipped: $archive is missing; scripts/package makes the release archives"
    exit 77
  fi
done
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

# The Windows archive, for a native Windows build: found here too, with
# its own stamp.exe (which this host cannot run at build time).
mkdir -p "$work/zip" "$work/find"
unzip -q "$zip" -d "$work/zip"
printf '%s\n' 'cmake_minimum_required(VERSION 3.25)' 'project(find LANGUAGES NONE)' \
  'find_package(zorvu_launcher 0.2 CONFIG REQUIRED)' \
  'foreach(tool stamp launcher)' \
  '  get_target_property(file zorvu_launcher::${tool} IMPORTED_LOCATION)' \
  '  message(STATUS "${tool} ${zorvu_launcher_VERSION} ${file}")' \
  'endforeach()' >"$work/find/CMakeLists.txt"
zip_root=$work/zip/zorvu-launcher-$version-windows-x64
cmake -S "$work/find" -B "$work/find/build" -DCMAKE_PREFIX_PATH="$zip_root" \
  >"$work/find.log" 2>&1 || fail "the Windows archive: $(cat "$work/find.log")"
expect "the Windows archive's targets" "$(grep -E '^-- (stamp|launcher) ' "$work/find.log")" \
  "-- stamp $version $zip_root/bin/stamp.exe"$'\n'"-- launcher $version $zip_root/bin/launcher.exe"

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

. "$here/../support/pe_header_field.sh"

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
  # ARCH arm64: the arm64 launcher with the same records (run by the arm64
  # suites); GUI: the windowed one, run here.
  expect "$way: hello_arm64.exe" "$(records_of "$build/hello_arm64.exe")" "$(hello_records hello.sh)"
  expect "$way: hello_arm64.exe's machine" "$(pe_header_field "$build/hello_arm64.exe" 4)" aa64
  expect "$way: hello_windowed.exe's subsystem" "$(pe_header_field "$build/hello_windowed.exe" 92)" 0002
  status=0
  out=$(wine "$build/hello_windowed.exe" a "b c" 2>"$work/run.err") || status=$?
  expect "$way: hello_windowed.exe output" "$out$(cat "$work/run.err")" "hello from bash: [a] [b c]"
  expect "$way: hello_windowed.exe exit code" "$status" 3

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
