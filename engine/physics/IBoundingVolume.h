#pragma once

#include <glm/glm.hpp>

#include "core/RTTI.h"

namespace Collisions
{

// The volume kinds, as getType reports them; they index the checker tables (kind(a) * 3 + kind(b)).
enum VolumeType : int
{
    AABB_TYPE = 0,
    OBB_TYPE = 1,
    SPHERE_TYPE = 2,
    VOLUME_TYPE_COUNT = 3
};

// IBoundingVolume: the shape a collider is tested with, described by a centre and what the concrete
// class adds (an axis-aligned box, an oriented box or a sphere). Plain values owned by their collider,
// which refreshes them from its entity's transform; the shape tests only read them. Main thread.
//
// Not an IBase: the volumes form a type-record tree of their own. The destructor is not virtual (the
// engine's unique objects destroy the complete object through their deleter), so it is protected here
// and a volume is never deleted through this base.
class IBoundingVolume
{
public:
    static const ::RTTI scType;
    virtual const ::RTTI& getRTTI() const { return scType; }
    virtual int getType() const = 0;

    const glm::vec3& getCentre() const { return mCentre; }
    void setCentre(const glm::vec3& centre) { mCentre = centre; }

protected:
    IBoundingVolume() = default;
    explicit IBoundingVolume(const glm::vec3& centre) : mCentre(centre) {}
    IBoundingVolume(const IBoundingVolume&) = default;
    IBoundingVolume& operator=(const IBoundingVolume&) = default;
    ~IBoundingVolume() = default;

    glm::vec3 mCentre{0.0f};
};

} // namespace Collisions
