/*
 * Copies text byte by byte, escaping control bytes; bytes from 0x80 up pass unchanged, so UTF-8
 * names stay readable.
 */
#include "nuvik/base/src/log/PrintableText.h"

#include <cstdio>

std::string printableText(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else {
            // Backslash, x, two digits and the terminator: 0x1B fills all five bytes.
            char escaped[5];
            std::snprintf(escaped, sizeof escaped, "\\x%02X", unsigned(byte));
            out += escaped;
        }
    }
    return out;
}
