#pragma once

namespace Collisions
{

class IBoundingVolume;
struct ContactData;

// ICollisionCheker: the overlap test of one ordered pair of volume kinds. Implementations hold no data,
// are made once and shared, and are picked from a table by the two kinds; Check treats its arguments as
// the kinds of the implementation without checking them.
class ICollisionCheker
{
public:
    virtual ~ICollisionCheker() = default;

    // True when a and b overlap or just touch; then the normal (from b towards a) and the penetration
    // are written as the test defines them. On false `out` is left alone. Allocates nothing.
    virtual bool Check(const IBoundingVolume& a, const IBoundingVolume& b, ContactData& out) = 0;
};

} // namespace Collisions
