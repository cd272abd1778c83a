#!/usr/bin/env python3
"""scripts/check-size on a made-up build: the limit, and the rows of a link map."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK_SIZE = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "check-size")
LIMIT = 81920

# The parts of a GNU ld map the check reads, with the forms that trip a
# parser: a discarded section before the layout, a long section name whose
# numbers are on the next line, debug sections, fill, symbols, and inputs
# from the build tree, LTO, the toolchain's archives and start-up objects.
MAP = """\
Discarded input sections

 .text          0x0000000000000000     0x9999 libstdc++.a(never-kept.o)

Linker script and memory map

LOAD /usr/lib/gcc/x86_64-w64-mingw32/12-posix/crtbegin.o
.text           0x0000000140001000    0x2d200
 .text          0x0000000140001000      0x530 /usr/lib/gcc/x86_64-w64-mingw32/12-posix/../../../../x86_64-w64-mingw32/lib/crt2u.o
                0x00000001400014d0                mainCRTStartup
 .text          0x0000000140001530      0x100 /tmp/ccAbCd.ltrans0.ltrans.o
 .text$_ZNSt7__cxx1112basic_stringIwSt11char_traitsIwESaIwEE9_M_appendEPKwy
                0x0000000140001630       0x9a /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a(string-inst.o)
 .text          0x00000001400016d0       0x40 /usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a(eh_alloc.o)
 .text          0x0000000140001710       0x20 launcher/liblauncher_core.a(main.cc.obj)
 *fill*         0x0000000140001730       0x10
 .rdata         0x0000000140002000       0x10 /usr/x86_64-w64-mingw32/lib/libmingwex.a(lib64_libmingwex_a-mingw_pformat.o)
 .data          0x0000000140003000        0x0 /usr/x86_64-w64-mingw32/lib/libwinpthread.a(thread.o)
 .debug_info    0x0000000000000000     0x5000 /tmp/ccAbCd.ltrans0.ltrans.o
"""


def run(size, *options, windowed_size=None):
    with tempfile.TemporaryDirectory() as build:
        os.mkdir(os.path.join(build, "bin"))
        sizes = {"launcher": size}
        if windowed_size is not None:
            sizes["launcherw"] = windowed_size
        for name, bytes_ in sizes.items():
            with open(os.path.join(build, "bin", name + ".exe"), "wb") as exe:
                exe.write(b"\0" * bytes_)
            with open(os.path.join(build, name + ".map"), "w") as link_map:
                link_map.write(MAP)
        result = subprocess.run([sys.executable, CHECK_SIZE, *options, build],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout.replace(build, "BUILD")


class CheckSizeTest(unittest.TestCase):
    def test_at_the_limit_passes_with_the_size_alone(self):
        code, out = run(LIMIT)
        self.assertEqual(code, 0)
        self.assertEqual(out, "check-size: BUILD/bin/launcher.exe is 81,920 bytes within the limit of 81,920\n")

    def test_above_the_limit_fails_and_names_every_contributor(self):
        code, out = run(LIMIT + 1)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines(), [
            "check-size: BUILD/bin/launcher.exe is 81,921 bytes ABOVE the limit of 81,920",
            "contributors (section bytes from the link map, before stripping and alignment):",
            "  crt2u.o                                       1,328",
            "  the project's objects and LTO partitions        288",
            "  libstdc++.a                                     218",
            "  libmingwex.a                                     16",
            "  total                                         1,850",
        ])

    def test_the_windowed_launcher_is_bound_by_the_same_limit(self):
        code, out = run(1000, windowed_size=LIMIT + 1)
        self.assertEqual(code, 1)
        self.assertEqual(out.splitlines()[:3], [
            "check-size: BUILD/bin/launcher.exe is 1,000 bytes within the limit of 81,920",
            "check-size: BUILD/bin/launcherw.exe is 81,921 bytes ABOVE the limit of 81,920",
            "contributors (section bytes from the link map, before stripping and alignment):",
        ])

    def test_both_within_the_limit_pass(self):
        code, out = run(LIMIT, windowed_size=LIMIT)
        self.assertEqual(code, 0)
        self.assertEqual(out.splitlines(), [
            "check-size: BUILD/bin/launcher.exe is 81,920 bytes within the limit of 81,920",
            "check-size: BUILD/bin/launcherw.exe is 81,920 bytes within the limit of 81,920",
        ])

    def test_report_only_never_fails(self):
        code, out = run(LIMIT * 2, "--report-only")
        self.assertEqual(code, 0)
        self.assertEqual(out, "check-size: BUILD/bin/launcher.exe is 163,840 bytes\n")

    def test_contributors_on_request_within_the_limit(self):
        code, out = run(1000, "--contributors")
        self.assertEqual(code, 0)
        self.assertIn("  the project's objects and LTO partitions        288\n", out)


if __name__ == "__main__":
    unittest.main()
