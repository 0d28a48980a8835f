// parseJsonText: the one way a JSON text is parsed here. RapidJSON's iterative
// parser keeps its own stack on the heap, so a deeply nested text (a file of
// millions of brackets) costs memory instead of overflowing the thread's stack.
#pragma once

#include <cstddef>

#include <rapidjson/document.h>
#include <rapidjson/memorystream.h>

// Parses exactly one JSON value from text (length bytes; a NUL ends the text
// early) with RapidJSON's default syntax: no comments, no trailing commas and
// no byte-order mark, which a caller that accepts one skips first. False on an
// empty text or a parse error, which stays in doc (GetParseError, GetErrorOffset).
inline bool parseJsonText(rapidjson::Document& doc, const char* text, size_t length) {
    rapidjson::MemoryStream stream(text, length);
    doc.ParseStream<rapidjson::kParseIterativeFlag, rapidjson::UTF8<>>(stream);
    return !doc.HasParseError();
}
