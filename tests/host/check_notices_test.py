#!/usr/bin/env python3
"""scripts/check-notices on made-up link maps against the real notices file."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK_NOTICES = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "check-notices")

# Inputs from the build tree and LTO need no notice; the toolchain's do.
# "libgcc.a" is named; "libgcc_extra.a" and "crtfast.o" are not, and a
# name that only starts like a named one must not pass for it.
MAP = """\
Linker script and memory map

.text           0x0000000140001000    0x2d200
 .text          0x0000000140001000      0x100 /tmp/ccAbCd.ltrans0.ltrans.o
 .text          0x0000000140001100       0x20 launcher/liblauncher_core.a(main.cc.obj)
 .text          0x0000000140001120       0x40 /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc.a(_chkstk_ms.o)
 .text          0x0000000140001160       0x40 /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libgcc_extra.a(x.o)
 .text          0x00000001400011a0       0x10 /usr/lib/gcc/x86_64-w64-mingw32/12-posix/crtfast.o
 .text          0x00000001400011b0        0x0 /usr/x86_64-w64-mingw32/lib/libempty.a(nothing.o)
"""


def run(maps):
    with tempfile.TemporaryDirectory() as build:
        for name, text in maps.items():
            with open(os.path.join(build, name), "w") as link_map:
                link_map.write(text)
        result = subprocess.run([sys.executable, CHECK_NOTICES, build],
                                capture_output=True, text=True, check=False)
        return result.returncode, (result.stdout + result.stderr).replace(build, "BUILD")


class CheckNoticesTest(unittest.TestCase):
    def test_a_library_without_its_notice_fails_and_is_named(self):
        code, out = run({"stamp.map": MAP})
        self.assertEqual(code, 1)
        self.assertEqual(out, "check-notices: BUILD/stamp.map links libgcc_extra.a, crtfast.o, "
                              "which THIRD-PARTY-NOTICES does not name\n")

    def test_named_libraries_pass_in_each_map(self):
        named = MAP.replace("libgcc_extra.a", "libstdc++.a").replace("crtfast.o", "crtbegin.o")
        code, out = run({"launcher.map": named, "stamp.map": named})
        self.assertEqual(code, 0)
        self.assertEqual(out, "check-notices: every library in BUILD/launcher.map has its notice\n"
                              "check-notices: every library in BUILD/stamp.map has its notice\n")

    def test_a_build_without_maps_fails(self):
        code, out = run({})
        self.assertEqual(code, 1)
        self.assertEqual(out, "check-notices: no link map in BUILD\n")


if __name__ == "__main__":
    unittest.main()
