// The launcher's PE headers, read from its file, and its range as loaded.
#include "launcher_image.h"

// After windows.h, whose types it uses.
#include <psapi.h>

#include <cstring>

#include "files.h"

bool ReadLauncherImage(const std::string& path, LauncherImage* image) {
  std::string bytes;
  if (!ReadFileBytes(path, &bytes) || bytes.size() < 0x40) return false;
  std::uint32_t headerAt = 0;
  memcpy(&headerAt, bytes.data() + 0x3C, sizeof headerAt);
  if (headerAt > bytes.size() || bytes.size() - headerAt < sizeof(IMAGE_NT_HEADERS64) ||
      bytes.compare(headerAt, 4, std::string("PE\0\0", 4)) != 0) {
    return false;
  }
  IMAGE_NT_HEADERS32 headers32;
  IMAGE_NT_HEADERS64 headers64;
  memcpy(&headers32, bytes.data() + headerAt, sizeof headers32);
  memcpy(&headers64, bytes.data() + headerAt, sizeof headers64);
  if (headers32.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR32_MAGIC) {
    image->ThirtyTwoBit = true;
    image->Preferred = {headers32.OptionalHeader.ImageBase, headers32.OptionalHeader.SizeOfImage};
    return true;
  }
  if (headers64.OptionalHeader.Magic == IMAGE_NT_OPTIONAL_HDR64_MAGIC) {
    image->Preferred = {headers64.OptionalHeader.ImageBase, headers64.OptionalHeader.SizeOfImage};
    return true;
  }
  return false;
}

ImageRange LoadedRange(HANDLE process, const LauncherImage& image, const char** from) {
  HMODULE modules[1] = {};
  DWORD needed = 0;
  MODULEINFO info = {};
  if (EnumProcessModulesEx(process, modules, sizeof modules, &needed, LIST_MODULES_ALL) &&
      needed >= sizeof modules[0] &&
      GetModuleInformation(process, modules[0], &info, sizeof info)) {
    *from = "as loaded";
    return {reinterpret_cast<std::uintptr_t>(info.lpBaseOfDll), info.SizeOfImage};
  }
  *from = "from the file's headers: the process cannot be read";
  return image.Preferred;
}
