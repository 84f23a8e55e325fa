// Stands in for the driver, to show that the run command fails, saying why,
// when the driver does not do its job. Takes the driver's arguments and
// reads what to do from STAND_IN_DRIVER:
//   exits-3            exit 3 at once, writing nothing
//   no-record          write no record and exit 0
//   never-ends         write no record and never end
//   leaves-out-a-road  write a readings record and a road record for each
//                      road asked for but the second, then exit 0
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
  const char* mode = std::getenv("STAND_IN_DRIVER");
  const std::string what = mode ? mode : "";
  if (what == "exits-3") return 3;
  if (what == "no-record") return 0;
  if (what == "never-ends") {
    for (;;) Sleep(INFINITE);
  }
  if (what != "leaves-out-a-road") {
    std::fprintf(stderr, "stand-in driver: STAND_IN_DRIVER=%s is none of its ways\n", what.c_str());
    return 2;
  }
  std::vector<std::string> roads;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--table-road") == 0) roads.push_back(argv[++i]);
  }
  std::printf("{\"record\": \"readings\", \"saw\": [], \"checks\": [], \"fault\": null}\n");
  for (std::size_t i = 0; i < roads.size(); ++i) {
    if (i == 1) continue;
    std::printf("{\"record\": \"road\", \"road\": \"%s\", \"words\": \"stood in for\", "
                "\"outcome\": \"kept\", \"reports\": [], \"boxes\": [], \"saw\": [], "
                "\"checks\": [], \"fault\": null}\n",
                roads[i].c_str());
  }
  std::fflush(stdout);
  return 0;
}
