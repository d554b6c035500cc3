/*
 * Adds and removes sound components with the sound system, and does nothing when no sound system
 * exists.
 */
#include "sound/SoundCmp.h"

#include "sound/SoundSystem.h"

RTTI_DEFINE_TYPE(SoundCmp, "class SoundCmp", Component);

SoundCmp::~SoundCmp() = default;

void SoundCmp::Register()
{
    // Without a sound system instance the component simply stays unregistered.
    if (ISingleton<SoundSystem>::hasInstance())
        ISingleton<SoundSystem>::getInstance().Register(std::static_pointer_cast<SoundCmp>(SharedFromThis()));
}

void SoundCmp::Unregister()
{
    if (ISingleton<SoundSystem>::hasInstance())
        ISingleton<SoundSystem>::getInstance().Unregister(
            std::static_pointer_cast<SoundCmp>(SharedFromThis()));
}
