// The driver's records, each written whole as one line of JSON.
#include "records.h"

#include <cstdarg>
#include <cstdio>
#include <utility>
#include <vector>

#include "escaped.h"

namespace {

struct Record {
  std::string Fields;  // "key": value pairs, each led by ", "
  std::vector<std::string> Saw, Checks;
  std::vector<std::pair<std::string, std::vector<std::string>>> Lists;  // by name, in order
};
Record open;

std::string JsonList(const std::vector<std::string>& items) {
  std::string list = "[";
  for (const std::string& item : items) list += (list.size() > 1 ? ", " : "") + item;
  return list + "]";
}

}  // namespace

std::string JsonText(const std::string& bytes) {
  std::string json = "\"";
  for (const char c : Escaped(bytes)) {
    if (c == '"' || c == '\\') json += '\\';
    json += c;
  }
  return json + "\"";
}

std::string HexText(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string json = "\"";
  for (const unsigned char byte : bytes) {
    json += kDigits[byte >> 4];
    json += kDigits[byte & 0xF];
  }
  return json + "\"";
}

void OpenRecord(const std::string& kind) {
  open = Record();
  open.Fields = "\"record\": " + JsonText(kind);
}

void Field(const std::string& key, const std::string& text) { JsonField(key, JsonText(text)); }

void NumberField(const std::string& key, long long number) {
  JsonField(key, std::to_string(number));
}

void JsonField(const std::string& key, const std::string& json) {
  open.Fields += ", " + JsonText(key) + ": " + json;
}

void ListItem(const std::string& key, const std::string& json) {
  for (auto& [name, items] : open.Lists) {
    if (name == key) {
      items.push_back(json);
      return;
    }
  }
  open.Lists.push_back({key, {json}});
}

void Saw(const char* format, ...) {
  char line[4096];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(line, sizeof line, format, arguments);
  va_end(arguments);
  std::string text = line;
  while (!text.empty() && text.back() == '\n') text.pop_back();
  open.Saw.push_back(JsonText(text));
}

std::string Checked(const std::string& check, const std::string& fault) {
  open.Checks.push_back("{\"check\": " + JsonText(check) +
                        ", \"fault\": " + (fault.empty() ? "null" : JsonText(fault)) + "}");
  return fault;
}

void WriteRecord(const std::string& fault) {
  for (const auto& [name, items] : open.Lists) JsonField(name, JsonList(items));
  std::printf("{%s, \"saw\": %s, \"checks\": %s, \"fault\": %s}\n", open.Fields.c_str(),
              JsonList(open.Saw).c_str(), JsonList(open.Checks).c_str(),
              fault.empty() ? "null" : JsonText(fault).c_str());
  std::fflush(stdout);
  open = Record();
}
