# Sourced by wine-env and wine-run: which Wine runs the Windows programs, and
# its settings.
#
# The host's Wine, unless ZORVU_WINE_ROOT names a Debian root held mounted by
# `debian-root with` (the build tree and the temporary directory at their own
# paths inside, for the programs and the marks of wine-run): then that root's
# Wine, run in the current directory. Each Wine has a prefix of its own in a
# build tree, since a newer Wine upgrades a prefix and two servers must not
# share one.
export WINEDEBUG=-all
# Wine maps non-ASCII file names and arguments through the host locale.
export LC_ALL=C.UTF-8
export WINEDLLOVERRIDES="winedbg.exe=d;mscoree=d;mshtml=d"
unset DISPLAY WAYLAND_DISPLAY

# The words before a Wine program (wine, wineserver, wineboot) and its arguments.
in_wine=()
if [ -n "${ZORVU_WINE_ROOT:-}" ]; then
  [ "$(id -u)" = 0 ] || in_wine=(sudo --preserve-env)
  in_wine+=(chroot "$ZORVU_WINE_ROOT" /bin/sh -c
    'cd "$0" || { echo "wine: $0 is not mounted in the root" >&2; exit 125; }; exec "$@"'
    "$PWD")
fi

# wine_prefix BUILD: the build tree's prefix for this Wine.
wine_prefix() {
  if [ -n "${ZORVU_WINE_ROOT:-}" ]; then
    echo "$1/wineprefix-$(basename "$ZORVU_WINE_ROOT")"
  else
    echo "$1/wineprefix"
  fi
}
