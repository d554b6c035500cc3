#pragma once

#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "core/Memory.h"

namespace Anim
{

// One key of a curve: a value and its time in seconds. The byte layout of the two instances is the
// layout of their records in ".anim" files (value first, then the time, all 32-bit floats), so a
// channel's keys are read in one block.
template <typename T> struct AnimKey
{
    T value;
    float time;
};

static_assert(sizeof(AnimKey<float>) == 8, "a scalar key is 8 bytes in a clip file");
static_assert(sizeof(AnimKey<glm::quat>) == 20, "a rotation key is 20 bytes (x, y, z, w, time)");

// AnimCurveT<T>: the keys of one channel of a clip joint, in file order (expected ascending in time;
// nothing sorts or checks them). Owned by its joint. Sample is a bisection over the keys, holding the
// first key's value before it and the last key's value after it:
//   - float curves ease between two keys with smoothstep;
//   - quaternion curves slerp along the shorter arc (no easing); an empty one gives the identity.
// An empty float curve samples as 0. Pure value type, any thread.
template <typename T> class AnimCurveT
{
public:
    using Key = AnimKey<T>;
    using KeyList = std::vector<Key, Memory::SizeAllocator<Key>>;

    AnimCurveT() = default;
    explicit AnimCurveT(KeyList keys) : mKeys(std::move(keys)) {}

    T Sample(float time) const;

    const KeyList& getKeys() const { return mKeys; }
    KeyList& getKeys() { return mKeys; }

private:
    KeyList mKeys;
};

using ScalarCurve = AnimCurveT<float>;
using RotationCurve = AnimCurveT<glm::quat>;

template <> float AnimCurveT<float>::Sample(float time) const;
template <> glm::quat AnimCurveT<glm::quat>::Sample(float time) const;

} // namespace Anim
