/*
 * Registers AABB with the type system, naming BoundingBox as its parent type.
 */
#include "physics/AABB.h"

RTTI_DEFINE_TYPE(Collisions::AABB, "class Collisions::AABB", Collisions::BoundingBox);
