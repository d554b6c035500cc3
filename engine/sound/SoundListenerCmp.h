#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "sound/SoundCmp.h"

// SoundListenerCmp: makes its entity the ear of 3D sound. Every frame, from SoundSystem::Update, it hands
// the entity's world forward (+z), up (+y) and position to the back end; with several listeners the last
// registered wins. Document: "isCamera" (bool, kept and copied; the behaviour does not depend on it).
// Main thread only.
class SoundListenerCmp : public SoundCmp
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;

    SoundListenerCmp() = default;
    SoundListenerCmp(const SoundListenerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    void Load(const Json::Value& value) override;
    void Update() override;

    bool isCamera() const { return mbIsCamera; }

private:
    bool mbIsCamera = false;
};
