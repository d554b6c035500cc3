#pragma once

#include <memory>

#include <json/value.h>

#include "core/Factory.h"
#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "world/Component.h"

// LevelSettingCmp: the constants a level's data sets for its scene.
//
// A plain component (no per-frame work). When its entity initialises (InternalInit) it writes its
// gravity and drag into the PhysicsSystem; the values stay in force after the component or its scene is
// gone, so a scene without one runs with whatever was set last. The graphics switches are loaded and
// kept here; the graphics system picks them up through the hook below once it exists. Two of these in
// one scene: the one initialised last wins.
//
// Document (under "LevelSettingCmp" in an entity's "cmps"): {"Physics": {"drag": n, "gravity": n},
// "Graphics": {"lighting": b, "shadows": b, "ssao": b, "normal_mapping": b, "bloom_effect": b}};
// missing keys keep their values. A drag outside 0 to 1, or a gravity that is not finite or beyond
// +-MAX_GRAVITY, is refused with a warning naming the document, entity and key, and the value is kept.
// Main thread only.
class LevelSettingCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;
    CREATOR_DECLARE;
    static const char* const scComponentTypeName;
    static constexpr float MAX_GRAVITY = 1000.0f;

    struct Physics : public ISerializable, public IPersistable
    {
        RTTI_DECLARE_TYPE;
        PROPERTIES_DECLARE;

        void Load(const Json::Value& value) override;
        Json::Value Save() override { return Json::Value(); }

        float drag = 0.98f;
        float gravity = 9.8f;
    };

    struct Graphics : public ISerializable, public IPersistable
    {
        RTTI_DECLARE_TYPE;
        PROPERTIES_DECLARE;

        void Load(const Json::Value& value) override;
        Json::Value Save() override { return Json::Value(); }

        bool lighting = false;
        bool shadows = false;
        bool ssao = false;
        bool normal_mapping = false;
        bool bloom_effect = false;
    };

    // HOOK (graphics hand-over): called from InternalInit with the level's graphics switches, right after
    // the physics constants are set. Nothing installs it yet; the graphics system is meant to set it in
    // its Initialize and clear it in its Shutdown. Empty means the switches are only kept here.
    using GraphicsSettingsHook = void (*)(const Graphics& settings);
    static void setGraphicsSettingsHook(GraphicsSettingsHook hook) { spGraphicsSettingsHook = hook; }
    static GraphicsSettingsHook getGraphicsSettingsHook() { return spGraphicsSettingsHook; }

    LevelSettingCmp() = default;
    LevelSettingCmp(const LevelSettingCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return scComponentTypeName; }

    // Gravity and drag into the physics system, then the graphics hook.
    void InternalInit() override;

    // "Physics" then "Graphics", each when not null.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    Physics& getPhysics() { return mPhysics; }
    const Physics& getPhysics() const { return mPhysics; }
    Graphics& getGraphics() { return mGraphics; }
    const Graphics& getGraphics() const { return mGraphics; }

private:
    static GraphicsSettingsHook spGraphicsSettingsHook;

    Physics mPhysics;
    Graphics mGraphics;
};
