// The launcher's own calls on one road, through Wine's relay channel: the
// prefix told which functions to relay, the launcher started with the
// channel on, and its part of the trace held to the call rules
// (call_trace.h).
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "call_trace.h"
#include "launcher_image.h"

// Names the functions Wine's relay channel logs, for every process that
// turns the channel on: only the launcher does (TracingEnvironment).
bool SetRelayedFunctions();

// The driver's environment with Wine's relay channel on, each line led by
// its process id. Wine writes the trace to the standard error that the
// launcher inherits from the driver, which the caller sends to the --trace
// file.
std::string TracingEnvironment();

// Wine's own errors in the trace file from offset on (WineOwnErrors), as
// "; Wine said: ..." or "; Wine said nothing".
std::string WineSaid(const std::string& traceFile, std::uint64_t offset);

// Checks the calls process processId made from its image, in the trace
// file from offset on, against the rules Windows holds them to on a road
// with these facts. Returns an empty text or every broken rule.
std::string CheckCalls(const std::string& traceFile, std::uint64_t offset, DWORD processId,
                       const ImageRange& image, const RoadFacts& road);
