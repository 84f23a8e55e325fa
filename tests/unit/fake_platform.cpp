// The seam of platform.h over the recording fake.
#include "fake_platform.h"

#include <cstdio>
#include <cstring>

#include "platform.h"

FakePlatform fake;

namespace {

// Stand for the one global block and the one owner window the fake hands out.
char blockHandle;
char ownerHandle;

void Record(const char* op, std::string text = {}, std::string caption = {},
            std::string directory = {}, std::uint64_t value = 0) {
  fake.Calls.push_back(Call{op, std::move(text), std::move(caption), std::move(directory), value});
}

// Copies what fits of text into buffer and terminates it there, as the
// system's own text calls do; returns the bytes copied.
std::size_t CopyCut(const std::string& text, char* buffer, std::size_t capacity) {
  const std::size_t fits = text.size() < capacity ? text.size() : capacity - 1;
  std::memcpy(buffer, text.data(), fits);
  buffer[fits] = '\0';
  return fits;
}

void PrintBytes(const std::string& bytes, std::ostream* out) {
  *out << '"';
  for (const unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F && byte != '"' && byte != '\\') {
      *out << static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      *out << escaped;
    }
  }
  *out << '"';
}

}  // namespace

void PrintTo(const Call& call, std::ostream* out) {
  *out << call.Op << '(';
  PrintBytes(call.Text, out);
  *out << ", ";
  PrintBytes(call.Caption, out);
  *out << ", ";
  PrintBytes(call.Directory, out);
  *out << ", 0x" << std::hex << call.Value << std::dec << ')';
}

bool IsGbkLeadByte(unsigned char byte) { return byte >= 0x81 && byte <= 0xFE; }

std::int32_t OsGetSystemMetrics(int index) {
  Record("GetSystemMetrics", {}, {}, {}, static_cast<std::uint64_t>(index));
  const auto found = fake.Metrics.find(index);
  return found == fake.Metrics.end() ? 0 : found->second;
}

std::uint32_t OsGetModuleFileName(char* buffer, std::uint32_t capacity) {
  Record("GetModuleFileName", {}, {}, {}, capacity);
  if (fake.OwnPathFails) return 0;
  // Like the system: copy what fits, terminate within the buffer, and report
  // the capacity when the path was cut.
  const std::size_t fits = CopyCut(fake.OwnPath, buffer, capacity);
  if (fake.OwnPathTruncated || fake.OwnPath.size() >= capacity) return capacity;
  return static_cast<std::uint32_t>(fits);
}

// Lead-byte queries are pure lookups, asked once per byte: not recorded.
bool OsIsDBCSLeadByte(unsigned char byte) { return IsGbkLeadByte(byte); }

bool OsFindFirstFile(const char* path, std::uint32_t* attributes) {
  Record("FindFirstFile", path);
  if (!fake.GameFound) return false;
  *attributes = fake.GameAttributes;
  return true;
}

int OsMessageBox(const char* text, const char* caption, std::uint32_t style) {
  Record("MessageBox", text, caption, {}, style);
  if (fake.BoxAnswers.empty()) return 1;
  const int answer = fake.BoxAnswers.front();
  fake.BoxAnswers.erase(fake.BoxAnswers.begin());
  return answer;
}

std::intptr_t OsShellExecute(const char* verb, const char* file, const char* parameters,
                             const char* directory, int showCommand) {
  Record(std::string("ShellExecute ").append(verb).c_str(), file, parameters, directory,
         static_cast<std::uint64_t>(showCommand));
  return fake.ShellExecuteResult;
}

std::size_t OsErrorText(std::uint32_t error, char* buffer, std::size_t capacity) {
  Record("ErrorText", {}, {}, {}, error);
  const auto text = fake.ErrorTexts.find(error);
  return CopyCut(text == fake.ErrorTexts.end() ? std::string() : text->second, buffer, capacity);
}

OsWindow OsOpenClipboard() {
  Record("OpenClipboard");
  return fake.OpenClipboardFails ? nullptr : &ownerHandle;
}

void OsEmptyClipboard() { Record("EmptyClipboard"); }
void OsCloseClipboard(OsWindow owner) {
  Record("CloseClipboard", {}, {}, {}, owner == &ownerHandle);
}

// Recorded with the flags in the high half of the value, the size in the low.
OsMemory OsGlobalAlloc(std::uint32_t flags, std::size_t size) {
  Record("GlobalAlloc", {}, {}, {}, (static_cast<std::uint64_t>(flags) << 32) | size);
  if (fake.GlobalAllocFails) return nullptr;
  fake.Block.assign(size, '\x7F');
  return &blockHandle;
}

void* OsGlobalLock(OsMemory memory) {
  Record("GlobalLock", {}, {}, {}, memory == &blockHandle);
  if (fake.GlobalLockFails || memory != &blockHandle) return nullptr;
  return fake.Block.data();
}

void OsGlobalUnlock(OsMemory memory) { Record("GlobalUnlock", {}, {}, {}, memory == &blockHandle); }
void OsGlobalFree(OsMemory memory) { Record("GlobalFree", {}, {}, {}, memory == &blockHandle); }

bool OsSetClipboardData(std::uint32_t format, OsMemory memory) {
  Record("SetClipboardData", {}, {}, {}, format);
  if (fake.SetClipboardDataFails || memory != &blockHandle) return false;
  fake.ClipboardText.assign(fake.Block.data(), strnlen(fake.Block.data(), fake.Block.size()));
  return true;
}

void OsRaiseFailure(const char* message) {
  Record("RaiseFailure", message);
  throw RaisedFailure{message};
}
