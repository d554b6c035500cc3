#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/Component.h"

// ReflectionMapCmp: marks its entity's world position as a reflection probe of layer "World" (created as
// "ReflectionMapCmp"; it reads no data). Register hands it to that layer's reflection system, Unregister
// takes it back (which clears the baked maps until the next scene initialisation). In a scene without a
// "World" layer it does nothing. Main thread only.
class ReflectionMapCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    ReflectionMapCmp() = default;
    ReflectionMapCmp(const ReflectionMapCmp& other) = default;
    ~ReflectionMapCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "ReflectionMapCmp"; }
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void Register() override;
    void Unregister() override;
};
