"""Programs a screen starts and keeps running beside Wine (an X server, a
window manager, a panel, a bus): each started in English whatever the
locale, since its words go into a fault, with its log in the screen's
folder, and each watched while the screen waits on it."""

import os
import signal
import subprocess
import time

from bounds import PROGRAM_KILLED_SECONDS, PROGRAM_STOP_SECONDS
from waits import Fault


def log_words(path):
    """A program's log, on one line."""
    try:
        with open(path, errors="replace") as log:
            return " ".join(log.read().split()) or "it said nothing"
    except OSError:
        return "it said nothing"


def display_words(env):
    """What a program runs on, as a fault names it: its X display, or, on
    Wine's own Wayland driver, which is given none, its Wayland display."""
    if env.get("DISPLAY"):
        return f"display {env['DISPLAY']}"
    if env.get("WAYLAND_DISPLAY"):
        return f"Wayland display {env['WAYLAND_DISPLAY']}"
    return "no display yet"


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
        self.display = display_words(env)

    def words(self):
        return log_words(self.log_path)

    def still_running(self):
        status = self.process.poll()
        if status is not None:
            how = f"killed by signal {-status}" if status < 0 else f"exit code {status}"
            raise Fault(f"{self.name} ended ({how}) on {self.display}: {self.words()}")

    def stop(self):
        """Ends it and whatever it started in its session; a fault naming it
        when it had not ended in time, else None."""
        return stop_together([self])

    def _signal(self, number):
        try:
            os.killpg(self.process.pid, number)
        except ProcessLookupError:
            pass


def _wait_for(programs, seconds):
    """The programs still running once seconds have passed, or once none
    is."""
    end = time.monotonic() + seconds
    running = [program for program in programs if program.process.poll() is None]
    while running and time.monotonic() < end:
        time.sleep(0.05)
        running = [program for program in running if program.process.poll() is None]
    return running


def stop_together(programs):
    """Ends the programs and what each started in its session, all at once:
    SIGTERM, then SIGKILL for those still running after their time, each
    wait bounded. A fault naming each that had not ended in time, and each
    that would not die even then; else None."""
    running = [program for program in programs if program.process.poll() is None]
    for program in running:
        program._signal(signal.SIGTERM)
    late = _wait_for(running, PROGRAM_STOP_SECONDS)
    for program in late:
        program._signal(signal.SIGKILL)
    undying = _wait_for(late, PROGRAM_KILLED_SECONDS)
    faults = [f"{program.name} did not end on {program.display} in "
              f"{PROGRAM_STOP_SECONDS} s" + (f", nor in {PROGRAM_KILLED_SECONDS} s after SIGKILL"
                                             if program in undying else "")
              for program in late]
    return "; ".join(faults) or None


def stop_all(programs):
    """Ends the programs together; raises one fault naming every one that
    had not ended in time."""
    fault = stop_together(programs)
    programs.clear()
    if fault:
        raise Fault(fault)
