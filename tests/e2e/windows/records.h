// What the driver found, as records for the suite's Linux side to judge: one
// JSON object a line on standard output, in ASCII (GBK and other bytes
// outside printable ASCII as the text \xNN). Each record names its kind,
// its own fields, what was seen (a line of text each, as a person reads
// it), each check made with its result, and the first fault, or null.
//   {"record": "readings", ..., "saw": [...], "checks": [{"check": ..., "fault": ...}], "fault": ...}
//   {"record": "road", "road": <name>, "outcome": "kept"|"broke", "reports": [...],
//    "boxes": [{"box": ..., "caption": <hex>, "text": <hex>, "button": ...}, ...],
//    "exit_code": ..., "clipboard_text": <hex>, ...}
//   {"record": "refused", "fault": ...}
// One record is open at a time; what is seen and checked goes into it.
#pragma once

#include <string>

// Opens a record of the given kind.
void OpenRecord(const std::string& kind);
// A field of the open record: a text, or a number.
void Field(const std::string& key, const std::string& text);
void NumberField(const std::string& key, long long number);
// A field whose value is JSON already, made by this file's helpers.
void JsonField(const std::string& key, const std::string& json);
// One more item, JSON already, of the open record's list of that name; the
// list is written, in the order its items came, with the record.
void ListItem(const std::string& key, const std::string& json);
// A line of what was seen, printf-style.
void Saw(const char* format, ...) __attribute__((format(printf, 1, 2)));
// A check made and its result: passed when fault is empty. Returns fault.
std::string Checked(const std::string& check, const std::string& fault);
// Writes the open record, with its first fault (none when empty), as one
// line, and closes it.
void WriteRecord(const std::string& fault);

// Bytes as a JSON string, in ASCII.
std::string JsonText(const std::string& bytes);
// Bytes as a JSON string of two hex digits a byte: exact where the escaped
// text is not (a text may hold "\x41", or a trail byte 0x5C), for the
// Linux side to decode from the code page as the player's screen does.
std::string HexText(const std::string& bytes);
