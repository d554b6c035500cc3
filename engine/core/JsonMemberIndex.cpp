#include "core/JsonMemberIndex.h"

#include <cstring>

JsonMemberIndex::JsonMemberIndex(const Json::Value& value) : mValue(value)
{
    if (!value.isObject() || value.size() > MAX_MEMBERS)
        return;
    const Json::Value::const_iterator end = value.end();
    for (Json::Value::const_iterator member = value.begin(); member != end; ++member)
    {
        const char* end = nullptr;
        const char* name = member.memberName(&end);
        mMembers[mCount++] = Member{name, static_cast<std::size_t>(end - name), &*member};
    }
    mbIndexed = true;
}

const JsonMemberIndex::Member* JsonMemberIndex::findIndexed(const char* name) const
{
    const std::size_t length = std::strlen(name);
    for (std::size_t i = 0; i < mCount; ++i)
    {
        const Member& member = mMembers[i];
        if (member.length == length && (length == 0 || member.name[length - 1] == name[length - 1]) &&
            std::memcmp(member.name, name, length) == 0)
            return &member;
    }
    return nullptr;
}

const Json::Value& JsonMemberIndex::operator[](const char* name) const
{
    if (!mbIndexed)
        return mValue[name];
    const Member* member = findIndexed(name);
    return member ? *member->value : Json::Value::nullSingleton();
}

const Json::Value* JsonMemberIndex::find(const char* name) const
{
    if (!mbIndexed)
        return mValue.find(name, name + std::strlen(name));
    const Member* member = findIndexed(name);
    return member ? member->value : nullptr;
}
