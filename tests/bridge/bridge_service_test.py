#!/usr/bin/env python3
"""The bridge's host service and scripts/with-bridge, on the host.

A client written here speaks the wire format of tools/bridge/protocol.h, so
the service's refusals and its clean-up can be checked without Wine.
"""

import os
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
SERVICE = os.path.join(ROOT, "tools", "bridge", "bridge_service.py")
WITH_BRIDGE = os.path.join(ROOT, "scripts", "with-bridge")
TOKEN = "0123456789abcdef" * 4
PATIENCE = 60  # seconds before a wait that should end at once counts as hung


def packed(data):
    if isinstance(data, str):
        data = data.encode("utf-8")
    return struct.pack("<I", len(data)) + data


def drive_query(token, links):
    return b"ZBD1" + packed(token) + struct.pack("<I", len(links)) + b"".join(map(packed, links))


def run_request(token, program, cwd, arguments, variables=()):
    out = [b"ZBR1", packed(token), packed(program), packed(cwd), struct.pack("<I", len(arguments))]
    for argument in arguments:
        kind, text = argument if isinstance(argument, tuple) else (b"a", argument)
        out.append(kind + packed(text))
    out.append(struct.pack("<I", len(variables)))
    for name, value in variables:
        out.append(packed(name) + packed(value))
    return b"".join(out)


def read_exactly(conn, size):
    data = b""
    while len(data) < size:
        part = conn.recv(size - len(data))
        if not part:
            return None
        data += part
    return data


def read_frame(conn):
    header = read_exactly(conn, 5)
    if header is None:
        return None
    kind, length = header[:1], struct.unpack("<I", header[1:])[0]
    return kind, read_exactly(conn, length)


class Answer:
    def __init__(self):
        self.out = b""
        self.err = b""
        self.exit_code = None
        self.refusal = None


def read_answer(conn, on_output=None):
    answer = Answer()
    while True:
        item = read_frame(conn)
        if item is None:
            return answer
        kind, payload = item
        if kind == b"o":
            answer.out += payload
        elif kind == b"e":
            answer.err += payload
        elif kind == b"x":
            answer.exit_code = struct.unpack("<I", payload)[0]
        elif kind == b"r":
            answer.refusal = payload.decode("utf-8")
        if on_output and on_output(answer):
            return answer
        if kind in (b"x", b"r"):
            return answer


