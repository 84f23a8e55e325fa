// The table of roads, read from roads.txt as built into the driver, and what
// each road's boxes must be asked for.
#include "scenarios.h"

#include <algorithm>
#include <cstdlib>

#include "roads_table.h"

namespace {

// UTF-8 text from the table in code page 936, as the launcher's names and
// folders are spelled on disk.
std::string InCodePage936(const std::string& utf8) {
  const int wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.c_str(), -1, nullptr, 0);
  if (wide <= 0) return "";
  std::wstring text(static_cast<std::size_t>(wide), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &text[0], wide);
  const int bytes = WideCharToMultiByte(936, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return "";
  std::string out(static_cast<std::size_t>(bytes), '\0');
  WideCharToMultiByte(936, 0, text.c_str(), -1, &out[0], bytes, nullptr, nullptr);
  out.resize(static_cast<std::size_t>(bytes) - 1);
  return out;
}

bool YesOrNo(const std::string& value, bool* out) {
  if (value != "yes" && value != "no") return false;
  *out = value == "yes";
  return true;
}

// One box, "<kind> <answer>": question Yes, question No, notice OK, report
// clipboard, report launch.
bool ReadBox(const std::string& text, Expect* box) {
  if (text == "question Yes") *box = {BoxKind::Question, IDYES, ""};
  else if (text == "question No") *box = {BoxKind::Question, IDNO, ""};
  else if (text == "notice OK") *box = {BoxKind::Notice, IDOK, ""};
  else if (text == "report clipboard") *box = {BoxKind::Report, IDOK, "Cannot open clipboard.\r\n"};
  else if (text == "report launch") *box = {BoxKind::Report, IDOK, ""};
  else return false;
  return true;
}

bool ReadBoxes(const std::string& value, std::vector<Expect>* boxes) {
  if (value == "none") return true;
  for (std::size_t at = 0; at <= value.size();) {
    const std::size_t end = std::min(value.find("; ", at), value.size());
    Expect box{};
    if (!ReadBox(value.substr(at, end - at), &box)) return false;
    boxes->push_back(box);
    at = end + 2;
  }
  return true;
}

// Sets one field of the road from its line; false when the key or the
// value is not one the table has.
bool ReadField(const std::string& key, const std::string& value, Scenario* road, int* repeats) {
  if (key == "Road") road->Name = value;
  else if (key == "Words") road->Road = value;
  else if (key == "Launcher") return !(road->LauncherName = InCodePage936(value)).empty();
  else if (key == "Folder") return !(road->Folder = InCodePage936(value)).empty();
  else if (key == "Folder repeats") *repeats = std::atoi(value.c_str());
  else if (key == "Started from") {
    if (value != "elsewhere" && value != "beside") return false;
    road->StartElsewhere = value == "elsewhere";
  } else if (key == "Clipboard held") return YesOrNo(value, &road->HoldClipboard);
  else if (key == "Game runs") return YesOrNo(value, &road->GameRuns);
  else if (key == "Clipboard gets the text") return YesOrNo(value, &road->ClipboardGetsArgs);
  else if (key == "Boxes") return ReadBoxes(value, &road->Boxes);
  else if (key == "Exit code") road->ExitCode = std::strtoul(value.c_str(), nullptr, 0);
  else if (key == "Beside") {
    if (value == "nothing") road->GameBeside = Game::Absent;
    else if (value == "the game") road->GameBeside = Game::Program;
    else if (value == "a directory") road->GameBeside = Game::Directory;
    else if (value == "not a program") road->GameBeside = Game::NotAProgram;
    else return false;
  } else if (key == "Debugger") {
    if (value == "takes over") road->JustInTime = Debugger::TakesOver;
    else if (value == "declines") road->JustInTime = Debugger::Declines;
    else if (value != "none") return false;
  } else if (key == "Builds") {
    road->On32Bit = value.find("32") != std::string::npos;
    road->On64Bit = value.find("64") != std::string::npos;
  } else if (key == "Why not on the others") road->WhyNotOnTheOthers = value;
  else return false;
  return true;
}

struct Table {
  std::vector<Scenario> Roads;
  std::string Fault;
};

// The road as its stanza gives it, its folder's name repeated as it says.
Scenario Finished(Scenario road, int repeats) {
  const std::string once = road.Folder;
  for (int i = 1; i < repeats; ++i) road.Folder += once;
  return road;
}

Table ReadTable() {
  Table table;
  Scenario road;
  int repeats = 1, number = 0;
  bool open = false;
  const std::string text = kRoadsTable;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find('\n', at), text.size());
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    ++number;
    if (!line.empty() && line[0] == '#') continue;
    if (line.empty()) {
      if (open) table.Roads.push_back(Finished(road, repeats));
      road = Scenario();
      repeats = 1;
      open = false;
      continue;
    }
    const std::size_t colon = line.find(": ");
    if (colon == std::string::npos ||
        !ReadField(line.substr(0, colon), line.substr(colon + 2), &road, &repeats)) {
      table.Fault = "roads.txt line " + std::to_string(number) + " is not a field of a road: " + line;
      table.Roads.clear();
      return table;
    }
    open = true;
  }
  if (open) table.Roads.push_back(Finished(road, repeats));
  return table;
}

const Table& TheTable() {
  static const Table table = ReadTable();
  return table;
}

}  // namespace

const std::vector<Scenario>& Roads() { return TheTable().Roads; }
std::string RoadTableFault() { return TheTable().Fault; }

const char* BoxName(BoxKind kind) {
  switch (kind) {
    case BoxKind::Question:
      return "question";
    case BoxKind::Notice:
      return "notice";
    case BoxKind::Report:
      return "report";
  }
  return "?";
}

int DefaultButton(BoxKind kind) { return kind == BoxKind::Question ? IDYES : IDOK; }

const char* ButtonName(int button) {
  switch (button) {
    case IDYES:
      return "Yes";
    case IDNO:
      return "No";
    case IDOK:
      return "OK";
  }
  return "?";
}

bool StartsGame(const Scenario& scenario) {
  return !scenario.Boxes.empty() && scenario.Boxes.front().Kind == BoxKind::Question &&
         scenario.Boxes.front().Button == IDYES;
}

std::vector<std::uint32_t> BoxStyles(const Scenario& scenario) {
  std::vector<std::uint32_t> styles;
  for (const Expect& expect : scenario.Boxes) {
    switch (expect.Kind) {
      case BoxKind::Question:
        styles.push_back(MB_YESNO | MB_ICONQUESTION | MB_TOPMOST);
        break;
      case BoxKind::Notice:
        styles.push_back(MB_OK | MB_ICONINFORMATION | MB_TOPMOST);
        break;
      case BoxKind::Report:
        styles.push_back(MB_OK | MB_ICONERROR | MB_TASKMODAL);
        break;
    }
  }
  return styles;
}
