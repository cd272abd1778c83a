#!/usr/bin/env python3
"""scripts/test-summary on made-up steps and ctest JUnit files: the rows, the
reasons of the skips, the last line and the exit status."""

import os
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SUMMARY = os.path.join(os.path.dirname(os.path.dirname(HERE)), "scripts", "test-summary")


def case(name, status, output="", extra=""):
    return (f'<testcase name="{name}" classname="{name}" time="0.1" status="{status}">{extra}'
            f"<system-out>{output}</system-out></testcase>")


def gtest_skip(name, *reason_lines):
    reason = "\n".join(reason_lines)
    return (f"Note: Google Test filter = {name}\n[ RUN      ] {name}\n"
            f"C:/src/x_test.cc:12: Skipped\n{reason}\n\n[  SKIPPED ] {name} (0 ms)\n")


SKIPPED = '<skipped message="SKIP_REGULAR_EXPRESSION_MATCHED"/>'
PASS = case("A.Passes", "run", "[       OK ] A.Passes (0 ms)")
JUNCTION = case("Both/J.Makes/WithError  # GetParam() = true", "notrun",
                gtest_skip("Both/J.Makes/WithError", "no junctions here:", "  error 50"), SKIPPED)
LOCKS = case("L.Locks", "notrun", gtest_skip("L.Locks", "locks do not block reads"), SKIPPED)
ARCHIVES = case("archives", "notrun", "unpacking\nskipped: the zip is missing\n",
                '<skipped message="Skip return code"/>')
FAILS = case("A.Fails", "fail",
             "[ RUN      ] A.Fails\nx_test.cc:3: Failure\nExpected equality of these values:\n"
             "  status\n    Which is: 2\n  0\n[  FAILED  ] A.Fails (0 ms)\n",
             '<failure message="Failed"/>')


def run(steps, runs):
    """steps: (suite, column, status, junit name or "", seconds) rows."""
    with tempfile.TemporaryDirectory() as report:
        for name, cases in runs.items():
            # surrogateescape: a test may write bytes that are not UTF-8.
            with open(os.path.join(report, name), "w", encoding="utf-8",
                      errors="surrogateescape") as junit:
                junit.write('<?xml version="1.0" encoding="UTF-8"?>\n<testsuite name="t">'
                            + "".join(cases) + "</testsuite>\n")
        with open(os.path.join(report, "steps"), "w", encoding="utf-8") as out:
            for suite, column, status, junit, seconds in steps:
                path = os.path.join(report, junit) if junit else ""
                out.write(f"{suite}\t{column}\t{status}\t{path}\t{seconds}\n")
        result = subprocess.run([sys.executable, SUMMARY, os.path.join(report, "steps")],
                                capture_output=True, text=True, check=False)
        return result.returncode, result.stdout, result.stderr


