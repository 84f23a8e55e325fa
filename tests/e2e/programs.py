"""Programs a screen starts and keeps running beside Wine (an X server, a
window manager, a panel, a bus): each started in English whatever the
locale, since its words go into a fault, with its log in the screen's
folder, and each watched while the screen waits on it."""

import os
import signal
import subprocess

from waits import Fault


def log_words(path):
    """A program's log, on one line."""
    try:
        with open(path, errors="replace") as log:
            return " ".join(log.read().split()) or "it said nothing"
    except OSError:
        return "it said nothing"


class Program:
    """A program started in a session of its own, its output in its log
    (<folder>/<name>.log); with output, its standard output and error go to
    those two files instead, and its environment is left as it is."""

    def __init__(self, name, command, env, folder, pass_fds=(), output=None):
        self.name = name
        self.log_path = output[0] if output else os.path.join(folder, f"{name}.log")
        if not output:
            env = dict(env, LC_ALL="C.UTF-8")
        with open(self.log_path, "wb") as log, \
                open(output[1] if output else os.devnull, "wb") as errors:
            try:
                self.process = subprocess.Popen(
                    command, env=env, stdin=subprocess.DEVNULL, stdout=log,
                    stderr=errors if output else subprocess.STDOUT, pass_fds=pass_fds,
                    start_new_session=True)
            except OSError as error:
                raise Fault(f"{name} could not be started: {error}") from None
        self.display = env.get("DISPLAY") or "(none yet)"

    def words(self):
        return log_words(self.log_path)

    def still_running(self):
        if self.process.poll() is not None:
            raise Fault(f"{self.name} ended on display {self.display}: {self.words()}")

    def stop(self, seconds=10):
        """Ends it and whatever it started in its session; a fault naming it
        when it had not ended in time, else None."""
        if self.process.poll() is not None:
            return None
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
        except ProcessLookupError:
            return None
        try:
            self.process.wait(seconds)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait(5)
            return f"{self.name} did not end on display {self.display} in {seconds:g} s"
        return None


def stop_all(programs, seconds=10):
    """Ends the programs, the last started first; raises one fault naming
    every one that had not ended in time."""
    faults = [fault for program in reversed(programs) if (fault := program.stop(seconds))]
    programs.clear()
    if faults:
        raise Fault("; ".join(faults))
