// Measures, under Wine or Windows, how long each program of one or more
// pairs takes from process creation until its first message box exists, and
// its peak working set while that box is up. All are started in turn, round
// after round, so that drift of the machine falls on each alike; the box is
// then closed with OK. Prints, for each pair, the ratio of A to B.
//
//   first_box <runs> <program A> <program B> [<program A> <program B>]...
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/e2e/windows/find_box.h"

namespace {

struct Sample {
  double Milliseconds;
  double PeakWorkingSetKb;
};

// One start: the time to the first box, or a negative time when none came.
Sample StartOnce(const std::string& program) {
  STARTUPINFOA startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process = {};
  std::string commandLine = "\"" + program + "\"";
  LARGE_INTEGER frequency, start, now;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &process)) {
    return {-1, 0};
  }
  HWND box = nullptr;
  double elapsed = 0;
  while (box == nullptr) {
    box = BoxOf(process.dwProcessId, false);
    QueryPerformanceCounter(&now);
    elapsed = 1000.0 * static_cast<double>(now.QuadPart - start.QuadPart) /
              static_cast<double>(frequency.QuadPart);
    if (box != nullptr || elapsed > 20000 ||
        WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
      break;
    }
    Sleep(1);
  }
  Sample sample{box != nullptr ? elapsed : -1, 0};
  if (box != nullptr) {
    PROCESS_MEMORY_COUNTERS counters = {};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process.hProcess, &counters, sizeof counters)) {
      sample.PeakWorkingSetKb = static_cast<double>(counters.PeakWorkingSetSize) / 1024.0;
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  }
  if (WaitForSingleObject(process.hProcess, 20000) != WAIT_OBJECT_0) {
    TerminateProcess(process.hProcess, 1);
  }
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return sample;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4 || (argc - 2) % 2 != 0) {
    std::fprintf(stderr, "usage: first_box <runs> <program A> <program B> [<A> <B>]...\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::vector<std::string> programs(argv + 2, argv + argc);
  const std::size_t count = programs.size();
  std::vector<std::vector<double>> times(count), peaks(count);
  for (const std::string& program : programs) StartOnce(program);  // warm the caches once each
  for (int run = 0; run < runs; ++run) {
    for (std::size_t which = 0; which < count; ++which) {
      const Sample sample = StartOnce(programs[which]);
      if (sample.Milliseconds < 0) {
        std::fprintf(stderr, "no box from %s\n", programs[which].c_str());
        return 1;
      }
      times[which].push_back(sample.Milliseconds);
      peaks[which].push_back(sample.PeakWorkingSetKb);
    }
  }
  for (std::size_t which = 0; which < count; ++which) {
    std::printf("%s: median start-to-box %.1f ms, median peak working set %.0f KB (%d runs)\n",
                programs[which].c_str(), Median(times[which]), Median(peaks[which]), runs);
  }
  for (std::size_t a = 0; a < count; a += 2) {
    const double peakA = Median(peaks[a]), peakB = Median(peaks[a + 1]);
    std::printf("%s against %s:\n", programs[a].c_str(), programs[a + 1].c_str());
    // A process that runs under emulation cannot be read by another one.
    if (peakA > 0 && peakB > 0) {
      std::printf("  peak working set ratio (A/B): %.3f\n", peakA / peakB);
    } else {
      std::printf("  peak working set: not readable from outside the process\n");
    }
    std::printf("  start-to-box ratio (A/B): %.3f\n", Median(times[a]) / Median(times[a + 1]));
  }
  return 0;
}
