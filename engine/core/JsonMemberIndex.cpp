#include "core/JsonMemberIndex.h"

#include <cstring>

namespace
{
// The value's payload, reached through a member pointer made where access is not checked (an explicit
// instantiation): the compiler still checks the member's name and type against the library's header.
template <typename Tag, auto Member> struct Grant
{
    friend auto MemberOf(Tag) { return Member; }
};
struct PayloadTag
{
    friend auto MemberOf(PayloadTag);
};
template struct Grant<PayloadTag, &Json::Value::value_>;
} // namespace

const Json::Value::ObjectValues* JsonMemberIndex::NodesOf(const Json::Value& value)
{
    const Json::ValueType type = value.type();
    if (type != Json::objectValue && type != Json::arrayValue)
        return nullptr;
    return (value.*MemberOf(PayloadTag{})).map_;
}

JsonMemberIndex::JsonMemberIndex(const Json::Value& value) : mValue(value)
{
    if (value.type() != Json::objectValue)
        return;
    const Json::Value::ObjectValues& nodes = *(value.*MemberOf(PayloadTag{})).map_;
    // More members than the index holds: the library's own look-up serves them.
    if (nodes.size() > MAX_MEMBERS)
        return;
    std::size_t count = 0;
    for (const auto& [key, member] : nodes)
    {
        const char* name = key.data();
        __builtin_prefetch(name); // its bytes are compared soon; ask for them now
        mMembers[count++] = Member{name, key.length(), &member};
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
