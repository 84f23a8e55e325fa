// The launcher's fixed texts as code page 936 (GBK) bytes, handed unchanged
// to the ANSI calls. Kept as escaped bytes so the source encoding never
// matters; the sizes pin every byte count. A lone "\r" is the line break
// inside a message box text.
#pragma once

// "是否运行红警3？": asks whether to run the game.
constexpr char kQuestionCaption[] =
    "\xCA\xC7\xB7\xF1\xD4\xCB\xD0\xD0\xBA\xEC\xBE\xAF"
    "3\xA3\xBF";

// "在当前目录检查到红警3\r是否以最佳窗口化 运行红警3？": the game was found
// in the current directory; run it in the best windowed mode?
constexpr char kQuestionText[] =
    "\xD4\xDA\xB5\xB1\xC7\xB0\xC4\xBF\xC2\xBC\xBC\xEC\xB2\xE9\xB5\xBD\xBA\xEC\xBE\xAF"
    "3\r"
    "\xCA\xC7\xB7\xF1\xD2\xD4\xD7\xEE\xBC\xD1\xB4\xB0\xBF\xDA\xBB\xAF "
    "\xD4\xCB\xD0\xD0\xBA\xEC\xBE\xAF"
    "3\xA3\xBF";

constexpr char kNoticeCaption[] = "ok";

// "参数:\r": "Parameters:" and a line break.
constexpr char kNoticeFirstPiece[] = "\xB2\xCE\xCA\xFD:\r";

constexpr char kNoticeThirdPiece[] = "\r";

// "已复制到剪切板，按CTRL+V粘贴即可.": copied to the clipboard, paste with CTRL+V.
constexpr char kNoticeLastPiece[] =
    "\xD2\xD1\xB8\xB4\xD6\xC6\xB5\xBD\xBC\xF4\xC7\xD0\xB0\xE5\xA3\xAC\xB0\xB4"
    "CTRL+V\xD5\xB3\xCC\xF9\xBC\xB4\xBF\xC9.";

constexpr char kLaunchVerb[] = "open";
constexpr char kGameFileName[] = "ra3.exe";

constexpr char kFailureCaption[] = "Application Error";
constexpr char kFailureKind[] = "Exception";
// "。": the ideographic full stop, which ends a sentence as "." does.
constexpr char kIdeographicFullStop[] = "\xA1\xA3";

static_assert(sizeof kQuestionCaption - 1 == 15, "question caption bytes");
static_assert(sizeof kQuestionText - 1 == 50, "question text bytes");
static_assert(sizeof kNoticeCaption - 1 == 2, "notice caption bytes");
static_assert(sizeof kNoticeFirstPiece - 1 == 6, "notice first piece bytes");
static_assert(sizeof kNoticeThirdPiece - 1 == 1, "notice third piece bytes");
static_assert(sizeof kNoticeLastPiece - 1 == 33, "notice last piece bytes");
static_assert(sizeof kLaunchVerb - 1 == 4, "launch verb bytes");
static_assert(sizeof kGameFileName - 1 == 7, "game file name bytes");

// Failure messages; the report adds the full stop.
constexpr char kCannotOpenClipboard[] = "Cannot open clipboard";
constexpr char kCannotAllocateClipboardMemory[] = "Cannot allocate clipboard memory";
constexpr char kCannotLockClipboardMemory[] = "Cannot lock clipboard memory";
constexpr char kCannotSetClipboardData[] = "Cannot set clipboard data";
constexpr char kCannotRunGame[] = "Cannot run ra3.exe";
// Followed by the exception code in hexadecimal.
constexpr char kSystemException[] = "System exception ";
