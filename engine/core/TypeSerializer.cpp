#include "core/TypeSerializer.h"

#include <algorithm>
#include <cmath>

namespace TypeSerializer
{
namespace detail
{
void LoadBool(const Json::Value& value, bool& target)
{
    if (value.type() != Json::nullValue)
        target = value.asBool();
}

long long LoadSigned(const Json::Value& value, bool wide)
{
    return wide ? static_cast<long long>(value.asInt64()) : value.asInt();
}

unsigned long long LoadUnsigned(const Json::Value& value, bool wide)
{
    return wide ? static_cast<unsigned long long>(value.asUInt64()) : value.asUInt();
}

void LoadFloat(const Json::Value& value, float& target)
{
    if (value.type() != Json::nullValue)
        target = value.asFloat();
}

void LoadDouble(const Json::Value& value, double& target)
{
    if (value.type() != Json::nullValue)
        target = value.asDouble();
}

const char* LoadCString(const Json::Value& value)
{
    // Raises "in Json::Value::asCString(): requires stringValue" for anything but a string.
    return value.asCString();
}

namespace
{
void LoadComponent(const Json::Value& element, float& component)
{
    LoadFloat(element, component);
}

void LoadComponent(const Json::Value& element, int& component)
{
    if (element.type() != Json::nullValue)
        component = element.asInt();
}

// The elements of an array in index order, walked instead of searched one by one. A short array leaves the
// components past its end as they were; so does a null element. An array as the parser makes it has no gaps
// (element k is index k): it is read without asking each element its index, which the library answers by
// copying the element's key; an array with gaps (built in code) is read again by index.
template <int N, typename T> void LoadArray(const Json::Value& value, Json::ArrayIndex size, T* components)
{
    const Json::Value::const_iterator end = value.end();
    if (size <= static_cast<Json::ArrayIndex>(N))
    {
        T loaded[N];
        std::copy(components, components + N, loaded);
        Json::ArrayIndex count = 0; // at most size: each element has its own index below size
        for (Json::Value::const_iterator element = value.begin(); element != end; ++element)
            LoadComponent(*element, loaded[count++]);
        if (count == size)
        {
            std::copy(loaded, loaded + N, components);
            return;
        }
    }
    for (Json::Value::const_iterator element = value.begin(); element != end; ++element)
    {
        const Json::ArrayIndex index = element.index();
        if (index >= static_cast<Json::ArrayIndex>(N))
            break;
        LoadComponent(*element, components[index]);
    }
}
} // namespace

template <int N, typename T> void LoadVector(const Json::Value& value, T* components)
{
    const Json::ValueType type = value.type();
    if (type == Json::nullValue)
        return;
    const Json::ArrayIndex size = value.size();
    const bool array = type == Json::arrayValue;
    if (size == 1 && array)
    {
        // One element fills every component: [2] read as a vec3 is (2, 2, 2).
        T single = components[0];
        LoadComponent(*value.begin(), single);
        for (int i = 0; i < N; ++i)
            components[i] = single;
        return;
    }
    if (array)
        LoadArray<N>(value, size, components);
    else
    {
        // Not an array: the library raises its error for the first element, as it does for any reader.
        for (int i = 0; i < N; ++i)
            LoadComponent(value[static_cast<Json::ArrayIndex>(i)], components[i]);
    }
    // A float colour given without alpha gets full alpha.
    if (N == 4 && std::is_same<T, float>::value && size != 4)
        components[3] = static_cast<T>(1);
}

template void LoadVector<2, float>(const Json::Value&, float*);
template void LoadVector<3, float>(const Json::Value&, float*);
template void LoadVector<4, float>(const Json::Value&, float*);
template void LoadVector<2, int>(const Json::Value&, int*);
template void LoadVector<3, int>(const Json::Value&, int*);
template void LoadVector<4, int>(const Json::Value&, int*);

void SaveFloats(Json::Value& value, const float* components, int count)
{
    value.clear();
    for (int i = 0; i < count; ++i)
        value.append(Json::Value(static_cast<double>(components[i])));
}

void SaveInts(Json::Value& value, const int* components, int count)
{
    value.clear();
    for (int i = 0; i < count; ++i)
        value.append(Json::Value(components[i]));
}

void LoadQuat(const Json::Value& value, glm::quat& target)
{
    if (value.type() == Json::nullValue)
        return;
    const Json::ArrayIndex size = value.size();
    if (size == 4)
    {
        LoadFloat(value[0u], target.x);
        LoadFloat(value[1u], target.y);
        LoadFloat(value[2u], target.z);
        LoadFloat(value[3u], target.w);
    }
    else if (size == 3)
    {
        // Euler angles in degrees: about X, then Y, then Z, all about the fixed axes (Rz Ry Rx).
        float angles[3] = {0.0f, 0.0f, 0.0f};
        LoadVector<3>(value, angles);
        const float degToHalfRad = 0.017453292f * 0.5f;
        const float hx = angles[0] * degToHalfRad;
        const float hy = angles[1] * degToHalfRad;
        const float hz = angles[2] * degToHalfRad;
        const float cx = std::cos(hx), sx = std::sin(hx);
        const float cy = std::cos(hy), sy = std::sin(hy);
        const float cz = std::cos(hz), sz = std::sin(hz);
        target.w = cx * cy * cz + sx * sy * sz;
        target.x = sx * cy * cz - cx * sy * sz;
        target.y = cx * sy * cz + sx * cy * sz;
        target.z = cx * cy * sz - sx * sy * cz;
    }
    // Any other length keeps the quaternion as it was.
}

void SaveQuat(Json::Value& value, const glm::quat& source)
{
    const float components[4] = {source.x, source.y, source.z, source.w};
    SaveFloats(value, components, 4);
}
} // namespace detail
} // namespace TypeSerializer
