#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    // value[name] (name zero-terminated): the member, or the null value when there is none. Always
    // inline, so that a literal name's length is known when compiling.
    [[gnu::always_inline]] const Json::Value& operator[](const char* name) const
    {
        return get(name, std::strlen(name));
    }
    // The member, or null when there is none; the value must be an object or null.
    [[gnu::always_inline]] const Json::Value* find(const char* name) const
    {
        return find(name, std::strlen(name));
    }
    // The same two with the name's length known (strlen(name), the name still zero-terminated): the
    // name's bytes are compared only with a member of that length.
    const Json::Value& get(const char* name, std::size_t length) const
    {
        if (!mbIndexed)
            return getUnindexed(name);
        const Member* member = findIndexed(name, length);
        return member ? *member->value : Null();
    }
    const Json::Value* find(const char* name, std::size_t length) const
    {
        if (!mbIndexed)
            return findUnindexed(name, length);
        const Member* member = findIndexed(name, length);
        return member ? member->value : nullptr;
    }

private:
    struct Member
    {
        const char* name;
        std::size_t length;
        const Json::Value* value;
    };

    // Lengths are compared first: most members are told apart without reading their names.
    const Member* findIndexed(const char* name, std::size_t length) const
    {
        for (std::size_t i = 0; i < mCount; ++i)
        {
            const Member& member = mMembers[i];
            if (member.length == length && SameBytes(member.name, name, length))
                return &member;
        }
        return nullptr;
    }
    // memcmp(a, b, n) == 0 for the short names of a document, in place: eight bytes a step, the last
    // step (or a name of four to eight bytes) read as two overlapping words.
    static bool SameBytes(const char* a, const char* b, std::size_t n)
    {
        if (n >= 8)
        {
            for (std::size_t i = 0; i + 8 < n; i += 8)
            {
                if (Word<std::uint64_t>(a + i) != Word<std::uint64_t>(b + i))
                    return false;
            }
            return Word<std::uint64_t>(a + n - 8) == Word<std::uint64_t>(b + n - 8);
        }
        if (n >= 4)
            return Word<std::uint32_t>(a) == Word<std::uint32_t>(b) &&
                   Word<std::uint32_t>(a + n - 4) == Word<std::uint32_t>(b + n - 4);
        for (; n != 0; --n, ++a, ++b)
        {
            if (*a != *b)
                return false;
        }
        return true;
    }
    template <typename W> static W Word(const char* bytes)
    {
        W word;
        std::memcpy(&word, bytes, sizeof(W));
        return word;
    }
    static const Json::Value& Null()
    {
        static const Json::Value& null = Json::Value::nullSingleton();
        return null;
    }
    const Json::Value& getUnindexed(const char* name) const;
    const Json::Value* findUnindexed(const char* name, std::size_t length) const;

    const Json::Value& mValue;
    Member mMembers[MAX_MEMBERS];
    std::size_t mCount = 0;
    bool mbIndexed = false;
};
