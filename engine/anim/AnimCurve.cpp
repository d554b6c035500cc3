#include "anim/AnimCurve.h"

#include <algorithm>

namespace Anim
{

namespace
{

// The index i (1 <= i <= count - 1) of the first key whose time is at or after `time`, found by bisection;
// the caller has handled times at or outside the first and last keys.
template <typename Keys> std::size_t FindSpan(const Keys& keys, float time)
{
    const auto first = keys.begin() + 1;
    const auto last = keys.end() - 1;
    const auto found =
        std::lower_bound(first, last, time, [](const auto& key, float t) { return key.time < t; });
    return static_cast<std::size_t>(found - keys.begin());
}

// Where `time` lies between keys i-1 and i, as a fraction; 1 for keys that share a time (out of order).
template <typename Keys> float SpanFraction(const Keys& keys, std::size_t i, float time)
{
    const float span = keys[i].time - keys[i - 1].time;
    if (!(span > 0.0f))
        return 1.0f;
    return (time - keys[i - 1].time) / span;
}

} // namespace

template <> float AnimCurveT<float>::Sample(float time) const
{
    if (mKeys.empty())
        return 0.0f;
    if (mKeys.size() == 1 || time <= mKeys.front().time)
        return mKeys.front().value;
    if (time >= mKeys.back().time)
        return mKeys.back().value;
    const std::size_t i = FindSpan(mKeys, time);
    const float u = std::clamp(SpanFraction(mKeys, i, time), 0.0f, 1.0f);
    const float s = u * u * (3.0f - 2.0f * u);
    return mKeys[i - 1].value * (1.0f - s) + mKeys[i].value * s;
}

template <> glm::quat AnimCurveT<glm::quat>::Sample(float time) const
{
    if (mKeys.empty())
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    if (mKeys.size() == 1 || time <= mKeys.front().time)
        return mKeys.front().value;
    if (time >= mKeys.back().time)
        return mKeys.back().value;
    const std::size_t i = FindSpan(mKeys, time);
    return glm::slerp(mKeys[i - 1].value, mKeys[i].value, SpanFraction(mKeys, i, time));
}

} // namespace Anim
