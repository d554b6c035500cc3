#pragma once

class Ray;
struct RayHitData;

namespace Collisions
{

class IBoundingVolume;

// IRayChecker: the test of a ray against one volume kind. Implementations hold no data, are made once and
// picked from a table by the volume's kind; Check treats the volume as that kind without checking it.
class IRayChecker
{
public:
    virtual ~IRayChecker() = default;

    // True on a hit, with `out` filled as the matching Ray test does; `out` is left alone on a miss.
    virtual bool Check(const Ray& ray, const IBoundingVolume& volume, RayHitData& out) = 0;
};

} // namespace Collisions
