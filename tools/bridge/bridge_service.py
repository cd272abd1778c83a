#!/usr/bin/env python3
"""Host service of the interpreter bridge.

Wine starts Linux programs detached, so a Windows test cannot wait for a real
bash, python3 or java. The bridge client (bridge_client.exe, copied as
bash.exe, python.exe, java.exe or jar.exe) connects here over loopback; this
service runs the mapped host program, relays its output and reports its exit
code. It runs nothing but the allow-listed programs, only for a client that
presents the run's token, listens on 127.0.0.1 only and ends by itself after
its lifetime, when its parent is gone, or on SIGTERM, killing what it started.

The wire format is described in tools/bridge/protocol.h. Standard library only.
"""

import argparse
import hmac
import os
import re
import selectors
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

PROGRAMS = {"bash": "bash", "python": "python3", "java": "java", "jar": "jar"}
# Only the variables a launch sets cross from Windows; the token never reaches
# a host program.
BRIDGED_VARIABLES = ("RUNFILES_DIR", "RUNFILES_MANIFEST_ONLY", "RUNFILES_MANIFEST_FILE",
                     "JAVA_RUNFILES", "PATH")
HIDDEN_VARIABLES = ("ZORVU_BRIDGE_PORT", "ZORVU_BRIDGE_TOKEN")
SIGNAL_EXIT_BASE = 256
MAX_STRING = 64 << 20
MAX_ITEMS = 1 << 20
CHUNK = 64 << 10
REQUEST_TIMEOUT = 60.0   # seconds for a client to send its request
SEND_TIMEOUT = 600.0     # seconds a client may leave output unread
DRAIN_TIME = 5.0         # seconds to wait for the streams after the program ended
DRAIN_TIMEOUT = 2.0      # seconds to take the rest of a refused request
DRAIN_LIMIT = 256 << 20  # bytes of a refused request taken at most
DRIVE_LINK = re.compile(r".*/dosdevices/[a-z]:")


class BadRequest(Exception):
    pass


class Reader:
    """Reads the request's fields from the connection."""

    def __init__(self, conn):
        self.conn = conn

    def exactly(self, size):
        parts = []
        while size > 0:
            part = self.conn.recv(min(size, CHUNK))
            if not part:
                raise BadRequest("the request ended early")
            parts.append(part)
            size -= len(part)
        return b"".join(parts)

    def number(self, limit):
        (value,) = struct.unpack("<I", self.exactly(4))
        if value > limit:
            raise BadRequest("a count or length is too large")
        return value

    def string(self):
        return self.exactly(self.number(MAX_STRING))

    def text(self):
        try:
            return self.string().decode("utf-8")
        except UnicodeDecodeError:
            raise BadRequest("a text is not UTF-8") from None


def frame(kind, payload):
    return kind + struct.pack("<I", len(payload)) + payload


def encoded_strings(items):
    out = [struct.pack("<I", len(items))]
    for item in items:
        data = item.encode("utf-8", "surrogateescape")
        out.append(struct.pack("<I", len(data)) + data)
    return b"".join(out)


