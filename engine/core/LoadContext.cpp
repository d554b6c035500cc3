#include "core/LoadContext.h"

#include <vector>

namespace LoadContext
{

namespace
{
thread_local std::vector<std::string> tDocuments;
thread_local std::vector<std::string> tEntities;
} // namespace

DocumentScope::DocumentScope(const std::string& path)
{
    tDocuments.push_back(path);
}

DocumentScope::~DocumentScope()
{
    tDocuments.pop_back();
}

EntityScope::EntityScope(const std::string& name)
{
    tEntities.push_back(name);
}

EntityScope::~EntityScope()
{
    tEntities.pop_back();
}

std::string Describe()
{
    std::string text;
    if (!tDocuments.empty())
        text = "in \"" + tDocuments.back() + "\"";
    if (!tEntities.empty())
        text += (text.empty() ? "in entity \"" : ", entity \"") + tEntities.back() + "\"";
    return text.empty() ? std::string("outside any document") : text;
}

} // namespace LoadContext
