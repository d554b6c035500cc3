#include "core/LoadContext.h"

#include <cmath>
#include <exception>
#include <limits>
#include <utility>
#include <vector>

#include "core/Console.h"

namespace detail
{

namespace
{
struct Entry
{
    LoadScope::Kind kind;
    std::string name;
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

const std::string* Innermost(LoadScope::Kind kind)
{
    const std::vector<Entry>& stack = Stack();
    for (auto it = stack.rbegin(); it != stack.rend(); ++it)
        if (it->kind == kind)
            return &it->name;
    return nullptr;
}
} // namespace

LoadScope::LoadScope(Kind kind, std::string name) : mUncaught(std::uncaught_exceptions())
{
    Stack().push_back(Entry{kind, std::move(name)});
}

LoadScope::LoadScope(Kind kind, const char* name, std::size_t length) : mUncaught(std::uncaught_exceptions())
{
    Stack().push_back(Entry{kind, std::string(name, length)});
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
    const auto add = [&words](const char* what, const std::string& name)
    {
        if (!words.empty())
            words += ", ";
        words += what;
        words += " \"" + name + "\"";
    };
    if (const std::string* document = Innermost(LoadScope::DOCUMENT))
        add("document", *document);
    if (const std::string* entity = Innermost(LoadScope::ENTITY))
        add("entity", *entity);
    if (key != nullptr)
        add("key", key);
    else if (const std::string* scope = Innermost(LoadScope::KEY))
        add("key", *scope);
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
