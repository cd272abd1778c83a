#!/usr/bin/env bash
# The release archives used on their own, as an integrator gets them:
# unpacked into an empty directory, the zip's stamp.exe stamps its
# launcher.exe and launcherw.exe and the targets run under Wine; the tar.gz's
# stamp stamps on the Linux host, and its output runs under Wine too (a host that
# cross-builds). The arm64 zip holds the arm64 launchers, which the tar.gz
# also carries, and the x64 stamp.exe. Each holds the checkout's licence and
# notices, and SHA256SUMS beside them holds their checksums. Exit 77: the
# archives were not made (scripts/package).
set -euo pipefail
zip=$1 tgz=$2 version=$3 wine_run=$4 build=$5 source=$6 arm64_zip=$7
# The build tree's Wine and prefix, whichever Wine this run uses.
wine() { "$wine_run" --build "$build" "$@"; }
for archive in "$zip" "$tgz" "$arm64_zip"; do
  if [ ! -f "$archive" ]; then
    echo "skipped: $archive is missing; scripts/package makes the release archives"
    exit 77
  fi
done
(cd "$(dirname "$zip")" && sha256sum --check --quiet --strict SHA256SUMS) \
  || { echo "FAIL: SHA256SUMS does not match the archives"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }  # the path Wine shows for a host path
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got $(printf %q "$2"), want $(printf %q "$3")"
}

unzip -q "$zip" -d "$work/zip"
unzip -q "$arm64_zip" -d "$work/arm64"
mkdir -p "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
win_root=$work/zip/zorvu-launcher-$version-windows-x64
arm64_root=$work/arm64/zorvu-launcher-$version-windows-arm64
linux_root=$work/tgz/zorvu-launcher-$version-linux-x86_64
. "$(dirname "$0")/../support/pe_header_field.sh"
package=(share/cmake/zorvu_launcher/zorvu_add_launcher.cmake
  share/cmake/zorvu_launcher/zorvu_launcherConfig.cmake
  share/cmake/zorvu_launcher/zorvu_launcherConfigVersion.cmake)
