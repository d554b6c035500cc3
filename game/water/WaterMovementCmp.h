#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "world/GameLogicCmp.h"

class CheckpointLoadEvent;
class CheckpointTakenEvent;
class FadeOutEvent;
class PlayerAboutToDieEvent;
class Voice;
class WaterAltarCmp;

// WaterMovementCmp: the level's water, on the entity named "water"; the water level is that entity's
// position y. A water altar asks it to move the level (StartLevelChange); the movement eases (or runs
// linearly) over |target - level| / velocity seconds, announced by WaterMoveStartedEvent and, while its
// altar lives, closed by one WaterMoveFinishedEvent, which also goes out once at LogicInit with the initial
// level. The children "inside_collider", "kill_collider" and "surface_collider" sit 1.38, 1.0 and 0.8 below
// the entity and move with it.
//
// Sounds of its own SoundEmitterCmp: "ocean" and "wind" from the first update on (never stopped; the ocean's
// volume follows "ocean_volume_interp", and a FadeOutEvent delivered to the entity fades it to 0), and
// "water_level_change" for each movement, faded in over `level_change_volume_time` to
// `level_change_max_volume` and out over the movement's last that many seconds, never before its half.
// Checkpoints keep the position under "water"; a loaded one is applied 0.05 s into the scene and, when it
// changes the level, announced as a movement of 0 s (WaterMoveStartedEvent, then WaterMoveFinishedEvent), so
// the moon and the altars' sprays show the restored level. PlayerAboutToDieEvent freezes the water for the
// rest of the scene (the sea still fades).
//
// A missing child collider or emitter is skipped with one warning; a velocity of 0 or below (or not a
// number) moves the water at once. Gameplay bucket (2). Main thread only.
class WaterMovementCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // Seconds into the scene at which a checkpoint's water position is applied.
    static constexpr float scRestoreDelay = 0.05f;
    // Targets closer than this to the level play no level-change sound.
    static constexpr float scSameLevel = 0.0001f;

    WaterMovementCmp() : GameLogicCmp(Gameplay) {}
    // Copies every field; the copy's interpolators drive its own values (re-bound in LogicInit).
    WaterMovementCmp(const WaterMovementCmp& other);

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "WaterMovementCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // Moves the level to `target` at `velocity` units a second, eased unless `linear`; `requester` is the
    // altar whose busy flag the end of the movement (or another altar's request) clears.
    void StartLevelChange(float target, float velocity, bool linear,
                          const std::shared_ptr<WaterAltarCmp>& requester);

    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);
    void OnPlayerAboutToDie(const PlayerAboutToDieEvent& event);
    void OnFadeOut(const FadeOutEvent& event);

    float getLevel() const;
    bool isMoving() const { return mLevel.active; }
    bool isEnabled() const { return mbEnabled; }
    std::shared_ptr<Voice> getLevelChangeVoice() const { return mLevelChangeVoice.lock(); }
    std::shared_ptr<Voice> getOceanVoice() const { return mOceanVoice.lock(); }
    float getLevelChangeVolume() const { return mLevelChangeVolume; }

    float level_change_max_volume = 0.0f;
    float level_change_volume_time = 0.0f;

private:
    // The entity's position y, the level interpolator's target.
    float* LevelTarget();
    void StartAmbientSounds();
    void StepOceanVolume(float dt);
    void CloseMovement();
    void StepLevelChangeSound(float dt);
    // Applies the restore position and announces a level that a checkpoint changed.
    void RestoreLevel();

    std::weak_ptr<WaterAltarCmp> mRequester;
    Interpolator<float> mLevel;
    std::weak_ptr<Voice> mLevelChangeVoice;
    Interpolator<float> mLevelChangeVolumeInterp;
    float mLevelChangeVolume = 0.0f;
    bool mbFadeOutPending = false;
    bool mbEnabled = true;
    std::weak_ptr<Voice> mOceanVoice;
    Interpolator<float> mOceanVolumeInterp;
    float mOceanVolume = 0.0f;
    CoolDown mRestoreTimer;
    glm::vec3 mRestorePosition{0.0f};
    // The restore position came from a checkpoint.
    bool mbRestoreLoaded = false;
    bool mbSoundsStarted = false;
};
