// The table of roads as the build wrote it, and what each road's boxes must
// be asked for.
#include "roads.h"

#include "roads_table.h"

const std::vector<Road>& Roads() {
  // Built on the first call and kept until the program ends, so references to its roads stay
  // valid.
  static const std::vector<Road> roads = TableOfRoads();
  return roads;
}

const char* TableDigest() { return kTableDigest; }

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

bool StartsGame(const Road& road) {
  // The empty test comes first because front() needs at least one box.
  return !road.Boxes.empty() && road.Boxes.front().Kind == BoxKind::Question &&
         road.Boxes.front().Button == IDYES;
}

// One entry per box, in the order the boxes are expected: a question followed by a report gives
// two styles, the first topmost, the second task modal instead.
std::vector<std::uint32_t> BoxStyles(const Road& road) {
  std::vector<std::uint32_t> styles;
  for (const Expect& expect : road.Boxes) {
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
