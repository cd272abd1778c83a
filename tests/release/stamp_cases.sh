#!/usr/bin/env bash
# stamp_cases.sh STAMP DIR: runs STAMP the ways a build uses it, in DIR,
# which holds launcher.exe, with relative file names, so that two runs of
# it give the same messages. Each case leaves NAME.out, NAME.err and
# NAME.code; the files it writes stay in DIR.
set -uo pipefail
stamp=$1
cd "$2"
run() {  # run NAME ARGS...
  local name=$1
  shift
  "$stamp" "$@" >"$name.out" 2>"$name.err"
  echo $? >"$name.code"
}
bash_records=(--record binary_type=Bash --record workspace_name=main
  --record symlink_runfiles_enabled=0 --record bash_bin_path=bash)
printf '\xef\xbb\xbfbash_file_rlocationpath=main/hello.sh\r\n\r\nnote=from a file\n' >hello.records

run version --version
run help --help
run bare --print launcher.exe
run bare-json --print launcher.exe --json
run stamp --launcher launcher.exe --output hello.exe "${bash_records[@]}" \
  --records-file hello.records --record $'lines=one\ntwo\r\n' --record 'eq=a=b= ' \
  --record $'text=J\xc3\xb6rg \xe4\xb8\xad'
run print --print hello.exe
run print-json --print hello.exe --json
run refused-again --launcher hello.exe --output again.exe "${bash_records[@]}" \
  --records-file hello.records
cp hello.exe replaced.exe
run replace --launcher replaced.exe --output replaced.exe --replace "${bash_records[@]}" \
  --record bash_file_rlocationpath=main/other.sh
run bad-record --launcher launcher.exe --output bad.exe --record =x
run no-kind --launcher launcher.exe --output bad.exe --record binary_type=Perl
run usage --launcher launcher.exe
