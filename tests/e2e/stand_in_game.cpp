// Stands in for the game: writes its command line and its working directory,
// one per line, to ra3-ran.txt beside itself, then exits.
#include <windows.h>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH + 16];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  while (length > 0 && path[length - 1] != '\\') --length;
  lstrcpyA(path + length, "ra3-ran.txt");

  char directory[MAX_PATH];
  const DWORD directoryLength = GetCurrentDirectoryA(MAX_PATH, directory);
  const char* commandLine = GetCommandLineA();

  const HANDLE file =
      CreateFileA(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, commandLine, lstrlenA(commandLine), &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
  WriteFile(file, directory, directoryLength, &written, nullptr);
  WriteFile(file, "\n", 1, &written, nullptr);
  CloseHandle(file);
  return 0;
}
