// Stands in for the game: writes its command line, its working directory and
// the show command it was started with ("show <n>", or "show none" when the
// starter set none), one per line and in the system's ANSI code page, to
// ra3-ran.txt beside itself, then exits. It reads them with the wide calls
// into buffers of the longest path, so a folder whose name takes more bytes
// than the old 260-byte limit is noted whole.
#include <windows.h>

namespace {

constexpr DWORD kLongestPath = 32768;

// Appends text, converted to the ANSI code page, and a line end.
void WriteLine(HANDLE file, const wchar_t* text) {
  static char bytes[kLongestPath * 2];
  const int length =
      WideCharToMultiByte(CP_ACP, 0, text, -1, bytes, sizeof bytes, nullptr, nullptr);
  DWORD written = 0;
  if (length > 0) WriteFile(file, bytes, static_cast<DWORD>(length - 1), &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
}

wchar_t path[kLongestPath + 16];
wchar_t directory[kLongestPath];

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  DWORD length = GetModuleFileNameW(nullptr, path, kLongestPath);
  if (length == 0 || length >= kLongestPath) return 1;
  while (length > 0 && path[length - 1] != L'\\') --length;
  lstrcpyW(path + length, L"ra3-ran.txt");
  const DWORD directoryLength = GetCurrentDirectoryW(kLongestPath, directory);
  if (directoryLength == 0 || directoryLength >= kLongestPath) return 1;

  const HANDLE file =
      CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  WriteLine(file, GetCommandLineW());
  WriteLine(file, directory);
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  GetStartupInfoW(&startup);
  wchar_t show[16] = L"show none";
  if (startup.dwFlags & STARTF_USESHOWWINDOW) wsprintfW(show, L"show %u", startup.wShowWindow);
  WriteLine(file, show);
  CloseHandle(file);
  return 0;
}
