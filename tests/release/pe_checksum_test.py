#!/usr/bin/env python3
"""The header checksum of every file stamp writes, read back with pefile
(Debian's python3-pefile, an implementation apart from the tool's): the
real launcher.exe stamped, replaced in place and stripped of a signature,
by stamp.exe under Wine and by the host's stamp, which must agree byte for
byte. Exit 77: a tool the test needs is missing."""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LAUNCHER, STAMP_EXE, HOST_STAMP, WINE_RUN, BUILD = sys.argv[1:6]
del sys.argv[1:6]

try:
    import pefile
except ImportError:
    print("skipped: python3-pefile is not installed (scripts/setup installs it)")
    sys.exit(77)
for needed, why in ((HOST_STAMP, "build the native preset"), (shutil.which("osslsigncode"), "scripts/setup installs osslsigncode")):
    if not needed or not os.path.exists(needed):
        print(f"skipped: {needed or 'osslsigncode'} is missing ({why})")
        sys.exit(77)

BASH = ["binary_type=Bash", "workspace_name=main", "symlink_runfiles_enabled=0",
        "bash_bin_path=bash", "bash_file_rlocationpath=main/hello.sh"]


def checksums(path):
    """The checksum in the header and the one pefile computes for the file."""
    pe = pefile.PE(path, fast_load=True)
    try:
        return pe.OPTIONAL_HEADER.CheckSum, pe.generate_checksum()
    finally:
        pe.close()


class PeChecksum(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()
        shutil.copy(LAUNCHER, os.path.join(self.dir, "launcher.exe"))

    def tearDown(self):
        shutil.rmtree(self.dir)

    def stamp(self, tool, *args):
        """Runs one tool in the test's directory, with relative file names,
        which both systems read alike."""
        # The build tree's Wine and prefix, whichever Wine this run uses.
        command = [WINE_RUN, "--build", BUILD, STAMP_EXE] if tool == "wine" else [HOST_STAMP]
        r = subprocess.run(command + list(args), cwd=self.dir, capture_output=True, check=False)
        self.assertEqual(r.returncode, 0, r.stderr)
        self.assertEqual(r.stderr.replace(b"\r", b""), b"")

    def records(self, values):
        return [a for v in values for a in ("--record", v)]

    def read(self, name):
        with open(os.path.join(self.dir, name), "rb") as f:
            return f.read()

    def assert_checksum_right(self, name):
        stored, computed = checksums(os.path.join(self.dir, name))
        self.assertNotEqual(stored, 0, name)
        self.assertEqual(stored, computed, name)

    def sign(self, source, target):
        key, cert = (os.path.join(self.dir, n) for n in ("key.pem", "cert.pem"))
        if not os.path.exists(key):
            subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                            "-subj", "/CN=zorvu test signer", "-keyout", key, "-out", cert],
                           check=True, capture_output=True)
        subprocess.run(["osslsigncode", "sign", "-certs", cert, "-key", key,
                        "-in", os.path.join(self.dir, source), "-out", os.path.join(self.dir, target)],
                       check=True, capture_output=True)

    def test_stamped_copies_carry_their_checksum_and_the_same_bytes(self):
        for tool in ("wine", "host"):
            self.stamp(tool, "--launcher", "launcher.exe", "--output", f"{tool}.exe",
                       *self.records(BASH))
            self.assert_checksum_right(f"{tool}.exe")
        self.assertEqual(self.read("wine.exe"), self.read("host.exe"))
        self.stamp("host", "--launcher", "launcher.exe", "--output", "again.exe", *self.records(BASH))
        self.assertEqual(self.read("again.exe"), self.read("host.exe"))

    def test_replace_in_place(self):
        for tool in ("wine", "host"):
            name = f"{tool}.exe"
            self.stamp(tool, "--launcher", "launcher.exe", "--output", name, *self.records(BASH))
            before = self.read(name)
            self.stamp(tool, "--launcher", name, "--output", name, "--replace",
                       *self.records(BASH[:4] + ["bash_file_rlocationpath=main/a/longer/path.sh"]))
            self.assertNotEqual(self.read(name), before)
            self.assert_checksum_right(name)

    def test_strip_signature(self):
        self.stamp("host", "--launcher", "launcher.exe", "--output", "stamped.exe",
                   *self.records(BASH))
        self.sign("stamped.exe", "signed.exe")
        self.sign("launcher.exe", "signed-bare.exe")
        for tool in ("wine", "host"):
            self.stamp(tool, "--launcher", "signed.exe", "--output", f"{tool}-restamped.exe",
                       "--strip-signature", "--replace", *self.records(BASH[:4] + ["bash_file_rlocationpath=main/new.sh"]))
            self.assert_checksum_right(f"{tool}-restamped.exe")
            self.stamp(tool, "--launcher", "signed-bare.exe", "--output", f"{tool}-stripped.exe",
                       "--strip-signature", *self.records(BASH))
            self.assert_checksum_right(f"{tool}-stripped.exe")
        self.assertEqual(self.read("wine-restamped.exe"), self.read("host-restamped.exe"))
        # Stripping gives the file as stamping the unsigned launcher does.
        self.assertEqual(self.read("host-stripped.exe"), self.read("stamped.exe"))


if __name__ == "__main__":
    unittest.main()
