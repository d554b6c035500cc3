/*
 * Puts a scalar curve into one of the joint's six slots, logging an index of six or more and
 * dropping its curve.
 */
#include "anim/AnimJoint.h"

#include "core/Console.h"

namespace Anim
{

void AnimJoint::AddCurve(ScalarCurvePtr curve, unsigned index)
{
    if (index >= scScalarChannels)
    {
        detail::LogError("Anim::AnimJoint::AddCurve", "Trying to access an invalid index of the channels.");
        return;
    }
    mScalar[index] = std::move(curve);
}

} // namespace Anim
