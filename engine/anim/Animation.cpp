#include "anim/Animation.h"

#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(Anim::Animation, "class Anim::Animation", IBase);
RESOURCE_DEFINE_TYPES(Anim::Animation, "class Anim::Animation");
