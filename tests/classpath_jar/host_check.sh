#!/bin/sh
# host_check.sh WINE_RUN STAGE_EXE WORK_DIR
#
# The classpath jar against a real JVM. The launcher, under Wine, writes a
# classpath jar whose entries have blanks, non-ASCII letters, directories and
# lines long enough to wrap (host_stage_test.cc); then the host's unzip and
# the JDK's jar tool must take the archive as it is, and with classes put at
# the places its Class-Path names, java must load every one of them through
# it.
#
# Also prepares a Linux symbolic link inside a junction directory: Wine shows
# it as a reparse point, so its removal can be checked not to enter it.
set -eu
wine_run=$1
stage=$2
work=$3
# Without a UTF-8 locale, non-ASCII file names do not reach the JDK's tools.
export LC_ALL=C.UTF-8
tab=$(printf '\t')

for tool in java javac jar unzip; do
  if ! command -v "$tool" >/dev/null 2>&1; then
    echo "host_check: no $tool on this host; scripts/setup installs it" >&2
    exit 1
  fi
done

rm -rf "$work"
mkdir -p "$work/walk/target/lib" "$work/walk/jd"
printf kept >"$work/walk/target/lib/a.jar"
ln -s ../target "$work/walk/jd/0"

ZORVU_HOST_WORK="Z:$(printf %s "$work" | tr / '\\')" "$wine_run" "$stage"

jvm=$work/jvm
mkdir -p "$work/src" "$work/main" "$work/classes" "$work/neg/bin" "$work/neg/cls"
cat >"$work/src/Main.java" <<'JAVA'
public class Main {
  public static void main(String[] args) throws Exception {
    for (String name : args) {
      Class.forName(name);
      System.out.println("loaded " + name);
    }
  }
}
JAVA
javac -d "$work/main" "$work/src/Main.java"

names=
while IFS=$tab read -r class kind path; do
  printf 'public class %s {}\n' "$class" >"$work/src/$class.java"
  names="$names $class"
done <"$jvm/layout.tsv"
printf 'public class N {}\n' >"$work/src/N.java"
(cd "$work/src" && javac -d "$work/classes" E*.java N.java)

first=yes
while IFS=$tab read -r class kind path; do
  case $kind in
    dir) cp "$work/classes/$class.class" "$jvm/$path/" ;;
    jar)
      if [ $first = yes ]; then
        jar cf "$jvm/$path" -C "$work/classes" "$class.class" -C "$work/main" Main.class
      else
        jar cf "$jvm/$path" -C "$work/classes" "$class.class"
      fi
      first=no
      ;;
  esac
done <"$jvm/layout.tsv"

if ! unzip -tq "$jvm/bin/classpath.jar"; then
  echo "host_check: unzip -t finds the launcher's jar broken" >&2
  exit 1
fi
listing=$(jar tf "$jvm/bin/classpath.jar")
if [ "$listing" != "$(printf 'META-INF/\nMETA-INF/MANIFEST.MF')" ]; then
  printf 'host_check: jar tf lists the launcher'"'"'s jar as:\n%s\n' "$listing" >&2
  exit 1
fi
echo "host_check: unzip -t and jar tf take the launcher's jar"
expected=$(for name in $names; do echo "loaded $name"; done)
# shellcheck disable=SC2086  # one argument per class name
actual=$(java -cp "$jvm/bin/classpath.jar" Main $names)
if [ "$actual" != "$expected" ]; then
  printf 'host_check: java did not load every entry.\nexpected:\n%s\nactual:\n%s\n' \
    "$expected" "$actual" >&2
  exit 1
fi
echo "host_check: java loaded$names through the launcher's jar"

# A directory entry needs its trailing '/': without it a JVM takes the entry
# for a jar and finds nothing there.
cp "$work/classes/N.class" "$work/neg/cls/"
printf 'Manifest-Version: 1.0\r\nClass-Path: ../cls\r\n' >"$work/neg/without.mf"
printf 'Manifest-Version: 1.0\r\nClass-Path: ../cls/\r\n' >"$work/neg/with.mf"
jar cvfm "$work/neg/bin/without.jar" "$work/neg/without.mf" >/dev/null
jar cvfm "$work/neg/bin/with.jar" "$work/neg/with.mf" >/dev/null
if java -cp "$work/neg/bin/without.jar:$work/main" Main N >/dev/null 2>&1; then
  echo "host_check: java found a directory entry without its trailing '/'" >&2
  exit 1
fi
actual=$(java -cp "$work/neg/bin/with.jar:$work/main" Main N)
if [ "$actual" != "loaded N" ]; then
  echo "host_check: java did not find the directory entry with its trailing '/': $actual" >&2
  exit 1
fi
echo "host_check: a directory entry is found with its trailing '/' and missed without it"
