#!/usr/bin/env bash
# The release's Linux stamp on an older system: the tar.gz's stamp runs in
# the Debian 11 root (glibc 2.31) that scripts/package builds it in, and
# every case of stamp_cases.sh gives the same output, messages, exit codes
# and files there as the host's own build of the tool gives on the host.
# Exit 77: the archives or the root were not made (scripts/package makes
# both).
set -euo pipefail
host_stamp=$1 zip=$2 tgz=$3
here=$(cd "$(dirname "$0")" && pwd)
debian_root=$here/../../scripts/debian-root
for archive in "$zip" "$tgz"; do
  if [ ! -f "$archive" ]; then
    echo "skipped: $archive is missing; scripts/package makes the release archives"
    exit 77
  fi
done
if [ ! -f "$("$debian_root" path debian11)/.complete" ]; then
  echo "skipped: no Debian 11 root; scripts/package makes it (scripts/linux-stamp)"
  exit 77
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/tgz" "$work/host" "$work/debian11"
tar -xzf "$tgz" -C "$work/tgz"
linux_stamp=$(echo "$work"/tgz/*/bin/stamp)
for side in host debian11; do
  unzip -q -j "$zip" '*/bin/launcher.exe' -d "$work/$side"
done
cp "$here/stamp_cases.sh" "$work/"

bash "$work/stamp_cases.sh" "$host_stamp" "$work/host"
"$debian_root" run debian11 --bind "$work" -- \
  bash "$work/stamp_cases.sh" "$linux_stamp" "$work/debian11"
# The root's own glibc is the one that ran it.
"$debian_root" run debian11 --bind "$work" -- ldd "$linux_stamp" >"$work/ldd" 2>&1
grep -q 'libc.so.6 => /lib/x86_64-linux-gnu/libc.so.6' "$work/ldd" || {
  echo "FAIL: ldd in the root: $(cat "$work/ldd")"
  exit 1
}

if ! diff -r "$work/host" "$work/debian11"; then
  echo "FAIL: the tar.gz's stamp in Debian 11 differs from the host's build"
  exit 1
fi
# The cases did run: a stamped file, and the codes a user sees.
[ -s "$work/debian11/hello.exe" ] || { echo "FAIL: nothing stamped"; exit 1; }
codes=$(cd "$work/debian11" && for f in *.code; do printf '%s=%s ' "${f%.code}" "$(cat "$f")"; done)
expected="bad-record=1 bare-json=0 bare=0 help=0 no-kind=1 print-json=0 print=0 refused-again=1 replace=0 stamp=0 usage=2 version=0 "
[ "$codes" = "$expected" ] || { echo "FAIL: exit codes $codes, want $expected"; exit 1; }
echo "Debian 11 ($("$debian_root" run debian11 -- ldd --version | head -n 1)): the release's stamp matches the host's build in $(ls "$work/debian11"/*.code | wc -l) cases"
