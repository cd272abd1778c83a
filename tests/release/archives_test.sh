#!/usr/bin/env bash
# The release archives used on their own, as an integrator gets them:
# unpacked into an empty directory, the zip's stamp.exe stamps its
# launcher.exe and the target runs under Wine; the tar.gz's stamp stamps on
# the Linux host, and its output runs under Wine too (a host that
# cross-builds). Exit 77: the archives were not made (scripts/package).
set -euo pipefail
zip=$1 tgz=$2 version=$3 wine_run=$4 build=$5
# The build tree's Wine and prefix, whichever Wine this run uses.
wine() { "$wine_run" --build "$build" "$@"; }
for archive in "$zip" "$tgz"; do
  if [ ! -f "$archive" ]; then
    echo "skipped: $archive is missing; scripts/package makes the release archives"
    exit 77
  fi
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
win() { printf 'Z:%s' "${1//\//\\}"; }  # the path Wine shows for a host path
fail() { echo "FAIL: $*"; exit 1; }
expect() {  # expect WHAT ACTUAL EXPECTED
  [ "$2" == "$3" ] || fail "$1: got $(printf %q "$2"), want $(printf %q "$3")"
}

unzip -q "$zip" -d "$work/zip"
mkdir -p "$work/tgz"
tar -xzf "$tgz" -C "$work/tgz"
win_root=$work/zip/zorvu-launcher-$version-windows-x64
linux_root=$work/tgz/zorvu-launcher-$version-linux-x86_64
expect "zip contents" "$(cd "$work/zip" && find . -type f | sort)" \
  "$(printf "./zorvu-launcher-$version-windows-x64/%s\n" bin/launcher.exe bin/stamp.exe \
    share/doc/zorvu_launcher/launch-data.md)"
expect "tar.gz contents" "$(cd "$work/tgz" && find . -type f | sort)" \
  "$(printf "./zorvu-launcher-$version-linux-x86_64/%s\n" bin/stamp \
    share/doc/zorvu_launcher/launch-data.md)"

# The zip alone. It holds no interpreter: its stamp.exe stands in for
# python, so that the child's message and exit code show the launch through.
mkdir -p "$work/out"
app=$work/out/app.exe
wine "$win_root/bin/stamp.exe" --launcher "$(win "$win_root/bin/launcher.exe")" \
  --output "$(win "$app")" --record binary_type=Python --record workspace_name=main \
  --record symlink_runfiles_enabled=0 \
  --record "python_bin_path=$(win "$win_root/bin/stamp.exe")" --record use_zip_file=0 \
  >"$work/stamp.out" 2>"$work/stamp.err" || fail "stamp.exe: $(cat "$work/stamp.err")"
expect "stamp.exe output" "$(cat "$work/stamp.out" "$work/stamp.err")" ""
expect "stamp.exe --version" "$(wine "$win_root/bin/stamp.exe" --version)" $'stamp '"$version"$'\r'
expect "stamp.exe --print" "$(wine "$win_root/bin/stamp.exe" --print "$(win "$app")" | head -2)" \
  "# launcher version $version"$'\nbinary_type=Python'
expect "print the command" "$(wine "$app" --print_launcher_command)" \
  "$(win "$win_root/bin/stamp.exe")"$'\r\n'"$(win "$work/out/app")"$'\r\n--print_launcher_command\r'
status=0
wine "$app" extra >"$work/run.out" 2>"$work/run.err" || status=$?
expect "run exit code" "$status" 2
expect "run stderr" "$(cat "$work/run.err")" \
  "stamp: unknown argument \"$(win "$work/out/app")\""$'\r\nTry "stamp --help".\r'

# The tar.gz alone: the Linux tool stamps and prints any file.
"$linux_root/bin/stamp" --version >"$work/version" || fail "stamp --version"
expect "stamp --version" "$(cat "$work/version")" "stamp $version"
printf 'MZ stand-in' >"$work/stand-in.exe"
"$linux_root/bin/stamp" --launcher "$work/stand-in.exe" --output "$work/out/tool.exe" \
  --record binary_type=Bash --record workspace_name=main --record symlink_runfiles_enabled=0 \
  --record bash_bin_path=bash --record bash_file_rlocationpath=main/tool.sh
expect "stamp --print" "$("$linux_root/bin/stamp" --print "$work/out/tool.exe")" \
  $'binary_type=Bash\nworkspace_name=main\nsymlink_runfiles_enabled=0\nbash_bin_path=bash\nbash_file_rlocationpath=main/tool.sh'

# A host that cross-builds: the Linux tool stamps the zip's launcher.exe.
"$linux_root/bin/stamp" --launcher "$win_root/bin/launcher.exe" --output "$work/out/hello.exe" \
  --record binary_type=Bash --record workspace_name=main --record symlink_runfiles_enabled=0 \
  --record bash_bin_path=bash --record bash_file_rlocationpath=main/hello.sh
expect "launcher version on Linux" "$("$linux_root/bin/stamp" --print "$work/out/hello.exe" | head -1)" \
  "# launcher version $version"
expect "cross-stamped target" "$(wine "$work/out/hello.exe" a --print_launcher_command | head -2)" \
  $'bash.exe\r\n-c\r'
echo "release archives $version: zip and tar.gz each work on their own"