class TestSummaryTest(unittest.TestCase):
    maxDiff = None

    def test_runs_of_a_suite_stand_side_by_side_with_the_reasons_of_the_skips(self):
        code, out, err = run(
            [("size", "", 0, "", 3),
             ("Windows", "Wine 8.0", 0, "w8.xml", 40),
             ("Windows", "Wine 10.0", 0, "w10.xml", 50),
             ("host", "host", 0, "host.xml", 2)],
            {"w8.xml": [PASS, JUNCTION, LOCKS, ARCHIVES],
             "w10.xml": [PASS, JUNCTION, case("L.Locks", "run"), ARCHIVES],
             "host.xml": [PASS]})
        self.assertEqual(err, "")
        self.assertEqual(out, """\
== Summary
size: passed (3 s)
Windows                   Wine 8.0              Wine 10.0
  all                     1 passed              2 passed
  time                    40 s                  50 s
  Both/J.Makes/WithError  skipped [1]           skipped [1]
  L.Locks                 skipped [2]           passed
  archives                skipped [3]           skipped [3]
  [1] no junctions here: error 50
  [2] locks do not block reads
  [3] skipped: the zip is missing
host    host
  all   1 passed
  time  2 s
Passed: 5 passed, 0 failed, 5 skipped
""")

        self.assertEqual(code, 0)

    def test_a_failed_test_fails_the_whole_and_is_named(self):
        code, out, _ = run([("Windows", "Wine 8.0", 8, "w8.xml", 4),
                            ("Windows", "Wine 10.0", 0, "w10.xml", 5)],
                           {"w8.xml": [PASS, FAILS], "w10.xml": [PASS, case("A.Fails", "run")]})
        self.assertEqual(out.splitlines()[4:], [
            "  A.Fails  FAILED                passed",
            "  A.Fails (Wine 8.0): x_test.cc:3: Failure Expected equality of these values: "
            "status Which is: 2",
            "Not all passed: Windows (Wine 8.0)",
            "FAILED: 3 passed, 1 failed, 0 skipped"])
        self.assertEqual(code, 1)

    def test_a_ctest_run_that_failed_without_a_failed_test_still_fails(self):
        # No JUnit file at all (ctest never ran), and one that lists no failure.
        code, out, _ = run([("Windows", "Wine 8.0", 8, "missing.xml", 1),
                            ("Windows", "Wine 10.0", 8, "w10.xml", 1)],
                           {"w10.xml": [PASS, LOCKS]})
        self.assertEqual(out.splitlines()[1:], [
            "Windows    Wine 8.0              Wine 10.0",
            "  all      ctest exit 8          ctest exit 8",
            "  time     1 s                   1 s",
            "  L.Locks  -                     skipped [1]",
            "  [1] locks do not block reads",
            "  Wine 8.0: ctest exit 8, no JUnit file (No such file or directory)",
            "  Wine 10.0: ctest exit 8, no test failed",
            "Not all passed: Windows (Wine 8.0); Windows (Wine 10.0)",
            "FAILED: 1 passed, 2 failed, 1 skipped"])
        self.assertEqual(code, 1)

    def test_output_that_xml_cannot_hold_loses_no_result(self):
        # A child's escape sequences, raw and as references; then a file cut short.
        odd = case("A.Odd", "fail",
                   "x.cc:9: Failure\n\x1b[31mred&#27;[0m &#x1;&#233;&#xD800;\udced\udca0\udc80\uffff",
                   '<failure message="Failed"/>')
        code, out, _ = run([("Windows", "Wine 8.0", 8, "w8.xml", 2),
                            ("Windows", "Wine 10.0", 8, "cut.xml", 2)],
                           {"w8.xml": [PASS, odd], "cut.xml": ['<testcase name="A.Odd"']})
        lines = out.splitlines()
        # The parser's own words for the fault vary with its version.
        self.assertTrue(lines.pop(5).startswith("  Wine 10.0: ctest exit 8, JUnit file unreadable ("))
        self.assertEqual(lines[2:], [
            "  all    1 passed              ctest exit 8",
            "  time   2 s                   2 s",
            "  A.Odd  FAILED                -",
            "  A.Odd (Wine 8.0): x.cc:9: Failure ?[31mred?[0m ?\u00e9?\ufffd\ufffd\ufffd?",
            "Not all passed: Windows (Wine 8.0); Windows (Wine 10.0)",
            "FAILED: 1 passed, 2 failed, 0 skipped"])
        self.assertEqual(code, 1)

    def test_a_failed_step_fails_the_whole(self):
        code, out, _ = run([("size", "", 1, "", 2), ("host", "host", 0, "host.xml", 1)],
                           {"host.xml": [PASS]})
        self.assertEqual(out.splitlines()[1], "size: FAILED (2 s)")
        self.assertEqual(out.splitlines()[-2:], ["Not all passed: size",
                                                 "FAILED: 1 passed, 1 failed, 0 skipped"])
        self.assertEqual(code, 1)


if __name__ == "__main__":
    unittest.main()
