// Bytes as the suite prints them: printable ASCII as it is and every other
// byte as \xNN, so that GBK texts and line ends read alike in any terminal.
#pragma once

#include <cstdio>
#include <string>

inline std::string Escaped(const std::string& bytes) {
  std::string out;
  for (const unsigned char byte : bytes) {
    if (byte >= 0x20 && byte < 0x7F) {
      out += static_cast<char>(byte);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    }
  }
  return out;
}
