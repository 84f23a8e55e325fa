// Where the launcher's code lies: its file's PE headers (the word size and
// the range it asks to be loaded at) and the range the system loaded it at in
// a running process. A report's address and the trace's return addresses
// must fall inside that range.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

// Where an image lies in memory: from its file's headers, or as the system
// loaded it into a process.
struct ImageRange {
  std::uint64_t Base = 0, Size = 0;
  bool Contains(std::uint64_t address) const { return address >= Base && address - Base < Size; }
};

// What the launcher file's PE headers say: its word size and the range it
// asks to be loaded at.
struct LauncherImage {
  bool ThirtyTwoBit = false;
  ImageRange Preferred;
};

// Reads the headers of the file at path; false when it is no PE image.
bool ReadLauncherImage(const std::string& path, LauncherImage* image);

// The range of the process's own image as the system loaded it. Another
// process cannot read a process that runs under emulation (qemu-i386); Wine
// loads an exe there at its preferred base, so the file's range stands in,
// and *from says which it is.
ImageRange LoadedRange(HANDLE process, const LauncherImage& image, const char** from);
