#!/usr/bin/env python3
"""stamp --print read back by programs: the JSON form through a JSON parser,
and the text form by undoing its %XX groups, for records whose values a
line-based reader would get wrong."""
import json
import os
import re
import subprocess
import sys
import tempfile
import unittest

STAMP = sys.argv.pop(1)

RECORDS = [
    ("binary_type", "Bash"),
    ("workspace_name", "main"),
    ("symlink_runfiles_enabled", "0"),
    ("bash_bin_path", "C:\\tools\\bash.exe"),
    ("bash_file_rlocationpath", "main/hello.sh"),
    ("line_feed", "one\ntwo\n"),
    ("carriage_return", "one\r\ntwo\r"),
    ("equal_signs", "a=b==c="),
    ("non_ascii", "J\u00f6rg \u4e2d\U0001F600 \u202eevil"),
    ("trailing_blank", "value "),
    ("fake_remark", "x\t# unknown key"),
    ("percent", "%41%"),
    ("empty", ""),
]


def run(*args):
    return subprocess.run([STAMP, *args], capture_output=True, check=False)


class PrintReadBack(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.dir = tempfile.TemporaryDirectory()
        launcher = os.path.join(cls.dir.name, "launcher.exe")
        with open(launcher, "wb") as f:
            f.write(b"MZ stand-in" + bytes(13))
        cls.target = os.path.join(cls.dir.name, "target.exe")
        args = ["--launcher", launcher, "--output", cls.target]
        for key, value in RECORDS:
            args += ["--record", f"{key}={value}"]
        result = run(*args)
        assert result.returncode == 0, result.stderr

    def test_json_gives_every_record_exactly_and_in_order(self):
        result = run("--print", self.target, "--json")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(result.stderr, b"")
        self.assertTrue(result.stdout.endswith(b"}\n"))
        listing = json.loads(result.stdout.decode("utf-8"))
        self.assertEqual(
            set(listing), {"launcher_version", "signed", "launch_data", "records"}
        )
        self.assertIsNone(listing["launcher_version"])
        self.assertIs(listing["signed"], False)
        self.assertIs(listing["launch_data"], True)
        self.assertEqual(
            [(r["key"], r["value"]) for r in listing["records"]], RECORDS
        )
        unknown = [r["key"] for r in listing["records"] if r["unknown_key"]]
        self.assertEqual(unknown, [k for k, _ in RECORDS[5:]])

    def test_text_is_one_record_a_line_and_undone_by_its_groups(self):
        result = run("--print", self.target)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = result.stdout.split(b"\n")
        self.assertEqual(lines[0], b"# no launcher version found")
        self.assertEqual(lines[-1], b"")
        records = []
        for line in lines[1:-1]:
            shown, _, remark = line.partition(b"\t")
            self.assertIn(remark, (b"", b"# unknown key"))
            key, _, value = shown.partition(b"=")
            unescape = lambda b: re.sub(
                rb"%([0-9A-F]{2})", lambda m: bytes([int(m.group(1), 16)]), b
            ).decode("utf-8")
            records.append((unescape(key), unescape(value)))
        self.assertEqual(records, RECORDS)


if __name__ == "__main__":
    unittest.main()
