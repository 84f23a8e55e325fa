// The run-once flow: find the game beside the launcher, ask, start it or hand
// the window-size text over through the clipboard; and the failure report.
#include <cstring>

#include "launcher.h"
#include "platform.h"
#include "texts.h"

namespace {

// The own path is read into a buffer that holds the longest path and its
// terminating zero.
constexpr std::uint32_t kOwnPathCapacity = kMaxPathBytes + 1;

// Whether the text's last character is "." or "。".
bool EndsWithFullStop(const char* text, std::size_t length, bool (*isLeadByte)(unsigned char)) {
  // Only a scan from the start knows where the last character begins: A1 A3
  // may also be the tail of one double-byte character and the head of another.
  std::size_t last = 0;
  std::size_t i = 0;
  while (i < length) {
    last = i;
    i += isLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < length ? 2 : 1;
  }
  if (length == 0) return false;
  if (length - last == 1) return text[last] == '.';
  return text[last] == kIdeographicFullStop[0] && text[last + 1] == kIdeographicFullStop[1];
}

}  // namespace

std::size_t LauncherDirLength(const char* path, std::size_t length,
                              bool (*isLeadByte)(unsigned char)) {
  std::size_t cut = 0;
  std::size_t i = 0;
  while (i < length) {
    const unsigned char byte = static_cast<unsigned char>(path[i]);
    // A lead byte takes the next byte with it, whatever that byte is; a lead
    // byte at the very end has nothing to take and stands alone.
    if (isLeadByte(byte) && i + 1 < length) {
      i += 2;
      continue;
    }
    if (byte == '\\' || byte == ':') cut = i + 1;
    ++i;
  }
  return cut;
}

NoticeText FormatNoticeText(const WindowArgs& windowArgs) {
  NoticeText text;
  AppendString(text, kNoticeFirstPiece);
  AppendBytes(text, windowArgs.Bytes, windowArgs.Length);
  AppendString(text, kNoticeThirdPiece);
  AppendString(text, kNoticeLastPiece);
  return text;
}

FailureReport FormatFailureReport(const char* moduleName, std::size_t moduleNameLength,
                                  std::uint64_t address, unsigned addressDigits,
                                  const char* message, bool (*isLeadByte)(unsigned char)) {
  FailureReport text;
  AppendString(text, "Exception ");
  AppendString(text, kFailureKind);
  AppendString(text, " in module ");
  AppendBytes(text, moduleName, moduleNameLength);
  AppendString(text, " at ");
  AppendHex(text, address, addressDigits);
  AppendString(text, ".\r\n");
  AppendString(text, message);
  if (!EndsWithFullStop(message, StringLength(message), isLeadByte)) AppendString(text, ".");
  AppendString(text, "\r\n");
  return text;
}

std::uint32_t LaunchFailureError(std::intptr_t shellResult) {
  switch (shellResult) {
    case 0:                       // out of memory or resources
    case kShellOutOfMemory:       // SE_ERR_OOM, the same value as the system error
      return kErrorNotEnoughMemory;
    case kErrorFileNotFound:
    case kErrorPathNotFound:
    case kErrorAccessDenied:
    case kErrorBadFormat:
      return static_cast<std::uint32_t>(shellResult);
    case kShellSharingViolation:
      return kErrorSharingViolation;
    case kShellAssociationIncomplete:
    case kShellNoAssociation:
      return kErrorNoAssociation;
    case kShellDdeTimeout:
    case kShellDdeFailed:
    case kShellDdeBusy:
      return kErrorDdeFailed;
    case kShellDllNotFound:
      return kErrorDllNotFound;
    default:
      return 0;
  }
}

FailureMessage FormatLaunchFailure(const char* reason, std::size_t reasonLength) {
  // System texts end with a line break, sometimes after a blank.
  while (reasonLength > 0 &&
         (reason[reasonLength - 1] == '\r' || reason[reasonLength - 1] == '\n' ||
          reason[reasonLength - 1] == ' ')) {
    --reasonLength;
  }
  FailureMessage text;
  AppendString(text, kCannotRunGame);
  if (reasonLength == 0) return text;
  AppendString(text, ": ");
  // The system's placeholder "%1" stands for the file; neither of its bytes
  // can be the second byte of a double-byte character.
  for (std::size_t i = 0; i < reasonLength; ++i) {
    if (reason[i] == '%' && i + 1 < reasonLength && reason[i + 1] == '1') {
      AppendString(text, kGameFileName);
      ++i;
    } else {
      AppendBytes(text, &reason[i], 1);
    }
  }
  return text;
}

FailureMessage FormatSystemFailure(std::uint32_t code) {
  FailureMessage text;
  AppendString(text, kSystemException);
  AppendHex(text, code, 8);
  return text;
}

