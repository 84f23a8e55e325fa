#include "byte_text.h"

void AppendToText(char* bytes, std::size_t capacity, std::size_t& length, const char* source,
                  std::size_t count) {
  for (std::size_t i = 0; i < count && length < capacity; ++i) bytes[length++] = source[i];
  bytes[length] = '\0';
}

std::size_t StringLength(const char* string) {
  std::size_t length = 0;
  while (string[length] != '\0') ++length;
  return length;
}
