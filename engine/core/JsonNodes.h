#pragma once

#include <json/value.h>

// Inline reads of a Json::Value's type, number payload and node map, and of a member's key, for the hot
// paths of the loaders in engine/core (a space load reads every member of every object): the library
// answers each of these through a call. For .cpp files only.
//
// The library's members are reached through member pointers made in an explicit instantiation, where
// access is not checked; the compiler still checks each member's name and type against the library's
// header. Everything here has internal linkage, so every file that includes it has its own copy.
namespace JsonNodes
{
namespace
{
template <typename Tag, auto Member> struct Grant
{
    friend auto MemberOf(Tag) { return Member; }
};
struct PayloadTag
{
    friend auto MemberOf(PayloadTag);
};
struct BitsTag
{
    friend auto MemberOf(BitsTag);
};
struct KeyNameTag
{
    friend auto MemberOf(KeyNameTag);
};
struct KeyStorageTag
{
    friend auto MemberOf(KeyStorageTag);
};
template struct Grant<PayloadTag, &Json::Value::value_>;
template struct Grant<BitsTag, &Json::Value::bits_>;
template struct Grant<KeyNameTag, &Json::Value::CZString::cstr_>;
template struct Grant<KeyStorageTag, &Json::Value::CZString::storage_>;

using Nodes = Json::Value::ObjectValues;
using Key = Nodes::key_type;

// value.type().
inline Json::ValueType TypeOf(const Json::Value& value)
{
    return static_cast<Json::ValueType>((value.*MemberOf(BitsTag{})).value_type_);
}

// The node map of an object or an array (an array is a map keyed by index, in index order); null for any
// other value.
inline const Nodes* NodesOf(const Json::Value& value)
{
    const Json::ValueType type = TypeOf(value);
    if (type != Json::objectValue && type != Json::arrayValue)
        return nullptr;
    return (value.*MemberOf(PayloadTag{})).map_;
}

// An object member's name (key.data()) and its length in bytes (key.length()).
inline const char* NameOf(const Key& key)
{
    return key.*MemberOf(KeyNameTag{});
}
inline std::size_t LengthOf(const Key& key)
{
    return (key.*MemberOf(KeyStorageTag{})).length_;
}

// The number of a realValue, and of an intValue.
inline double RealOf(const Json::Value& value)
{
    return (value.*MemberOf(PayloadTag{})).real_;
}
inline Json::LargestInt IntOf(const Json::Value& value)
{
    return (value.*MemberOf(PayloadTag{})).int_;
}
} // namespace
} // namespace JsonNodes