int ReportFailure(std::uintptr_t address, const char* message) {
  char ownPath[kOwnPathCapacity];
  std::uint32_t length = OsGetModuleFileName(ownPath, kOwnPathCapacity);
  if (length >= kOwnPathCapacity) length = kOwnPathCapacity - 1;
  const std::size_t nameStart = LauncherDirLength(ownPath, length, OsIsDBCSLeadByte);
  const FailureReport report =
      FormatFailureReport(ownPath + nameStart, length - nameStart, address,
                          sizeof(std::uintptr_t) * 2, message, OsIsDBCSLeadByte);
  OsMessageBox(report.Bytes, kFailureCaption, kStyleFailure);
  return 1;
}

void HandOffArgs(const WindowArgs& windowArgs) {
  const OsWindow owner = OsOpenClipboard();
  if (owner == nullptr) OsRaiseFailure(kCannotOpenClipboard);

  // Until SetClipboardData takes it, the block is ours to free, and every
  // failure closes the clipboard before it leaves so no other program is
  // locked out of it while the report is up.
  const std::size_t size = windowArgs.Length + 1;
  const OsMemory block = OsGlobalAlloc(kMemoryMoveableShared, size);
  if (block == nullptr) {
    OsCloseClipboard(owner);
    OsRaiseFailure(kCannotAllocateClipboardMemory);
  }
  void* const bytes = OsGlobalLock(block);
  if (bytes == nullptr) {
    OsGlobalFree(block);
    OsCloseClipboard(owner);
    OsRaiseFailure(kCannotLockClipboardMemory);
  }
  std::memcpy(bytes, windowArgs.Bytes, size);

  OsEmptyClipboard();
  const bool taken = OsSetClipboardData(kClipboardText, block);
  OsGlobalUnlock(block);
  if (!taken) {
    OsGlobalFree(block);
    OsCloseClipboard(owner);
    OsRaiseFailure(kCannotSetClipboardData);
  }
  OsCloseClipboard(owner);

  const NoticeText notice = FormatNoticeText(windowArgs);
  OsMessageBox(notice.Bytes, kNoticeCaption, kStyleNotice);
}

void RunLauncher() {
  // Read one by one: the order of the four queries is fixed, unlike the
  // order in which function arguments are evaluated.
  const std::int32_t screenWidth = OsGetSystemMetrics(kMetricScreenWidth);
  const std::int32_t screenHeight = OsGetSystemMetrics(kMetricScreenHeight);
  const std::int32_t fullScreenClientHeight = OsGetSystemMetrics(kMetricFullScreenClientHeight);
  const std::int32_t captionHeight = OsGetSystemMetrics(kMetricCaptionHeight);
  const WindowArgs windowArgs = FormatWindowArgs(
      ComputeWindowSize(screenWidth, screenHeight, fullScreenClientHeight, captionHeight));

  // A failed or truncated own path names no directory to look in: the game
  // then counts as absent, and the hand-off still works.
  char ownPath[kOwnPathCapacity];
  const std::uint32_t ownPathLength = OsGetModuleFileName(ownPath, kOwnPathCapacity);
  if (ownPathLength == 0 || ownPathLength >= kOwnPathCapacity) {
    HandOffArgs(windowArgs);
    return;
  }
  LauncherDir launcherDir;
  AppendBytes(launcherDir, ownPath, LauncherDirLength(ownPath, ownPathLength, OsIsDBCSLeadByte));
  GamePath gamePath;
  AppendBytes(gamePath, launcherDir.Bytes, launcherDir.Length);
  AppendString(gamePath, kGameFileName);

  // A directory of that name is not the game.
  std::uint32_t attributes = 0;
  const bool gamePresent =
      OsFindFirstFile(gamePath.Bytes, &attributes) && (attributes & kAttributeDirectory) == 0;
  if (!gamePresent || OsMessageBox(kQuestionText, kQuestionCaption, kStyleQuestion) != kAnswerYes) {
    HandOffArgs(windowArgs);
    return;
  }

  const std::intptr_t started = OsShellExecute(kLaunchVerb, gamePath.Bytes, windowArgs.Bytes,
                                               launcherDir.Bytes, kShowCommandShow);
  if (started <= 32) {
    char reason[256];
    const std::uint32_t error = LaunchFailureError(started);
    const std::size_t reasonLength = error == 0 ? 0 : OsErrorText(error, reason, sizeof reason);
    // Lives until the process ends: the failure handler runs above this frame.
    const FailureMessage message = FormatLaunchFailure(reason, reasonLength);
    OsRaiseFailure(message.Bytes);
  }
}
