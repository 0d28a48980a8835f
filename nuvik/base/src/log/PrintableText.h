// Names that come from a host (a colour table's name, a resource path) go
// into log lines: a control character in one, a newline above all, would
// start a line of its own and could pass for one the engine wrote.
#pragma once

#include <string>

// text with each control character (below 0x20, and 0x7F) written as an
// escape: \n, \r and \t by name, any other as \xHH.
std::string printableText(const std::string& text);
