#pragma once

#include "core/IBase.h"
#include "core/RTTI.h"

namespace Anim
{

// Animation: the content of a ".anim" resource, a skeletal clip. Its joints and curves are not read yet;
// the clip carries its duration in seconds.
class Animation : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    float getDuration() const { return mDuration; }
    void setDuration(float duration) { mDuration = duration; }

private:
    float mDuration = 0.0f;
};

} // namespace Anim