def gone(pid):
    """True once pid has ended (a zombie has ended too)."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] in ("Z", "X")
    except (FileNotFoundError, ProcessLookupError):
        return True


def wait_until(condition, what):
    deadline = time.monotonic() + PATIENCE
    while not condition():
        if time.monotonic() > deadline:
            raise AssertionError("still not so after %d s: %s" % (PATIENCE, what))
        time.sleep(0.05)


class ServiceProcess:
    """The service started as with-bridge starts it."""

    def __init__(self, *extra, parent_pid=None, lifetime=300, env=None):
        self.dir = tempfile.TemporaryDirectory(prefix="bridge-test-")
        ready = os.path.join(self.dir.name, "ready")
        env = dict(env if env is not None else os.environ, ZORVU_BRIDGE_TOKEN=TOKEN)
        self.log = open(os.path.join(self.dir.name, "log"), "w+")
        self.proc = subprocess.Popen(
            [sys.executable, SERVICE, "--ready-file", ready, "--lifetime", str(lifetime),
             "--parent-pid", str(parent_pid or os.getpid())] + list(extra),
            env=env, stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        wait_until(lambda: os.path.exists(ready) or self.proc.poll() is not None, "service ready")
        with open(ready) as f:
            self.port = int(f.read())

    def connect(self):
        return socket.create_connection(("127.0.0.1", self.port))

    def run(self, program, arguments, cwd="/", variables=(), token=TOKEN, links=()):
        with self.connect() as conn:
            conn.sendall(drive_query(token, list(links)))
            kind, payload = read_frame(conn)
            if kind == b"r":
                answer = Answer()
                answer.refusal = payload.decode()
                return answer
            conn.sendall(run_request(token, program, cwd, arguments, variables))
            return read_answer(conn)

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
        self.proc.wait(PATIENCE)
        self.log.close()
        self.dir.cleanup()


class ServiceTest(unittest.TestCase):
    def setUp(self):
        self.service = ServiceProcess("--program", "missing=/nonexistent/zorvu-program",
                                      "--program", "unlisted=zorvu-no-such-program")

    def tearDown(self):
        self.service.close()

    def test_runs_the_host_program_and_relays_its_streams(self):
        answer = self.service.run("bash", ["-c", "printf 'o\\n'; printf 'e' >&2; exit 7", "x"])
        self.assertEqual((answer.out, answer.err, answer.exit_code), (b"o\n", b"e", 7))

    def test_a_signal_comes_back_above_255(self):
        answer = self.service.run("bash", ["-c", "kill -TERM $$"])
        self.assertEqual(answer.exit_code, 256 + signal.SIGTERM)

    def test_arguments_are_bytes(self):
        answer = self.service.run("python", ["-c", "import os,sys; sys.stdout.buffer.write("
                                             "b'|'.join(os.fsencode(a) for a in sys.argv[1:]))",
                                             b"\xff\xfe", "\u00e9 x"])
        self.assertEqual(answer.out, b"\xff\xfe|\xc3\xa9 x")

    def test_drive_links_resolve_to_real_directories(self):
        with tempfile.TemporaryDirectory() as d:
            os.makedirs(os.path.join(d, "dosdevices"))
            os.makedirs(os.path.join(d, "drive_c"))
            os.symlink("../drive_c", os.path.join(d, "dosdevices", "c:"))
            with self.service.connect() as conn:
                conn.sendall(drive_query(TOKEN, [d + "/dosdevices/c:"]))
                kind, payload = read_frame(conn)
            self.assertEqual(kind, b"d")
            real = os.path.realpath(d + "/drive_c").encode()
            self.assertEqual(payload, struct.pack("<I", 1) + packed(real))

    def test_argument_files_become_host_files_for_the_run_only(self):
        answer = self.service.run("bash", ["-c", 'printf "%s|" "$1"; cat "${1#@}"', "bash",
                                           (b"f", b'"/x/y.jar:"\r\n')])
        path, content = answer.out.split(b"|", 1)
        self.assertEqual(content, b'"/x/y.jar:"\r\n')
        self.assertTrue(path.startswith(b"@/"), path)
        self.assertFalse(os.path.exists(path[1:]))

    def test_only_launch_variables_cross_and_the_token_stays(self):
        answer = self.service.run(
            "bash", ["-c", 'printf "%s\\n" "$RUNFILES_DIR" "${PATH%%:*}" "${ZORVU_BRIDGE_TOKEN-none}"'],
            variables=[("RUNFILES_DIR", "/r"), ("PATH", "/launch/bin")])
        self.assertEqual(answer.out, b"/r\n/launch/bin\nnone\n")

    def test_refusals(self):
        table = [
            ("bad token", dict(program="bash", arguments=[], token="x" * 64),
             "refused: bad token"),
            ("unknown program", dict(program="perl", arguments=[]),
             'refused: unknown program "perl" (known: bash, jar, java, missing, python, unlisted)'),
            ("variable off the list", dict(program="bash", arguments=[], variables=[("HOME", "/")]),
             'bad request: variable "HOME" does not cross the bridge'),
            ("not a drive link", dict(program="bash", arguments=[], links=["/etc"]),
             'bad request: "/etc" is not a Wine drive link'),
            ("program missing", dict(program="missing", arguments=[]),
             'cannot start "/nonexistent/zorvu-program": No such file or directory'),
            ("program not on PATH", dict(program="unlisted", arguments=[]),
             'cannot start "zorvu-no-such-program": not found on the host'),
            ("working directory missing", dict(program="bash", arguments=[], cwd="/nonexistent/d"),
             'cannot start "%s" in /nonexistent/d: No such file or directory'
             % subprocess.check_output(["bash", "-c", "type -P bash"], text=True).strip()),
        ]
        for name, request, refusal in table:
            with self.subTest(name):
                answer = self.service.run(**request)
                self.assertEqual(answer.refusal, refusal)
                self.assertIsNone(answer.exit_code)

    def test_a_malformed_request_is_refused(self):
        for name, data, refusal in [
                ("unknown magic", b"HTTP", "bad request: unknown request"),
                ("cut short", b"ZBR1\x05\x00", "bad request: the request ended early"),
                ("huge length", b"ZBR1\xff\xff\xff\xff", "bad request: a count or length is too large"),
        ]:
            with self.subTest(name), self.service.connect() as conn:
                conn.sendall(data)
                conn.shutdown(socket.SHUT_WR)
                self.assertEqual(read_frame(conn), (b"r", refusal.encode()))

    def test_a_client_that_goes_away_takes_its_program_with_it(self):
        conn = self.service.connect()
        conn.sendall(drive_query(TOKEN, []))
        read_frame(conn)
        conn.sendall(run_request(TOKEN, "bash", "/", ["-c", "sleep 300 & echo $! $$; wait"]))
        answer = read_answer(conn, on_output=lambda a: a.out.endswith(b"\n"))
        pids = [int(p) for p in answer.out.split()]
        conn.close()
        for pid in pids:
            wait_until(lambda: gone(pid), "pid %d ended" % pid)

    def test_what_a_program_leaves_running_is_ended_with_it(self):
        answer = self.service.run("bash", ["-c", "sleep 300 & echo $!"])
        self.assertEqual(answer.exit_code, 0)
        pid = int(answer.out)
        wait_until(lambda: gone(pid), "pid %d ended" % pid)

    def test_listens_on_loopback_only(self):
        port = "%04X" % self.service.port
        with open("/proc/net/tcp") as f:
            listening = [line.split()[1] for line in f if line.split()[3] == "0A"]
        self.assertIn("0100007F:" + port, listening)
        self.assertEqual([a for a in listening if a.endswith(":" + port)], ["0100007F:" + port])


class ServiceLifetimeTest(unittest.TestCase):
    def test_sigterm_ends_the_service_and_its_runs(self):
        service = ServiceProcess()
        try:
            conn = service.connect()
            conn.sendall(drive_query(TOKEN, []))
            read_frame(conn)
            conn.sendall(run_request(TOKEN, "bash", "/", ["-c", "echo $$; exec sleep 300"]))
            answer = read_answer(conn, on_output=lambda a: a.out.endswith(b"\n"))
            pid = int(answer.out)
            service.proc.terminate()
            self.assertEqual(service.proc.wait(PATIENCE), 0)
            self.assertIsNone(read_answer(conn).exit_code)  # closed, no exit code
            conn.close()
            wait_until(lambda: gone(pid), "pid %d ended" % pid)
        finally:
            service.close()

    def test_the_service_ends_after_its_lifetime(self):
        service = ServiceProcess(lifetime=1)
        try:
            self.assertEqual(service.proc.wait(PATIENCE), 0)
        finally:
            service.close()

    def test_the_service_ends_when_its_parent_is_gone(self):
        parent = subprocess.Popen(["sleep", "300"])
        service = ServiceProcess(parent_pid=parent.pid)
        try:
            parent.kill()
            parent.wait()
            self.assertEqual(service.proc.wait(PATIENCE), 0)
        finally:
            service.close()

    def test_host_programs_get_a_utf8_locale(self):
        plain = {k: v for k, v in os.environ.items() if not k.startswith("LC_")}
        # Python itself may move LC_CTYPE to UTF-8 (PEP 538); without that the
        # service sets LC_ALL.
        for name, extra in [("coerced", {}), ("not coerced", {"PYTHONCOERCECLOCALE": "0"})]:
            with self.subTest(name):
                service = ServiceProcess(env=dict(plain, LANG="C", **extra))
                try:
                    answer = service.run("bash", ["-c", "locale charmap"])
                    self.assertEqual(answer.out, b"UTF-8\n")
                finally:
                    service.close()

    def test_no_token_no_service(self):
        env = {k: v for k, v in os.environ.items() if k != "ZORVU_BRIDGE_TOKEN"}
        with tempfile.TemporaryDirectory() as d:
            result = subprocess.run([sys.executable, SERVICE, "--ready-file", d + "/ready"],
                                    env=env, capture_output=True, text=True, timeout=PATIENCE)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr,
                         "bridge_service: ZORVU_BRIDGE_TOKEN must hold a random token\n")


# A command for with-bridge: starts a long host program through the service
# and leaves it running in a background process that holds the connection
# (with its own output elsewhere), then exits with 7.
HOLDER = r"""
import os, socket, sys
sys.path.insert(0, %r)
from bridge_service_test import drive_query, read_frame, read_answer, run_request
conn = socket.create_connection(("127.0.0.1", int(os.environ["ZORVU_BRIDGE_PORT"])))
token = os.environ["ZORVU_BRIDGE_TOKEN"]
conn.sendall(drive_query(token, []))
read_frame(conn)
conn.sendall(run_request(token, "bash", "/", ["-c", "echo $$; exec sleep 300"]))
answer = read_answer(conn, on_output=lambda a: a.out.endswith(b"\n"))
with open(sys.argv[1], "wb") as f:
    f.write(answer.out)
