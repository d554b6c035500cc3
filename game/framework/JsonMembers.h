#pragma once
// Reading the members of a game component's own document with a type check: a member that is absent or
// null leaves the field alone; a member of the wrong kind, or a number that does not fit the field (an
// integer out of its range, a number that would be infinite as a float), logs one warning naming the key
// and the place and, when known, the document and entity being loaded ("WARNING PlayerControlCmp::Load:
// ...") and leaves the field alone, so one bad value never stops the rest of the document from loading.
// Main thread only.

#include <cstdint>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/IBase.h"

namespace JsonMembers
{
// Whether a component's whole document is there to read: false for null (nothing to load) and, with one
// warning, for anything but an object.
bool IsDocument(const Json::Value& value, const char* place);

// Each returns true when the field was read.
bool Read(const Json::Value& object, const char* key, float& target, const char* place);
bool Read(const Json::Value& object, const char* key, int& target, const char* place);
// A whole number from 0 to 4294967295.
bool Read(const Json::Value& object, const char* key, std::uint32_t& target, const char* place);
bool Read(const Json::Value& object, const char* key, bool& target, const char* place);
// An array of three numbers, each finite as a float.
bool Read(const Json::Value& object, const char* key, glm::vec3& target, const char* place);
// An array of numbers, appended to the list; an element that is not a number refuses the whole array.
bool Read(const Json::Value& object, const char* key, std::vector<float>& target, const char* place);
// An object handed to the value's own Load (timers, interpolators).
bool ReadObject(const Json::Value& object, const char* key, IPersistable& target, const char* place);
// A string handed to the value's own Load (resource handles).
bool ReadName(const Json::Value& object, const char* key, IPersistable& target, const char* place);
} // namespace JsonMembers
