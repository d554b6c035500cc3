/*
 * Defines the root type record of the bounding volumes' own tree.
 */
#include "physics/IBoundingVolume.h"

RTTI_DEFINE_ROOT_TYPE(Collisions::IBoundingVolume, "class Collisions::IBoundingVolume");
