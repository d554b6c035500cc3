#pragma once
// LoadContext: what is being read at the moment, so that a warning about a bad value in data can say
// where it is: the document being loaded and the entity whose components are being read. Loaders open a
// scope for as long as they read (scopes nest; the innermost of each kind counts); components call
// Describe when they refuse a value. Each thread has its own context.

#include <string>

namespace LoadContext
{

// The path of the document being read.
class DocumentScope
{
public:
    explicit DocumentScope(const std::string& path);
    ~DocumentScope();
    DocumentScope(const DocumentScope&) = delete;
    DocumentScope& operator=(const DocumentScope&) = delete;
};

// The name of the entity whose components are being read.
class EntityScope
{
public:
    explicit EntityScope(const std::string& name);
    ~EntityScope();
    EntityScope(const EntityScope&) = delete;
    EntityScope& operator=(const EntityScope&) = delete;
};

// `in "<document>", entity "<name>"`, or the part that is known; "outside any document" when neither is.
std::string Describe();

} // namespace LoadContext
