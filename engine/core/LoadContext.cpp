/*
 * Load scopes live on one process-wide stack of entries, each pointing at its name, with owned
 * names held in a deque beside it. A LoadScope pushes on construction and pops on destruction, so
 * scopes must close in reverse order of opening. The destructor records the place when an
 * exception passes through it. LoadPlaceWords and LoadPlace read the innermost entry of each kind,
 * and TakeFailedLoadPlace hands the recorded place over once.
 */
#include "core/LoadContext.h"

#include <cmath>
#include <deque>
#include <exception>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Console.h"

namespace detail
{

namespace
{
// A scope's name is pointed at: either bytes the caller keeps (a name read in place) or a string of
// `owned`, whose elements stay where they are while later ones come and go at its end.
struct Entry
{
    LoadScope::Kind kind;
    bool owns;
    const char* name;
    std::size_t length;
};

struct Scopes
{
    std::vector<Entry> entries;
    std::deque<std::string> owned;
};

Scopes& Stack()
{
    static Scopes scopes;
    return scopes;
}

std::string& Failed()
{
    static std::string failed;
    return failed;
}

const Entry* Innermost(LoadScope::Kind kind)
{
    const std::vector<Entry>& stack = Stack().entries;
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}
} // namespace

// The count of exceptions in flight at entry; the destructor compares against it, so a scope
// opened during unwinding is not taken for a failing one.
LoadScope::LoadScope(Kind kind, std::string name) : mUncaught(std::uncaught_exceptions())
{
    Scopes& scopes = Stack();
    const std::string& owned = scopes.owned.emplace_back(std::move(name));
    scopes.entries.push_back(Entry{kind, true, owned.data(), owned.size()});
}

LoadScope::LoadScope(Kind kind, const char* name, std::size_t length) : mUncaught(std::uncaught_exceptions())
{
    Stack().entries.push_back(Entry{kind, false, name, length});
}

LoadScope::~LoadScope()
{
    // Only the innermost scope that unwinds records the place, since the outer ones then find
    // Failed() already set and keep the more detailed words.
    const bool failing = std::uncaught_exceptions() > mUncaught;
    if (failing && Failed().empty())
        Failed() = LoadPlaceWords();
    Scopes& scopes = Stack();
    // An owned name is pushed only together with an owning entry, so the last owned string belongs
    // to the top entry.
    if (scopes.entries.back().owns)
        scopes.owned.pop_back();
    scopes.entries.pop_back();
    // A normal close of the outermost scope means any recorded failure was caught inside the load.
    if (!failing && scopes.entries.empty())
        Failed().clear();
}

std::string LoadPlaceWords(const char* key)
{
    std::string words;
    const auto add = [&words](const char* what, std::string_view name)
    {
        if (!words.empty())
            words += ", ";
        words += what;
        words += " \"";
        words += name;
        words += "\"";
    };
    if (const Entry* document = Innermost(LoadScope::DOCUMENT))
        add("document", std::string_view(document->name, document->length));
    if (const Entry* entity = Innermost(LoadScope::ENTITY))
        add("entity", std::string_view(entity->name, entity->length));
    // A key given by the caller replaces the innermost key scope rather than adding to it.
    if (key != nullptr)
        add("key", key);
    else if (const Entry* scope = Innermost(LoadScope::KEY))
        add("key", std::string_view(scope->name, scope->length));
    return words;
}

std::string LoadPlace(const char* key)
{
    const std::string words = LoadPlaceWords(key);
    return words.empty() ? words : " (" + words + ")";
}

std::string TakeFailedLoadPlace()
{
    // Cleared after the move because a moved-from string holds no guaranteed value.
    std::string failed = std::move(Failed());
    Failed().clear();
    return failed;
}

void LogRefusedValue(const char* place, const char* key, const std::string& why)
{
    LogWarning(place, "\"", key, "\" ", why, "; the previous value is kept", LoadPlace(key), ".");
}

bool IsFiniteFloat(double value)
{
    // Both tests are needed: 1e39 is finite as a double but larger than the float maximum.
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

} // namespace detail
