#pragma once

#include <functional>
#include <string_view>
#include <unordered_map>

#include "anim/AnimJoint.h"
#include "core/IBase.h"
#include "core/Memory.h"
#include "core/RTTI.h"

namespace Anim
{

// Animation: the content of a ".anim" resource, a skeletal clip: its joints by name (exact and
// case-sensitive) and its duration in seconds. Made by the AnimationImporter (which computes the
// duration once the joints are read); shared by every animation component that plays it, which keep it
// alive while their joint bindings point into it. Main thread only.
class Animation : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    struct NameHash
    {
        std::size_t operator()(const Memory::String& name) const
        {
            return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
        }
    };
    using JointMap = std::unordered_map<Memory::String, AnimJoint, NameHash, std::equal_to<Memory::String>,
                                        Memory::SizeAllocator<std::pair<const Memory::String, AnimJoint>>>;

    // Stores the joint under its name; a joint already stored under that name is replaced whole.
    void AddJoint(const Memory::String& name, AnimJoint joint);
    // The joint of that name, or null.
    const AnimJoint* getJoint(const Memory::String& name) const;
    const JointMap& getJoints() const { return mJoints; }
    JointMap& getJoints() { return mJoints; }

    // The latest last-key time of every non-empty scalar curve (0 when there is none); rotation curves do
    // not count.
    void ComputeDuration();
    float getDuration() const { return mDuration; }
    void setDuration(float duration) { mDuration = duration; }

private:
    JointMap mJoints;
    float mDuration = 0.0f;
};

} // namespace Anim
