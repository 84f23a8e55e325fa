// Each box the launcher shows, found, checked and seen to close.
#include "boxes.h"
#include "records.h"

#include <cstdio>
#include <cstdlib>

#include "../../expected_texts.h"
#include "clipboard.h"
#include "escaped.h"
#include "find_box.h"
#include "waits.h"

namespace {

const std::string kReportCaption = "Application Error";

bool IsHexDigits(const std::string& text) {
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
  }
  return !text.empty();
}

// Checks a report box: its caption, the module as its file is named, an
// address as wide as the build's pointers inside the launcher's image, and
// its message.
std::string CheckReport(const std::string& caption, const std::string& text, const Expect& expect,
                        const BoxTexts& texts, const ImageRange& image, BoxesSeen* seen) {
  if (caption != kReportCaption) return "report caption \"" + Escaped(caption) + "\"";
  const std::string head = "Exception Exception in module " + texts.LauncherName + " at ";
  const std::size_t digits = texts.ThirtyTwoBit ? 8 : 16;
  const bool shaped = text.compare(0, head.size(), head) == 0 &&
                      text.size() > head.size() + digits + 3 &&
                      IsHexDigits(text.substr(head.size(), digits)) &&
                      text.compare(head.size() + digits, 3, ".\r\n") == 0;
  if (!shaped) return "report text \"" + Escaped(text) + "\"";
  const std::string message = text.substr(head.size() + digits + 3);
  const std::string want =
      !expect.ReportMessage.empty() ? expect.ReportMessage : texts.LaunchFailure;
  if (message != want) {
    return "report message \"" + Escaped(message) + "\", not \"" + Escaped(want) + "\"";
  }
  Saw("report: %s\n", Escaped(text).c_str());
  // The address is where the launcher's own code gave up, not somewhere in
  // the system's libraries.
  const std::uint64_t address =
      std::strtoull(text.substr(head.size(), digits).c_str(), nullptr, 16);
  if (!image.Contains(address)) return "report address outside the launcher's image";
  seen->Reports.push_back({message, address, address - image.Base});
  return "";
}

}  // namespace

HWND WaitForBox(const PROCESS_INFORMATION& process, DWORD timeoutMs) {
  HWND box = nullptr;
  WaitUntil(timeoutMs, [&] {
    box = BoxOf(process.dwProcessId, true);
    return box != nullptr || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
  });
  return box;
}

std::string CheckBox(HWND box, const Expect& expect, const BoxTexts& texts,
                     const ImageRange& image, BoxesSeen* seen) {
  const std::string caption = BoxCaption(box);
  const std::string text = BoxText(box);
  std::string wantCaption, wantText;
  switch (expect.Kind) {
    case BoxKind::Question:
      wantCaption = kExpectedQuestionCaption;
      wantText = kExpectedQuestionText;
      break;
    case BoxKind::Notice:
      seen->NoticeText = text;
      wantCaption = "ok";
      wantText = kExpectedNoticeHead + texts.Args + kExpectedNoticeTail;
      break;
    case BoxKind::Report:
      return CheckReport(caption, text, expect, texts, image, seen);
  }
  if (caption != wantCaption) return "caption \"" + Escaped(caption) + "\"";
  if (text != wantText) return "text \"" + Escaped(text) + "\"";
  return "";
}

std::string WaitForBoxToClose(HWND box, BoxKind kind) {
  if (WaitUntil(kBoxMs, [box] { return !IsWindow(box); })) return "";
  return std::string(BoxName(kind)) + " box did not close " + HowLongItWaited();
}

std::string WaitForEnd(const PROCESS_INFORMATION& process, DWORD timeoutMs) {
  HWND box = nullptr;
  const bool ended = WaitUntil(timeoutMs, [&] {
    box = BoxOf(process.dwProcessId, true);
    return box != nullptr || WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0;
  });
  if (box != nullptr) {
    return "unexpected box \"" + Escaped(BoxCaption(box)) + "\": \"" + Escaped(BoxText(box)) +
           "\"";
  }
  if (!ended) return "launcher did not end " + HowLongItWaited();
  return "";
}
