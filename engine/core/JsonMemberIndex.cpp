#include "core/JsonMemberIndex.h"

#include <cstring>

#include "core/JsonNodes.h"

const Json::Value::ObjectValues* JsonMemberIndex::NodesOf(const Json::Value& value)
{
    return JsonNodes::NodesOf(value);
}

JsonMemberIndex::JsonMemberIndex(const Json::Value& value) : mValue(value)
{
    if (JsonNodes::TypeOf(value) != Json::objectValue)
        return;
    const JsonNodes::Nodes& nodes = *JsonNodes::NodesOf(value);
    // More members than the index holds: the library's own look-up serves them.
    if (nodes.size() > MAX_MEMBERS)
        return;
    std::size_t count = 0;
    for (const auto& [key, member] : nodes)
    {
        const char* name = JsonNodes::NameOf(key);
        __builtin_prefetch(name); // its bytes are compared soon; ask for them now
        mMembers[count++] = Member{name, JsonNodes::LengthOf(key), &member};
    }
    mCount = count;
    mbIndexed = true;
}

const Json::Value& JsonMemberIndex::getUnindexed(const char* name) const
{
    return mValue[name];
}

const Json::Value* JsonMemberIndex::findUnindexed(const char* name, std::size_t length) const
{
    return mValue.find(name, name + length);
}
