#pragma once
// Reading the menus' and buttons' own documents: a member that is absent or null keeps the field; a member
// of the wrong kind is logged once ("WARNING <Class>::Load: "<key>" must be a string; the previous value
// is kept (document ..., entity ..., key ...).") and skipped, so bad menu data never throws. Main thread
// only.

#include <string>

#include <json/value.h>

namespace MenuData
{
// Each returns true when the field was read.
bool ReadString(const Json::Value& object, const char* key, std::string& target, const char* place);
bool ReadBool(const Json::Value& object, const char* key, bool& target, const char* place);
// The object member `key`, or null (a member of another kind is logged as above).
const Json::Value& ReadObject(const Json::Value& object, const char* key, const char* place);
} // namespace MenuData
