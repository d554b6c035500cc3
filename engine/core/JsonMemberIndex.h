#pragma once

#include <cstddef>

#include <json/value.h>

// JsonMemberIndex: the members of a small JSON object, gathered in one walk, for code that looks several
// names up in the same object (a property override is searched once per descriptor and per class level).
// A look-up compares lengths and bytes over the few members instead of searching the library's ordered
// map with a key built for every call. A value that is not an object, or an object with more members than
// the index holds, is looked up through the library as before: same results, same errors. The value must
// outlive the index and stay unchanged.
class JsonMemberIndex
{
public:
    static constexpr std::size_t MAX_MEMBERS = 16;

    explicit JsonMemberIndex(const Json::Value& value);
    JsonMemberIndex(const JsonMemberIndex&) = delete;
    JsonMemberIndex& operator=(const JsonMemberIndex&) = delete;

    const Json::Value& getValue() const { return mValue; }
    // The members are held here (the value is an object of at most MAX_MEMBERS members).
    bool isIndexed() const { return mbIndexed; }
    // value[name] (name zero-terminated): the member, or the null value when there is none.
    const Json::Value& operator[](const char* name) const;
    // The member, or null when there is none; the value must be an object or null.
    const Json::Value* find(const char* name) const;

private:
    struct Member
    {
        const char* name;
        std::size_t length;
        const Json::Value* value;
    };

    const Member* findIndexed(const char* name) const;

    const Json::Value& mValue;
    Member mMembers[MAX_MEMBERS];
    std::size_t mCount = 0;
    bool mbIndexed = false;
};
