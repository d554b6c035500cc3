#pragma once
// The data being read right now, for the log.
//
// Loaders open a LoadScope for the document (data file), the entity and the key they read, so that a
// check deep inside a component can say where a bad value came from, and a failure that ends the run can
// say which document it came from:
//
//     detail::LoadScope document(detail::LoadScope::DOCUMENT, "level.spaces");
//     detail::LoadScope entity(detail::LoadScope::ENTITY, "crate");
//     ... detail::LoadPlace("mass") -> " (document \"level.spaces\", entity \"crate\", key \"mass\")"
//
// Scopes nest (a space loads an archetype file, which loads an entity): the innermost of each kind is
// the one named. A scope left by an exception keeps its place as the failed place, read (and cleared) by
// TakeFailedLoadPlace where the failure is finally caught; the place is forgotten once the outermost scope
// closes normally (the failure was handled below). Main thread only.

#include <cstddef>
#include <string>

namespace detail
{

class LoadScope
{
public:
    enum Kind
    {
        DOCUMENT,
        ENTITY,
        KEY
    };

    LoadScope(Kind kind, std::string name);
    // The same for the `length` bytes at `name` (a name read in place from a document), which are only
    // pointed at: they must stay as they are while the scope lasts.
    LoadScope(Kind kind, const char* name, std::size_t length);
    ~LoadScope();
    LoadScope(const LoadScope&) = delete;
    LoadScope& operator=(const LoadScope&) = delete;

private:
    int mUncaught;
};

// " (document \"a\", entity \"b\", key \"c\")" for the innermost scopes in force, with `key` (when given)
// in place of a key scope; an empty string when nothing is known.
std::string LoadPlace(const char* key = nullptr);
// The same words without the brackets ("document \"a\", key \"c\""), or empty.
std::string LoadPlaceWords(const char* key = nullptr);
// The place that the last failure left through (LoadPlaceWords form), then forgotten; empty when none.
std::string TakeFailedLoadPlace();

// True when the number is finite once it is a float (1e39 is not).
bool IsFiniteFloat(double value);

// The entry for a value read from data and refused:
// "WARNING <place>: \"<key>\" <why>; the previous value is kept (document ..., entity ..., key ...)."
void LogRefusedValue(const char* place, const char* key, const std::string& why);

} // namespace detail
