// Parameter documents of the beauty filters: a JSON text under the resource
// root, shipped plain or as a ".rzq" container, with or without a UTF-8
// byte-order mark. One call at a time (see EntryGuard.h): the loaders
// share one reader.
#pragma once

#include <string>

#include <rapidjson/document.h>

// Reads the file at path (relative to the read root, or absolute, with its
// extension) and parses its text into document: the deciphered text when the
// file is a sound container, whatever its name, else the file's own bytes. False for a missing, unreadable
// or empty file (document untouched) and for a text that does not parse (the
// document then holds what the parser left). A mark 0xEF 0xBB 0xBF in front is
// skipped only after the whole text failed to parse. Each refusal goes to the
// failure log once, with the path and why (the loader's reason, or "not JSON").
bool readResourceDocument(const std::string& path, rapidjson::Document& document);
