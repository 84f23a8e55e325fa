// A byte string with a fixed capacity, always zero-terminated, so the core
// can build its texts without a heap or the standard library's strings.
#pragma once

#include <cstddef>

template <std::size_t Capacity>
struct ByteText {
  ByteText() { Bytes[0] = '\0'; }
  char Bytes[Capacity + 1];
  std::size_t Length = 0;
};

// Appends count bytes to the text in bytes[0..capacity]; whatever does not
// fit is cut off at the capacity, so a text can never run past its buffer.
void AppendToText(char* bytes, std::size_t capacity, std::size_t& length, const char* source,
                  std::size_t count);

// The length of a zero-terminated string.
std::size_t StringLength(const char* string);

template <std::size_t Capacity>
void AppendBytes(ByteText<Capacity>& text, const char* bytes, std::size_t count) {
  AppendToText(text.Bytes, Capacity, text.Length, bytes, count);
}

template <std::size_t Capacity>
void AppendString(ByteText<Capacity>& text, const char* string) {
  AppendToText(text.Bytes, Capacity, text.Length, string, StringLength(string));
}

// Appends value as digits upper-case hexadecimal digits, leading zeros kept.
template <std::size_t Capacity>
void AppendHex(ByteText<Capacity>& text, unsigned long long value, unsigned digits) {
  static const char kHexDigits[] = "0123456789ABCDEF";
  for (unsigned digit = digits; digit > 0; --digit) {
    const unsigned shift = (digit - 1) * 4;
    const unsigned nibble = shift < 64 ? static_cast<unsigned>((value >> shift) & 0xFu) : 0u;
    AppendBytes(text, &kHexDigits[nibble], 1);
  }
}
