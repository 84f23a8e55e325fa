// The window size and its argument text.
#include "launcher.h"

namespace {

// Two's-complement view of a 32-bit pattern, without relying on the
// implementation-defined narrowing of out-of-range unsigned values.
std::int32_t ToSigned(std::uint32_t bits) {
  if (bits <= 0x7FFFFFFFu) return static_cast<std::int32_t>(bits);
  return static_cast<std::int32_t>(bits - 0x80000000u) - 0x7FFFFFFF - 1;
}

void AppendDecimal(WindowArgs& text, std::int32_t value) {
  // The magnitude in unsigned arithmetic, so -2147483648 needs no special case.
  std::uint32_t magnitude = static_cast<std::uint32_t>(value);
  if (value < 0) {
    AppendBytes(text, "-", 1);
    magnitude = 0u - magnitude;
  }
  char digits[10];
  std::size_t count = 0;
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10u);
    magnitude /= 10u;
  } while (magnitude != 0);
  while (count > 0) AppendBytes(text, &digits[--count], 1);
}

}  // namespace

WindowSize ComputeWindowSize(std::int32_t screenWidth, std::int32_t screenHeight,
                             std::int32_t fullScreenClientHeight, std::int32_t captionHeight) {
  const std::uint32_t height = static_cast<std::uint32_t>(screenHeight);
  const std::uint32_t reservedStrip = height - static_cast<std::uint32_t>(fullScreenClientHeight) -
                                      static_cast<std::uint32_t>(captionHeight);
  return WindowSize{screenWidth, ToSigned(height - reservedStrip)};
}

WindowArgs FormatWindowArgs(WindowSize size) {
  WindowArgs text;
  AppendString(text, " -xres ");
  AppendDecimal(text, size.Width);
  AppendString(text, " -yres ");
  AppendDecimal(text, size.Height);
  return text;
}