if os.fork() == 0:
    devnull = os.open(os.devnull, os.O_RDWR)
    for fd in (0, 1, 2):
        os.dup2(devnull, fd)
    read_answer(conn)
    os._exit(0)
sys.exit(7)
""" % HERE


class WithBridgeTest(unittest.TestCase):
    def setUp(self):
        self.build = tempfile.TemporaryDirectory(prefix="bridge-build-")

    def tearDown(self):
        self.build.cleanup()

    def with_bridge(self, *command):
        return subprocess.run([WITH_BRIDGE, self.build.name, "--"] + list(command),
                              stdin=subprocess.DEVNULL, capture_output=True, timeout=PATIENCE)

    def test_the_command_gets_port_token_and_file(self):
        result = self.with_bridge("bash", "-c", 'printf "%s\\n%s\\n" "$ZORVU_BRIDGE_PORT" '
                                  '"$ZORVU_BRIDGE_TOKEN"; cat "$1"; exit 3', "_",
                                  self.build.name + "/bridge.env")
        port, token, file_port, file_token = result.stdout.decode().splitlines()
        self.assertEqual(result.returncode, 3)
        self.assertEqual(file_port, "ZORVU_BRIDGE_PORT=" + port)
        self.assertEqual(file_token, "ZORVU_BRIDGE_TOKEN=" + token)
        self.assertRegex(token, "^[0-9a-f]{64}$")
        self.assertFalse(os.path.exists(self.build.name + "/bridge.env"))
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", int(port))).close()

    def test_each_run_draws_a_new_token(self):
        tokens = {self.with_bridge("bash", "-c", 'echo "$ZORVU_BRIDGE_TOKEN"').stdout
                  for _ in range(2)}
        self.assertEqual(len(tokens), 2)

    def test_nothing_is_left_running_or_holding_the_output(self):
        pid_file = os.path.join(self.build.name, "pid")
        # capture_output waits until every holder of the pipes has closed them.
        result = self.with_bridge(sys.executable, "-c", HOLDER, pid_file)
        self.assertEqual(result.returncode, 7, result.stderr)
        with open(pid_file) as f:
            pid = int(f.read())
        wait_until(lambda: gone(pid), "pid %d ended" % pid)

    def test_usage(self):
        result = subprocess.run([WITH_BRIDGE, self.build.name, "true"], capture_output=True,
                                timeout=PATIENCE)
        self.assertEqual(result.returncode, 2)
        self.assertEqual(result.stderr, b"usage: with-bridge BUILD_DIR -- COMMAND...\n")


if __name__ == "__main__":
    unittest.main()
