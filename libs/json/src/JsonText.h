// parseJsonText: the one way a JSON text is parsed here. RapidJSON's iterative
// parser keeps its own stack on the heap, so a deeply nested text (a file of
// millions of brackets) costs memory instead of overflowing the thread's stack.
#pragma once

#include <cstddef>
#include <fstream>
#include <sstream>
#include <string>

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

// Reads the file at path whole and parses it as parseJsonText does; false
// when it cannot be opened or does not parse (doc then stays null or holds
// the parse error).
inline bool parseJsonFile(rapidjson::Document& doc, const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return false;
    }
    std::stringstream text;
    text << in.rdbuf();
    const std::string json = text.str();
    return parseJsonText(doc, json.data(), json.size());
}
