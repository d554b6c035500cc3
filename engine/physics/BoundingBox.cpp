/*
 * Registers BoundingBox with the type system as a child of IBoundingVolume.
 */
#include "physics/BoundingBox.h"

RTTI_DEFINE_TYPE(Collisions::BoundingBox, "class Collisions::BoundingBox", Collisions::IBoundingVolume);
