#pragma once

#include "core/RTTI.h"
#include "world/Component.h"

// SoundCmp: the base of the sound components (emitters and listeners). Registered with the sound
// system while its entity lives; SoundSystem::Update runs Update on each once a frame. Main thread only.
class SoundCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;

    SoundCmp() = default;
    SoundCmp(const SoundCmp& other) = default;
    ~SoundCmp() override;

    void Register() override;
    void Unregister() override;
    virtual void Update() = 0;
};
