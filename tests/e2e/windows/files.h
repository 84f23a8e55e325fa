// Whole files as the driver reads and writes them: the records and the trace
// that other processes may still be writing, the launcher's own file, the
// stand-ins it lays out and the pictures it saves.
#pragma once

#include <cstdint>
#include <string>

// The file's bytes from offset on. Other processes may still be writing it
// (a record, the trace): their writes do not keep it from being read.
bool ReadFileBytes(const std::string& path, std::string* bytes, std::uint64_t offset = 0);

// Writes bytes as the whole of the file, replacing one that is there.
bool WriteFileBytes(const std::string& path, const std::string& bytes);

// A file's size, or 0 when it is not there yet.
std::uint64_t FileSize(const std::string& path);
