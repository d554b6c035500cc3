/*
 * Holds a reverb zone's settings for the System: setters validate and store them, and getters copy
 * them back. Nothing here checks a handle, and release asks the System to find and destroy the
 * object.
 */
#include "sound/audio/Reverb3D.h"

#include "sound/audio/System.h"

namespace Audio
{

Result Reverb3D::release()
{
    return mpSystem->ReleaseReverb(this);
}

Result Reverb3D::setActive(bool active)
{
    mbActive = active;
    return OK;
}

Result Reverb3D::getActive(bool* active) const
{
    if (!active)
        return ERR_INVALID_PARAM;
    *active = mbActive;
    return OK;
}

Result Reverb3D::set3DAttributes(const Vector* position, float minDistance, float maxDistance)
{
    // The negated tests also refuse NaN; a minimum equal to the maximum is allowed.
    if (!(minDistance >= 0.0f) || !(maxDistance >= minDistance))
        return ERR_INVALID_PARAM;
    if (position)
        mPosition = *position;
    mMinDistance = minDistance;
    mMaxDistance = maxDistance;
    return OK;
}

Result Reverb3D::get3DAttributes(Vector* position, float* minDistance, float* maxDistance) const
{
    // Each output pointer is optional, so a caller can read one value alone.
    if (position)
        *position = mPosition;
    if (minDistance)
        *minDistance = mMinDistance;
    if (maxDistance)
        *maxDistance = mMaxDistance;
    return OK;
}

Result Reverb3D::setProperties(const ReverbProperties* properties)
{
    if (!properties)
        return ERR_INVALID_PARAM;
    mProperties = *properties;
    return OK;
}

Result Reverb3D::getProperties(ReverbProperties* properties) const
{
    if (!properties)
        return ERR_INVALID_PARAM;
    *properties = mProperties;
    return OK;
}

} // namespace Audio
