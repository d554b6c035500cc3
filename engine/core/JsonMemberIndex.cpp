#include "core/JsonMemberIndex.h"

#include <cstring>

JsonMemberIndex::JsonMemberIndex(const Json::Value& value) : mValue(value)
{
    if (value.type() != Json::objectValue)
        return;
    // More members than the index holds: the library's own look-up serves them.
    const Json::ArrayIndex count = value.size();
    if (count > MAX_MEMBERS)
        return;
    Json::Value::const_iterator member = value.begin();
    for (Json::ArrayIndex i = 0; i < count; ++i)
    {
        if (i != 0)
            ++member;
        const char* end = nullptr;
        const char* name = member.memberName(&end);
        __builtin_prefetch(name); // its bytes are compared soon; ask for them now
        mMembers[i] = Member{name, static_cast<std::size_t>(end - name), &*member};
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
