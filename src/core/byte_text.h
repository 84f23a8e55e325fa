// A byte string with a fixed capacity, always zero-terminated, so the core
// can build its texts without a heap or the standard library's strings.
#pragma once

#include <cstddef>

template <std::size_t Capacity>
struct ByteText {
  char Bytes[Capacity + 1] = {};
  std::size_t Length = 0;
};

// Appends count bytes; whatever does not fit is cut off at the capacity, so a
// text can never run past its buffer.
template <std::size_t Capacity>
void AppendBytes(ByteText<Capacity>& text, const char* bytes, std::size_t count) {
  for (std::size_t i = 0; i < count && text.Length < Capacity; ++i) {
    text.Bytes[text.Length++] = bytes[i];
  }
  text.Bytes[text.Length] = '\0';
}

// Appends a zero-terminated string literal or buffer.
template <std::size_t Capacity>
void AppendString(ByteText<Capacity>& text, const char* string) {
  std::size_t count = 0;
  while (string[count] != '\0') ++count;
  AppendBytes(text, string, count);
}
