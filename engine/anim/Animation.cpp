/*
 * Implements the clip's joint map and derives the clip's duration from the last keys of its scalar
 * curves.
 */
#include "anim/Animation.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Anim::Animation, "class Anim::Animation", IBase);
RESOURCE_DEFINE_TYPES(Anim::Animation, "class Anim::Animation");

namespace Anim
{

void Animation::AddJoint(const Memory::String& name, AnimJoint joint)
{
    // operator[] default-constructs an empty joint for a new name, then the move replaces any
    // earlier joint of that name whole.
    mJoints[name] = std::move(joint);
}

const AnimJoint* Animation::getJoint(const Memory::String& name) const
{
    const auto found = mJoints.find(name);
    return found == mJoints.end() ? nullptr : &found->second;
}

void Animation::ComputeDuration()
{
    mDuration = 0.0f;
    for (const auto& [name, joint] : mJoints)
        for (unsigned slot = 0; slot < AnimJoint::scScalarChannels; ++slot)
        {
            const ScalarCurve* curve = joint.getCurve(slot);
            // Keys stay in file order, so the last key is taken as the curve's end; curves ending
            // at 1.5 and 2.0 give a duration of 2.0.
            if (curve && !curve->getKeys().empty() && curve->getKeys().back().time > mDuration)
                mDuration = curve->getKeys().back().time;
        }
}

} // namespace Anim
