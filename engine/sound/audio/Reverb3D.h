#pragma once

#include "sound/audio/AudioTypes.h"

namespace Audio
{

class System;

// Reverb3D: the 3D reverb zone: active flag, centre, minimum and maximum distance and the reverb
// properties. The values are kept and reported; the mixer adds no reverb. Owned by the System. Main
// thread only.
class Reverb3D
{
public:
    explicit Reverb3D(System& system) : mpSystem(&system) {}
    Reverb3D(const Reverb3D&) = delete;
    Reverb3D& operator=(const Reverb3D&) = delete;

    Result release();
    Result setActive(bool active);
    Result getActive(bool* active) const;
    // A null position keeps the centre; the minimum may not exceed the maximum.
    Result set3DAttributes(const Vector* position, float minDistance, float maxDistance);
    // Null outputs are skipped.
    Result get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const;
    Result setProperties(const ReverbProperties* properties);
    Result getProperties(ReverbProperties* properties) const;

private:
    System* mpSystem;
    bool mbActive = true;
    Vector mPosition;
    float mMinDistance = 1.0f;
    float mMaxDistance = 10000.0f;
    ReverbProperties mProperties;
};

} // namespace Audio
