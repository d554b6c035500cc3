#include "core/LoadContext.h"

#include <cmath>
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
// The name is held by the entry, or (a name read in place) only pointed at: `inPlace` then holds it.
struct Entry
{
    LoadScope::Kind kind;
    std::string owned;
    const char* inPlace;
    std::size_t length;

    std::string_view name() const
    {
        return inPlace != nullptr ? std::string_view(inPlace, length) : std::string_view(owned);
    }
};

std::vector<Entry>& Stack()
{
    static std::vector<Entry> stack;
    return stack;
}

std::string& Failed()
{
    static std::string failed;
    return failed;
}

const Entry* Innermost(LoadScope::Kind kind)
{
    const std::vector<Entry>& stack = Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}
} // namespace

LoadScope::LoadScope(Kind kind, std::string name) : mUncaught(std::uncaught_exceptions())
{
    Stack().push_back(Entry{kind, std::move(name), nullptr, 0});
}

LoadScope::LoadScope(Kind kind, const char* name, std::size_t length) : mUncaught(std::uncaught_exceptions())
{
    Stack().push_back(Entry{kind, std::string(), name, length});
}

LoadScope::~LoadScope()
{
    const bool failing = std::uncaught_exceptions() > mUncaught;
    if (failing && Failed().empty())
        Failed() = LoadPlaceWords();
    Stack().pop_back();
    if (!failing && Stack().empty())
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
        add("document", document->name());
    if (const Entry* entity = Innermost(LoadScope::ENTITY))
        add("entity", entity->name());
    if (key != nullptr)
        add("key", key);
    else if (const Entry* scope = Innermost(LoadScope::KEY))
        add("key", scope->name());
    return words;
}

std::string LoadPlace(const char* key)
{
    const std::string words = LoadPlaceWords(key);
    return words.empty() ? words : " (" + words + ")";
}

std::string TakeFailedLoadPlace()
{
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
    return std::isfinite(value) && std::fabs(value) <= static_cast<double>(std::numeric_limits<float>::max());
}

} // namespace detail
