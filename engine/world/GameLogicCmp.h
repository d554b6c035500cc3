#pragma once

#include <cstdint>

#include "core/RTTI.h"
#include "world/Component.h"

// GameLogicCmp: base of the components the engine updates once a frame with the frame's time step.
//
// Each component belongs to one of nine buckets (its logic type, fixed at construction); while it is
// registered (between Register and Unregister, driven by its entity) the GameLogicSystem calls its Update
// in the game-logic step of every frame in which its bucket is on and its active flag is set. Derived
// classes override Update, Clone and getName; the base's life-cycle hooks are empty. Main thread only.
class GameLogicCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;

    // The buckets, updated in ascending order. The numbers are what the game and its data rely on; the
    // names only tell what the game puts there. Bucket 6 is never switched on: only UpdateAllOf reaches it.
    enum LogicType : std::int32_t
    {
        PauseMenu = 0,
        Menus = 1,
        Gameplay = 2,
        Cameras = 3,
        Enemies = 4,
        IntroLogo = 5,
        ManualOnly = 6,
        SoundLogic = 7,
        SceneTransition = 8
    };
    static constexpr int LOGIC_TYPE_COUNT = 9;

    GameLogicCmp(const GameLogicCmp& other) = default;

    LogicType getLogicType() const { return mLogicType; }

    // The per-frame work; dt in seconds.
    virtual void Update(float dt);

protected:
    explicit GameLogicCmp(LogicType type);

private:
    // Hand this component to the GameLogicSystem and take it back.
    void Register() override;
    void Unregister() override;

    LogicType mLogicType;
};