docs=(LICENSE NOTICE THIRD-PARTY-NOTICES launch-data.md)
expect "zip contents" "$(cd "$work/zip" && find . -type f | LC_ALL=C sort)" \
  "$(printf "./zorvu-launcher-$version-windows-x64/%s\n" bin/launcher.exe bin/launcherw.exe bin/stamp.exe \
    "${package[@]}" "${docs[@]/#/share/doc/zorvu_launcher/}")"
expect "arm64 zip contents" "$(cd "$work/arm64" && find . -type f | LC_ALL=C sort)" \
  "$(printf "./zorvu-launcher-$version-windows-arm64/%s\n" bin/launcher.exe bin/launcherw.exe \
    bin/stamp.exe "${package[@]}" "${docs[@]/#/share/doc/zorvu_launcher/}")"
expect "tar.gz contents" "$(cd "$work/tgz" && find . -type f | LC_ALL=C sort)" \
  "$(printf "./zorvu-launcher-$version-linux-x86_64/%s\n" bin/arm64/launcher.exe \
    bin/arm64/launcherw.exe bin/launcher.exe bin/launcherw.exe bin/stamp "${package[@]}" \
    "${docs[@]/#/share/doc/zorvu_launcher/}")"
# A host that cross-builds gets the very launchers of the Windows archives;
# ARM64 Windows runs the x64 stamp.exe.
for exe in launcher.exe launcherw.exe; do
  cmp "$win_root/bin/$exe" "$linux_root/bin/$exe" || fail "the two x64 $exe differ"
  cmp "$arm64_root/bin/$exe" "$linux_root/bin/arm64/$exe" || fail "the two arm64 $exe differ"
  expect "the x64 $exe's machine" "$(pe_header_field "$win_root/bin/$exe" 4)" 8664
  expect "the arm64 $exe's machine" "$(pe_header_field "$arm64_root/bin/$exe" 4)" aa64
done
cmp "$win_root/bin/stamp.exe" "$arm64_root/bin/stamp.exe" || fail "the two stamp.exe differ"
# The licence as the repository has it, in each archive.
for root in "$win_root" "$arm64_root" "$linux_root"; do
  for doc in LICENSE NOTICE THIRD-PARTY-NOTICES; do
    cmp -s "$root/share/doc/zorvu_launcher/$doc" "$source/$doc" || fail "$doc in $root differs"
  done
done
grep -q "^---- LLVM Exceptions to the Apache 2.0 License ----$" "$win_root/share/doc/zorvu_launcher/LICENSE" \
  || fail "LICENSE without the LLVM exception"

# The zip alone. It holds no interpreter: its stamp.exe stands in for
# python, so that the child's message and exit code show the launch through.
mkdir -p "$work/out"
# stamp_python LAUNCHER NAME: the zip's stamp.exe stamps out/NAME.exe from
# the zip's LAUNCHER and says nothing.
stamp_python() {
  wine "$win_root/bin/stamp.exe" --launcher "$(win "$win_root/bin/$1")" \
    --output "$(win "$work/out/$2.exe")" --record binary_type=Python --record workspace_name=main \
    --record symlink_runfiles_enabled=0 \
    --record "python_bin_path=$(win "$win_root/bin/stamp.exe")" --record use_zip_file=0 \
    >"$work/stamp.out" 2>"$work/stamp.err" || fail "stamp.exe: $(cat "$work/stamp.err")"
  expect "stamp.exe output for $1" "$(cat "$work/stamp.out" "$work/stamp.err")" ""
}
# run_extra NAME: out/NAME.exe runs its child, whose refusal of the argument
# arrives on the redirected standard error with its exit code.
run_extra() {
  local status=0
  wine "$work/out/$1.exe" extra >"$work/run.out" 2>"$work/run.err" || status=$?
  expect "$1 exit code" "$status" 2
  expect "$1 stderr" "$(cat "$work/run.err")" \
    "stamp: unknown argument \"$(win "$work/out/$1")\""$'\r\nTry "stamp --help".\r'
}
app=$work/out/app.exe
stamp_python launcher.exe app
expect "stamp.exe --version" "$(wine "$win_root/bin/stamp.exe" --version)" $'stamp '"$version"$'\r'
expect "stamp.exe --print" "$(wine "$win_root/bin/stamp.exe" --print "$(win "$app")" | head -2)" \
  "# launcher version $version"$'\nbinary_type=Python'
expect "print the command" "$(wine "$app" --print_launcher_command)" \
  "$(win "$win_root/bin/stamp.exe")"$'\r\n'"$(win "$work/out/app")"$'\r\n--print_launcher_command\r'
run_extra app
# The windowed launcher, the same way: its child's output and exit code on
# the redirected handles.
stamp_python launcherw.exe appw
run_extra appw

# The tar.gz alone: the Linux tool stamps and prints any file.
"$linux_root/bin/stamp" --version >"$work/version" || fail "stamp --version"
expect "stamp --version" "$(cat "$work/version")" "stamp $version"
printf 'MZ stand-in' >"$work/stand-in.exe"
"$linux_root/bin/stamp" --launcher "$work/stand-in.exe" --output "$work/out/tool.exe" \
  --record binary_type=Bash --record workspace_name=main --record symlink_runfiles_enabled=0 \
  --record bash_bin_path=bash --record bash_file_rlocationpath=main/tool.sh
expect "stamp --print" "$("$linux_root/bin/stamp" --print "$work/out/tool.exe")" \
  $'# no launcher version found\nbinary_type=Bash\nworkspace_name=main\nsymlink_runfiles_enabled=0\nbash_bin_path=bash\nbash_file_rlocationpath=main/tool.sh'

# A host that cross-builds: the Linux tool stamps the zip's launcher.exe.
"$linux_root/bin/stamp" --launcher "$win_root/bin/launcher.exe" --output "$work/out/hello.exe" \
  --record binary_type=Bash --record workspace_name=main --record symlink_runfiles_enabled=0 \
  --record bash_bin_path=bash --record bash_file_rlocationpath=main/hello.sh
expect "launcher version on Linux" "$("$linux_root/bin/stamp" --print "$work/out/hello.exe" | head -1)" \
  "# launcher version $version"
expect "cross-stamped target" "$(wine "$work/out/hello.exe" a --print_launcher_command | head -2)" \
  $'bash.exe\r\n-c\r'
echo "release archives $version: zip and tar.gz each work on their own"
