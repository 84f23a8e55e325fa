/* The size reference for the release exe: the smallest ordinary program that
   shows one message box, built with the C runtime's usual start-up. */
#include <windows.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show) {
  (void)instance;
  (void)previous;
  (void)commandLine;
  (void)show;
  MessageBoxA(NULL, "reference", "reference", MB_OK);
  return 0;
}
