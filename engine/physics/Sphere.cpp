/*
 * Registers the runtime type record of Collisions::Sphere as a kind of
 * Collisions::IBoundingVolume.
 */
#include "physics/Sphere.h"

RTTI_DEFINE_TYPE(Collisions::Sphere, "class Collisions::Sphere", Collisions::IBoundingVolume);
