// A recording fake of the platform seam: every call the flow makes is kept,
// in order, as plain data, and each result is scripted by the test.
#pragma once

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
#include <vector>

struct Call {
  std::string Op;           // the seam operation, named after its system call
  std::string Text;         // its first text: path, box text, program file
  std::string Caption;      // its second text: box caption, program parameters
  std::string Directory;    // the working directory of a started program
  std::uint64_t Value = 0;  // metric index, box style, flags, size, format, show command

  bool operator==(const Call& other) const {
    return Op == other.Op && Text == other.Text && Caption == other.Caption &&
           Directory == other.Directory && Value == other.Value;
  }
};

// Prints the bytes of a call readably when an expectation fails.
void PrintTo(const Call& call, std::ostream* out);

// What OsRaiseFailure throws, so a test can catch the failure that would
// reach the process's top-level handler.
struct RaisedFailure {
  std::string Message;
};

struct FakePlatform {
  // Scripted results.
  std::map<int, std::int32_t> Metrics;
  std::string OwnPath;
  bool OwnPathTruncated = false;  // report the full capacity, as the system does
  bool OwnPathFails = false;      // report 0
  bool GameFound = false;
  std::uint32_t GameAttributes = 0x20;  // FILE_ATTRIBUTE_ARCHIVE
  std::vector<int> BoxAnswers;          // one per box, in order; 1 (IDOK) once used up
  std::intptr_t ShellExecuteResult = 42;
  std::map<std::uint32_t, std::string> ErrorTexts;  // by system error code
  bool OpenClipboardFails = false;
  bool GlobalAllocFails = false;
  bool GlobalLockFails = false;
  bool SetClipboardDataFails = false;

  // What happened.
  std::vector<Call> Calls;
  std::vector<char> Block;    // the global block's bytes
  std::string ClipboardText;  // what the clipboard took, up to its zero byte
};

// The one fake the seam functions act on; tests reset it.
extern FakePlatform fake;

// A GBK lead-byte test (0x81 to 0xFE), as code page 936 has it.
bool IsGbkLeadByte(unsigned char byte);