class Service:
    def __init__(self, token, programs, workdir):
        self.token = token.encode("utf-8")
        self.programs = programs
        self.workdir = workdir
        self.stopping = threading.Event()
        self.lock = threading.Lock()
        self.running = {}  # pid -> Popen, each the leader of its own process group
        self.threads = []

    # ---- one connection ----

    def handle(self, conn):
        with conn:
            try:
                conn.settimeout(REQUEST_TIMEOUT)
                self.serve(conn)
            except BadRequest as e:
                self.refuse(conn, "bad request: %s" % e)
            except OSError:
                pass  # the client went away; nothing of its run is left

    def refuse(self, conn, message):
        try:
            conn.sendall(frame(b"r", message.encode("utf-8", "replace")))
            # Closing with the client's request still unread would reset the
            # connection, and a reset can discard the answer before the client
            # reads it: end our side, then take what the client still sends.
            conn.shutdown(socket.SHUT_WR)
            conn.settimeout(DRAIN_TIMEOUT)
            drained = 0
            while drained < DRAIN_LIMIT:
                chunk = conn.recv(65536)
                if not chunk:
                    break
                drained += len(chunk)
        except OSError:
            pass

    def check_token(self, reader):
        token = reader.string()
        # Constant time, so the token cannot be guessed byte by byte.
        return hmac.compare_digest(token, self.token)

    def serve(self, conn):
        reader = Reader(conn)
        magic = reader.exactly(4)
        if magic == b"ZBD1":
            if not self.check_token(reader):
                return self.refuse(conn, "refused: bad token")
            conn.sendall(frame(b"d", encoded_strings(self.real_roots(reader))))
            magic = reader.exactly(4)
        if magic != b"ZBR1":
            raise BadRequest("unknown request")
        if not self.check_token(reader):
            return self.refuse(conn, "refused: bad token")
        program = reader.text()
        if program not in self.programs:
            return self.refuse(conn, 'refused: unknown program "%s" (known: %s)'
                               % (program, ", ".join(sorted(self.programs))))
        cwd = reader.text()
        arguments = [(reader.exactly(1), reader.string())
                     for _ in range(reader.number(MAX_ITEMS))]
        variables = [(reader.text(), reader.string())
                     for _ in range(reader.number(MAX_ITEMS))]
        for name, _ in variables:
            if name not in BRIDGED_VARIABLES:
                raise BadRequest('variable "%s" does not cross the bridge' % name)
        self.run(conn, program, cwd, arguments, dict(variables))

    def real_roots(self, reader):
        roots = []
        for _ in range(reader.number(26)):
            link = reader.text()
            if not DRIVE_LINK.fullmatch(link):
                raise BadRequest('"%s" is not a Wine drive link' % link)
            roots.append(os.path.realpath(link))
        return roots

    # ---- one run ----

    def run(self, conn, program, cwd, arguments, variables):
        command = self.programs[program]
        executable = command if os.sep in command else shutil.which(command)
        if executable is None:
            return self.refuse(conn, 'cannot start "%s": not found on the host' % command)
        rundir = tempfile.mkdtemp(prefix="run-", dir=self.workdir)
        try:
            argv = [executable] + self.host_arguments(arguments, rundir)
            try:
                proc = self.start(argv, cwd, self.environment(variables))
            except OSError as e:
                where = "" if e.filename in (None, executable) else " in %s" % e.filename
                return self.refuse(conn, 'cannot start "%s"%s: %s'
                                   % (executable, where, e.strerror))
            try:
                code = self.relay(conn, proc)
            finally:
                self.finish(proc)
            if code is not None:
                conn.sendall(frame(b"x", struct.pack("<I", code)))
        finally:
            shutil.rmtree(rundir, ignore_errors=True)

    @staticmethod
    def host_arguments(arguments, rundir):
        argv = []
        for index, (kind, text) in enumerate(arguments):
            if kind == b"a":
                argv.append(os.fsdecode(text))
            elif kind == b"f":
                path = os.path.join(rundir, "argfile-%d" % index)
                with open(path, "wb") as f:
                    f.write(text)
                argv.append("@" + path)
            else:
                raise BadRequest("unknown argument kind")
        return argv

    @staticmethod
    def environment(variables):
        env = {k: v for k, v in os.environ.items()
               if k not in BRIDGED_VARIABLES and k not in HIDDEN_VARIABLES}
        for name, value in variables.items():
            env[name] = os.fsdecode(value)
        # Windows hands a program Unicode; in another locale the host program
        # would lose what is not ASCII.
        locale = env.get("LC_ALL") or env.get("LC_CTYPE") or env.get("LANG") or ""
        if "utf-8" not in locale.lower() and "utf8" not in locale.lower():
            env["LC_ALL"] = "C.UTF-8"
        # The launch's PATH entries first, so that its additions keep their
        # place, then the host's own, where the host tools are.
        host_path = os.environ.get("PATH", os.defpath)
        env["PATH"] = env["PATH"] + os.pathsep + host_path if "PATH" in env else host_path
        return env

    def start(self, argv, cwd, env):
        with self.lock:
            if self.stopping.is_set():
                raise OSError(0, "the service is stopping")
            proc = subprocess.Popen(argv, cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                    start_new_session=True, close_fds=True)
            self.running[proc.pid] = proc
        return proc

    def relay(self, conn, proc):
        """Relays output until the program's streams close; the exit code, or
        None when the client went away (then the program is killed)."""
        conn.settimeout(SEND_TIMEOUT)
        streams = {proc.stdout.fileno(): b"o", proc.stderr.fileno(): b"e"}
        with selectors.DefaultSelector() as selector:
            for fd in streams:
                selector.register(fd, selectors.EVENT_READ)
            selector.register(conn, selectors.EVENT_READ)
            drain_deadline = None
            while streams:
                for key, _ in selector.select(timeout=0.2):
                    if key.fileobj is conn:
                        if not conn.recv(CHUNK):
                            return None
                        continue
                    data = os.read(key.fd, CHUNK)
                    if data:
                        conn.sendall(frame(streams[key.fd], data))
                    else:
                        selector.unregister(key.fd)
                        del streams[key.fd]
                if drain_deadline is None and self.has_exited(proc):
                    # What the program left behind would hold its streams
                    # open; the launcher waits for the program alone.
                    drain_deadline = time.monotonic() + DRAIN_TIME
                    self.kill_group(proc)
                elif drain_deadline is not None and time.monotonic() > drain_deadline:
                    break  # a descendant that left the group still holds them
                if self.stopping.is_set():
                    return None
        code = proc.wait()
        return code if code >= 0 else SIGNAL_EXIT_BASE - code

    @staticmethod
    def has_exited(proc):
        # WNOWAIT keeps the exited leader unreaped, so its process group id
        # cannot be reused before kill_group has run.
        try:
            return os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOHANG | os.WNOWAIT) is not None
        except ChildProcessError:
            return True

    @staticmethod
    def kill_group(proc):
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except (ProcessLookupError, PermissionError):
            pass

    def finish(self, proc):
        with self.lock:
            self.running.pop(proc.pid, None)
            if proc.returncode is None:
                self.kill_group(proc)
        proc.wait()
        proc.stdout.close()
        proc.stderr.close()

    # ---- the service ----

    def serve_forever(self, listener, deadline, parent_pid):
        listener.settimeout(0.1)
        while not self.stopping.is_set():
            if time.monotonic() > deadline or (parent_pid and not alive(parent_pid)):
                break
            try:
                conn, _ = listener.accept()
            except socket.timeout:
                continue
            except OSError:
                if self.stopping.is_set():
                    break
                raise
            thread = threading.Thread(target=self.handle, args=(conn,), daemon=True)
            thread.start()
            self.threads = [t for t in self.threads if t.is_alive()] + [thread]
        self.stop()

    def stop(self):
        with self.lock:
            self.stopping.set()
            for proc in list(self.running.values()):
                self.kill_group(proc)
        for thread in self.threads:
            thread.join(timeout=5)


