// The driver's one bounded wait, and the road's clock that bounds them all.
#include "waits.h"

namespace {

DWORD roadStart = 0, roadMs = INFINITE;
std::string lastWait;

void DispatchMessages() {
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
}

}  // namespace

void StartRoadClock(DWORD milliseconds) {
  roadStart = GetTickCount();
  roadMs = milliseconds;
}

bool WaitUntil(DWORD milliseconds, const std::function<bool()>& holds) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (holds()) return true;
    const DWORD now = GetTickCount();
    if (now - start >= milliseconds) {
      lastWait = "in " + std::to_string(milliseconds / 1000) + " s";
      return false;
    }
    if (roadMs != INFINITE && now - roadStart >= roadMs) {
      lastWait = "in the road's " + std::to_string(roadMs / 1000) + " s";
      return false;
    }
    DispatchMessages();
    Sleep(10);
  }
}

std::string HowLongItWaited() { return lastWait; }

void Pump(DWORD milliseconds) {
  WaitUntil(milliseconds, [] { return false; });
}
