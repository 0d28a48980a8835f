// Typed reads of parameter documents: the parse of one JSON text and the
// reads of one member of an object by key, each with a default, so that a
// document reader never tests types itself. A missing member always counts as
// "not found". Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string>

#include <rapidjson/document.h>

namespace jsonutil {

// One JSON value, read up to the text's first NUL: false for a text that is
// empty or blank, for a parse error (kept in the document with its offset) and
// for anything but blanks after the value. Strings are copied into the
// document. The iterative parser keeps deep nesting on the heap.
bool parse(const std::string& text, rapidjson::Document& document);

bool isArray(const rapidjson::Value& object, const char* key);

// Numbers are taken as 32-bit integers: an integer that fits, or a fraction
// truncated toward zero. A number outside the 32-bit range counts as not a
// number.
int32_t getInt(const rapidjson::Value& object, const char* key, int32_t fallback);
// The member as a float: an integer converted, a double within the float
// range rounded to the nearest float; any other value, or a double beyond the
// float range, gives the fallback.
float getFloat(const rapidjson::Value& object, const char* key, float fallback);

// A number that getInt can read: *out = that number, true. Otherwise
// *out = fallback, false.
bool readInt(const rapidjson::Value& object, const char* key, uint32_t* out, uint32_t fallback);
// A missing member: *out = fallback, false. A present one answers true: a
// number as getFloat reads it goes to *out, and a member of another type (or
// a double beyond the float range) leaves *out as it was.
bool readFloat(const rapidjson::Value& object, const char* key, float* out, float fallback);
// A string member: *out = its text up to the first NUL, true. Otherwise
// *out = fallback, false.
bool readString(const rapidjson::Value& object, const char* key, std::string* out, const std::string& fallback);

}  // namespace jsonutil
