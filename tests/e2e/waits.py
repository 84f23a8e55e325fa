"""The suite's one way to wait: until something holds, within a bound, and
its one way to run a program to its end: within a bound. (A program the
suite keeps running beside Wine is a programs.Program.) When a bound runs out the
fault names what did not happen, where, and how long it waited."""

import subprocess
import time


class Fault(Exception):
    """A fault of the suite's own making or finding, said in one line: the
    test's message, without a traceback."""


class RanOut(Fault):
    """A program run to its end (run) did not end within its bound."""


def wait_until(holds, seconds, what, watched=lambda: (), step=0.1):
    """Calls holds() until it returns something true, and returns that.
    what() says, when the time is up, what did not happen. Every program
    watched() gives (each with still_running) must keep running meanwhile:
    one that ends is named with its own words."""
    end = time.monotonic() + seconds
    while True:
        result = holds()
        if result:
            return result
        for program in watched():
            program.still_running()
        if time.monotonic() >= end:
            raise Fault(f"{what()} in {seconds:g} s")
        time.sleep(step)


def run(command, seconds, what, check=True, **options):
    """Runs command to its end within seconds, its output kept as text (as
    bytes with text=False); with check, a non-zero exit is a fault that
    gives its words. The suite runs every program that it waits to end
    through here."""
    options.setdefault("stdout", subprocess.PIPE)
    options.setdefault("stderr", subprocess.STDOUT)
    options.setdefault("stdin", subprocess.DEVNULL)
    options.setdefault("text", True)
    if options["text"]:
        options.setdefault("errors", "replace")
    try:
        done = subprocess.run(command, timeout=seconds, **options)
    except subprocess.TimeoutExpired:
        raise RanOut(f"time ran out: {what} did not end in {seconds:g} s") from None
    except OSError as error:
        raise Fault(f"{what} could not be started: {error}") from None
    if check and done.returncode != 0:
        said = done.stdout or ""
        words = " ".join((said if options["text"] else said.decode(errors="replace")).split())
        words = words or "it said nothing"
        raise Fault(f"{what} ended with exit code {done.returncode}: {words}")
    return done

