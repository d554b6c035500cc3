#pragma once

#include <memory>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "world/GameLogicCmp.h"

// AutoWaterLvlCmp: makes its entity float on the level's water (the first entity named "water" in the
// scene's spaces, looked up afresh every frame): each update sets the entity's position y to the water's
// position y less 0.4 of the entity's own scale y, x and z untouched. At LogicInit the box colliders of its
// direct children become movable statics, so they follow it while staying immovable for contacts. Without
// water it warns once naming the entity and stays where it is. No document, no properties. Gameplay bucket
// (2). Main thread only.
class AutoWaterLvlCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // How deep the object sinks, in units of its scale y.
    static constexpr float scSink = 0.4f;

    AutoWaterLvlCmp() : GameLogicCmp(Gameplay) {}
    AutoWaterLvlCmp(const AutoWaterLvlCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "AutoWaterLvlCmp"; }

    void LogicInit() override;
    void Update(float dt) override;

private:
    void FollowWater();

    bool mbWarned = false;
};
