#pragma once

#include <json/value.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

#include <string>
#include <type_traits>

#include "core/IBase.h"

// TypeSerializer: reads engine value types out of a Json::Value and writes them into one. It fixes the
// JSON form of every number, flag, string, vector and quaternion in the data documents.
//
//   TypeSerializer::Load(value, target)   or   TypeSerializer::Load<T>(value, target)
//   TypeSerializer::Save(value, source)   or   TypeSerializer::Save<T>(value, source)
//
// Load never touches the target when the value is null (missing key or explicit null). Vectors are
// arrays [x, y, z, w]; a one-element array fills every component; a short array leaves the missing
// components alone; a float vec4 given neither one nor four elements gets w = 1. Quaternions read
// [x, y, z, w] or three Euler angles in degrees (X first, then Y, then Z, about fixed axes).
//
// Values the JSON library cannot convert (a string where a number is expected, an object where an
// array is expected) raise the library's exception; nothing here catches it, the caller decides.
//
// Supported: Load for bool, char, short, int, their unsigned forms, float, double, every enumeration
// (integer conversion into its width), strings over any allocator, float and int vec2/3/4 and the
// float quaternion; Save for enumerations, the vectors, the quaternion and every IPersistable.
// Scalars and strings have no Save: assign them to the Json::Value directly (strings through <<).
// Pure functions, main thread.
namespace TypeSerializer
{
namespace detail
{
// One specialisation per supported type; an unsupported type fails to compile.
template <typename T, typename Enable = void> struct Serializer;

void LoadBool(const Json::Value& value, bool& target);
// `wide` picks the 64-bit conversion for 8-byte targets; narrower targets use the int conversion.
long long LoadSigned(const Json::Value& value, bool wide);
unsigned long long LoadUnsigned(const Json::Value& value, bool wide);
void LoadFloat(const Json::Value& value, float& target);
void LoadDouble(const Json::Value& value, double& target);
const char* LoadCString(const Json::Value& value);

template <int N, typename T> void LoadVector(const Json::Value& value, T* components);
void SaveFloats(Json::Value& value, const float* components, int count);
void SaveInts(Json::Value& value, const int* components, int count);
void LoadQuat(const Json::Value& value, glm::quat& target);
void SaveQuat(Json::Value& value, const glm::quat& source);

// Integers: the JSON library's conversion, truncated to the target's width.
template <typename T>
struct Serializer<T, std::enable_if_t<std::is_integral<T>::value && !std::is_same<T, bool>::value>>
{
    static void Load(const Json::Value& value, T& target)
    {
        if (value.type() == Json::nullValue)
            return;
        if (std::is_signed<T>::value)
            target = static_cast<T>(LoadSigned(value, sizeof(T) > 4));
        else
            target = static_cast<T>(LoadUnsigned(value, sizeof(T) > 4));
    }
};

template <> struct Serializer<bool>
{
    static void Load(const Json::Value& value, bool& target) { LoadBool(value, target); }
};

template <> struct Serializer<float>
{
    static void Load(const Json::Value& value, float& target) { LoadFloat(value, target); }
};

template <> struct Serializer<double>
{
    static void Load(const Json::Value& value, double& target) { LoadDouble(value, target); }
};

// Enumerations (InterpFn, CollType, the game's enumerations): the integer value, no range check.
template <typename T> struct Serializer<T, std::enable_if_t<std::is_enum<T>::value>>
{
    using Underlying = std::underlying_type_t<T>;
    static void Load(const Json::Value& value, T& target)
    {
        Underlying raw = static_cast<Underlying>(target);
        Serializer<Underlying>::Load(value, raw);
        target = static_cast<T>(raw);
    }
    static void Save(Json::Value& value, const T& source)
    {
        value = Json::Value(static_cast<Json::Int64>(static_cast<Underlying>(source)));
    }
};

template <typename Traits, typename Alloc> struct Serializer<std::basic_string<char, Traits, Alloc>>
{
    static void Load(const Json::Value& value, std::basic_string<char, Traits, Alloc>& target)
    {
        if (value.type() == Json::nullValue)
            return;
        target = LoadCString(value);
    }
};

template <int N, glm::qualifier Q> struct Serializer<glm::vec<N, float, Q>>
{
    static void Load(const Json::Value& value, glm::vec<N, float, Q>& target)
    {
        float components[N];
        for (int i = 0; i < N; ++i)
            components[i] = target[i];
        LoadVector<N>(value, components);
        for (int i = 0; i < N; ++i)
            target[i] = components[i];
    }
    static void Save(Json::Value& value, const glm::vec<N, float, Q>& source)
    {
        float components[N];
        for (int i = 0; i < N; ++i)
            components[i] = source[i];
        SaveFloats(value, components, N);
    }
};

template <int N, glm::qualifier Q> struct Serializer<glm::vec<N, int, Q>>
{
    static void Load(const Json::Value& value, glm::vec<N, int, Q>& target)
    {
        int components[N];
        for (int i = 0; i < N; ++i)
            components[i] = target[i];
        LoadVector<N>(value, components);
        for (int i = 0; i < N; ++i)
            target[i] = components[i];
    }
    static void Save(Json::Value& value, const glm::vec<N, int, Q>& source)
    {
        int components[N];
        for (int i = 0; i < N; ++i)
            components[i] = source[i];
        SaveInts(value, components, N);
    }
};

template <glm::qualifier Q> struct Serializer<glm::qua<float, Q>>
{
    static void Load(const Json::Value& value, glm::qua<float, Q>& target)
    {
        glm::quat q(target.w, target.x, target.y, target.z);
        LoadQuat(value, q);
        target = glm::qua<float, Q>(q.w, q.x, q.y, q.z);
    }
    static void Save(Json::Value& value, const glm::qua<float, Q>& source)
    {
        SaveQuat(value, glm::quat(source.w, source.x, source.y, source.z));
    }
};

// Persistable value types (resource handles, entity references) define their own JSON form.
template <typename T>
struct Serializer<T, std::enable_if_t<std::is_base_of<IPersistable, T>::value && !std::is_enum<T>::value>>
{
    // IPersistable::Save is not const; saving does not change the object.
    static void Save(Json::Value& value, const T& source) { value = const_cast<T&>(source).Save(); }
};
} // namespace detail

template <typename T> void Load(const Json::Value& value, T& target)
{
    detail::Serializer<T>::Load(value, target);
}

template <typename T> void Save(Json::Value& value, const T& source)
{
    detail::Serializer<T>::Save(value, source);
}
} // namespace TypeSerializer

// Makes `value` a JSON string holding `text` (up to its first NUL character); returns `value`.
template <typename Traits, typename Alloc>
Json::Value& operator<<(Json::Value& value, const std::basic_string<char, Traits, Alloc>& text)
{
    value = Json::Value(text.c_str());
    return value;
}
