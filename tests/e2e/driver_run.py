"""One run of the driver under Wine, over the roads asked for, and the
records it gives (its facts, facts.h): one JSON object a line on its
standard output. Wine writes the relay trace of the launcher's calls to the
standard error the driver passes on, which goes to the trace file."""

import json
import subprocess

from waits import Fault

# Seconds a driver may take for each of its roads: its own waits are
# bounded far below it.
SECONDS_PER_ROAD = 120


class DriverRun:
    """What one driver run said: its screen record, its road records by
    name, and a refusal."""

    def __init__(self, wine, env, run, roads, options):
        bin_dir = "C:\\e2e\\bin\\"
        trace = wine.path("e2e", f"trace-{run}.txt")
        command = [wine.env["WINELOADER"], bin_dir + "driver.exe", bin_dir + "launcher.exe",
                   bin_dir + "game.exe", bin_dir + "debugger.exe", f"C:\\e2e\\work-{run}",
                   "--trace", f"C:\\e2e\\trace-{run}.txt", *options]
        for road in roads:
            command += ["--scenario", road]
        seconds = SECONDS_PER_ROAD * len(roads)
        with open(trace, "ab") as trace_file:
            try:
                done = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=trace_file,
                                      stdin=subprocess.DEVNULL, timeout=seconds)
            except subprocess.TimeoutExpired:
                raise Fault(f"time ran out: the driver did not end on display "
                            f"{env.get('DISPLAY')} in {seconds} s") from None
        self.exit_code = done.returncode
        self.screen, self.refused, self.roads, self.other = None, None, {}, []
        for line in done.stdout.decode("ascii", errors="replace").splitlines():
            try:
                record = json.loads(line)
            except ValueError:
                self.other.append(line)
                continue
            kind = record.get("record")
            if kind == "screen":
                self.screen = record
            elif kind == "refused":
                self.refused = record
            elif kind == "road":
                self.roads[record["road"]] = record

    def screen_fault(self):
        """The fault that kept any road from running, or None."""
        if self.refused:
            return self.refused["fault"]
        if self.screen is None:
            return self._ended_early("before the screen's checks")
        if self.screen["fault"]:
            failed = next((check["check"] for check in self.screen["checks"] if check["fault"]),
                          "the screen")
            return f"{failed}: {self.screen['fault']}"
        return None

    def record_of(self, road):
        """The road's record; a fault when the driver gave none."""
        if road not in self.roads:
            raise Fault(self.screen_fault() or self._ended_early("before the road's end"))
        return self.roads[road]

    def _ended_early(self, when):
        said = f": it also said {' '.join(self.other)[-500:]}" if self.other else ""
        return f"the driver ended (exit code {self.exit_code}) {when}{said}"


def saw(record, indent="    "):
    """What a record saw, as lines to print."""
    return [indent + line for line in record["saw"]]


def print_records(lines):
    """A driver's records as a person reads them: what each saw, then its
    outcome and fault."""
    for line in lines:
        try:
            record = json.loads(line)
        except ValueError:
            print(line.rstrip("\n"))
            continue
        if record.get("record") == "road":
            print(f"{record['road']}: {record['words']}")
            print("\n".join(saw(record)))
            print(f"    {record['outcome']}" + (f": {record['fault']}" if record["fault"] else ""))
        else:
            print("\n".join(record.get("saw", [])))
            if record.get("fault"):
                print(f"{record['record']}: {record['fault']}")


if __name__ == "__main__":
    import sys
    print_records(sys.stdin)