def alive(pid):
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except PermissionError:
        pass
    return True


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--ready-file", required=True,
                        help="written with the listening port once the service accepts")
    parser.add_argument("--lifetime", type=float, default=7200.0,
                        help="seconds after which the service stops by itself")
    parser.add_argument("--parent-pid", type=int, default=0,
                        help="stop when this process is gone")
    parser.add_argument("--port", type=int, default=0, help="0: any free port")
    parser.add_argument("--program", action="append", default=[], metavar="NAME=HOST_PROGRAM",
                        help="add or replace an allow-list entry")
    return parser.parse_args(argv)


def main(argv):
    args = parse_arguments(argv)
    token = os.environ.get("ZORVU_BRIDGE_TOKEN", "")
    if len(token) < 16:
        print("bridge_service: ZORVU_BRIDGE_TOKEN must hold a random token", file=sys.stderr)
        return 2
    programs = dict(PROGRAMS)
    for entry in args.program:
        name, sep, host_program = entry.partition("=")
        if not sep or not name or not host_program:
            print("bridge_service: bad --program %r" % entry, file=sys.stderr)
            return 2
        programs[name] = host_program

    with tempfile.TemporaryDirectory(prefix="zorvu-bridge-") as workdir:
        service = Service(token, programs, workdir)
        signal.signal(signal.SIGTERM, lambda *_: service.stopping.set())
        signal.signal(signal.SIGINT, lambda *_: service.stopping.set())
        with socket.socket(socket.AF_INET, socket.SOCK_STREAM) as listener:
            listener.bind(("127.0.0.1", args.port))
            listener.listen(64)
            port = listener.getsockname()[1]
            partial = args.ready_file + ".partial"
            with open(partial, "w") as f:
                f.write("%d\n" % port)
            os.replace(partial, args.ready_file)
            service.serve_forever(listener, time.monotonic() + args.lifetime, args.parent_pid)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
