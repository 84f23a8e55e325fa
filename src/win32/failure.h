// The structured exception by which a failure leaves the launch flow: its
// code and what it carries, shared by the raise and the top-level handler.
#pragma once

// Customer bit set, so it can never be mistaken for a system code.
constexpr unsigned long kLauncherFailureCode = 0xE04C4E43ul;

// Details: the message's address, then the code address the failure is
// reported at.
constexpr unsigned long kFailureDetailCount = 2;
