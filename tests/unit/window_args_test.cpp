// The window size from the four screen metrics, and its argument text.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

#include "case_name.h"
#include "launcher.h"

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct SizeCase {
  const char* Name;
  std::int32_t ScreenWidth, ScreenHeight, FullScreenClientHeight, CaptionHeight;
  std::int32_t Width, Height;
  const char* Args;
};

// In each row Height is FullScreenClientHeight + CaptionHeight modulo 2^32, whatever ScreenHeight
// holds: 551 + 19 gives 570 on a 600-high screen, and kMax + 1 wraps to kMin. Width is ScreenWidth
// unchanged, even when negative. A new row must keep to both.
const SizeCase kSizeCases[] = {
    {"TaskbarBelow", 800, 600, 551, 19, 800, 570, " -xres 800 -yres 570"},
    {"NoTaskbarIsFullHeight", 1920, 1080, 1057, 23, 1920, 1080, " -xres 1920 -yres 1080"},
    {"EveryQueryFailed", 0, 0, 0, 0, 0, 0, " -xres 0 -yres 0"},
    {"NegativeHeight", 640, 480, -20, 15, 640, -5, " -xres 640 -yres -5"},
    {"NegativeWidth", -1024, 768, 700, 20, -1024, 720, " -xres -1024 -yres 720"},
    {"NeverClampedToTheScreen", 1024, 768, 779, 19, 1024, 798, " -xres 1024 -yres 798"},
    {"HeightWrapsToMinimum", 1, 0, kMax, 1, 1, kMin, " -xres 1 -yres -2147483648"},
    {"ScreenHeightWrapsInTheStrip", 7, kMin, 100, 20, 7, 120, " -xres 7 -yres 120"},
    {"HeightWrapsBelowMinimum", 2, 5, kMin, -1, 2, kMax, " -xres 2 -yres 2147483647"},
    {"ExtremeWidths", kMin, 0, kMax, 0, kMin, kMax, " -xres -2147483648 -yres 2147483647"},
};

// Names the case, not its bytes, in test listings.
void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.Name; }

class WindowArgsTest : public testing::TestWithParam<SizeCase> {};

// The computed size feeds the formatter, so a wrong size fails the text check as well.
TEST_P(WindowArgsTest, SizeAndText) {
  const SizeCase& c = GetParam();
  const WindowSize size =
      ComputeWindowSize(c.ScreenWidth, c.ScreenHeight, c.FullScreenClientHeight, c.CaptionHeight);
  EXPECT_EQ(size.Width, c.Width);
  EXPECT_EQ(size.Height, c.Height);

  const WindowArgs args = FormatWindowArgs(size);
  // Building the string from Length makes the comparison cover the exact count, so an extra or
  // missing byte fails even if the text before the terminator matches.
  EXPECT_EQ(std::string(args.Bytes, args.Length), c.Args);
  // Length leaves out the terminator, so Bytes must hold Length + 1 characters; ExtremeWidths
  // needs 35 + 1.
  EXPECT_EQ(args.Bytes[args.Length], '\0');
}

// GoogleTest requires the suffixes CaseName returns to be unique and free of spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, WindowArgsTest, testing::ValuesIn(kSizeCases), CaseName<SizeCase>);

}  // namespace
