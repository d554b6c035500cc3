#pragma once

#include <array>

#include "anim/AnimCurve.h"
#include "core/Memory.h"

namespace Anim
{

// AnimJoint: the curves of one joint of a clip: six scalar slots (0 to 2 translation x, y, z; 3 to 5
// scale x, y, z) and one rotation slot, each empty or owning its curve. The clip stores the joint under
// its name. Move-only; filled by the importer, read by the pose evaluation of AnimationCmp.
class AnimJoint
{
public:
    static constexpr unsigned scScalarChannels = 6;

    using ScalarCurvePtr = wkz::UniquePtr<ScalarCurve>;
    using RotationCurvePtr = wkz::UniquePtr<RotationCurve>;

    AnimJoint() = default;
    AnimJoint(AnimJoint&&) = default;
    AnimJoint& operator=(AnimJoint&&) = default;

    // Stores the curve in slot 0 to 5, destroying what the slot held; a higher index is logged as an error
    // and the curve is dropped.
    void AddCurve(ScalarCurvePtr curve, unsigned index);
    void setRotationCurve(RotationCurvePtr curve) { mRotation = std::move(curve); }

    // The curve of a scalar slot, or null when the slot is empty or out of range.
    const ScalarCurve* getCurve(unsigned index) const
    {
        return index < scScalarChannels ? mScalar[index].get() : nullptr;
    }
    const RotationCurve* getRotationCurve() const { return mRotation.get(); }

private:
    std::array<ScalarCurvePtr, scScalarChannels> mScalar;
    RotationCurvePtr mRotation;
};

} // namespace Anim
