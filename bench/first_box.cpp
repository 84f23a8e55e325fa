// Measures, under Wine or Windows, how long each of two programs takes from
// process creation until its first message box exists, and its peak working
// set while that box is up. The two are started alternately so that drift of
// the machine falls on both alike; the box is then closed with OK.
//
//   first_box <runs> <program A> <program B>
#include <windows.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "../tests/e2e/find_box.h"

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
  if (argc != 4) {
    std::fprintf(stderr, "usage: first_box <runs> <program A> <program B>\n");
    return 2;
  }
  const int runs = std::atoi(argv[1]);
  const std::string programs[2] = {argv[2], argv[3]};
  std::vector<double> times[2], peaks[2];
  StartOnce(programs[0]);  // warm the file cache and the prefix once each
  StartOnce(programs[1]);
  for (int run = 0; run < runs; ++run) {
    for (int which = 0; which < 2; ++which) {
      const Sample sample = StartOnce(programs[which]);
      if (sample.Milliseconds < 0) {
        std::fprintf(stderr, "no box from %s\n", programs[which].c_str());
        return 1;
      }
      times[which].push_back(sample.Milliseconds);
      peaks[which].push_back(sample.PeakWorkingSetKb);
    }
  }
  for (int which = 0; which < 2; ++which) {
    std::printf("%s: median start-to-box %.1f ms, median peak working set %.0f KB (%d runs)\n",
                programs[which].c_str(), Median(times[which]), Median(peaks[which]), runs);
  }
  std::printf("peak working set ratio (A/B): %.3f\n", Median(peaks[0]) / Median(peaks[1]));
  std::printf("start-to-box ratio (A/B): %.3f\n", Median(times[0]) / Median(times[1]));
  return 0;
}
