// The driver's one way to wait: until something holds, dispatching this
// thread's messages meanwhile (a clipboard owner window of the driver's must
// never stall another program), within a bound of its own and within what
// is left of the road's time, so that the driver ends each road before the
// suite's bound on it.
#pragma once

#include <windows.h>

#include <functional>
#include <string>

// Starts a road's clock: every wait from now on ends by then too.
void StartRoadClock(DWORD milliseconds);

// Calls holds() until it returns true or milliseconds have passed, or the
// road's time has; true when it held.
bool WaitUntil(DWORD milliseconds, const std::function<bool()>& holds);

// How long the last wait that did not hold waited, for its fault: "in 20 s",
// or "in the road's 60 s" where the road's time ran out first.
std::string HowLongItWaited();

// Waits that long, dispatching messages (a box's paint).
void Pump(DWORD milliseconds);
