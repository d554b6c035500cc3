#pragma once

#include <memory>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "framework/SoundLogicCmp.h"
#include "world/EntityReference.h"

class SoundEmitterCmp;
class Voice;

// PlaySoundWhenMovingCmp: the sounds of a moving object, whatever moves it. Every frame it compares the
// owner's world position with the previous frame's: moving (any axis off by 0.0001 or more) it keeps
// "move_sound" playing; coming to rest it cuts that voice and plays "stop_sound" once; with play start it
// keeps "start_sound" playing from the first frame. Every sound is at volume 0 while the owner is below the
// world height of `water_reference`, and the move and start voices are set to 1 above it. The sounds play
// through the owner's SoundEmitterCmp; a missing emitter or alias is warned about once per component (the
// frame-by-frame tries stay silent). The first update compares with the position taken at LogicInit.
//
// Document: "Component" (base part), "play_move", "play_stop", "play_start" (bools), "water_reference"
// ({"entity_id": N}), "rest_threshold" (a distance of 0 or more); properties "move_sound", "stop_sound" (the
// two flags) and "water_reference". Sound bucket (runs while paused); main thread only.
class PlaySoundWhenMovingCmp : public SoundLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    PlaySoundWhenMovingCmp() = default;
    PlaySoundWhenMovingCmp(const PlaySoundWhenMovingCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "PlaySoundWhenMovingCmp"; }

    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    bool isMoving() const { return was_moving; }
    std::shared_ptr<Voice> getMoveVoice() const { return move_voice.lock(); }
    std::shared_ptr<Voice> getStartVoice() const { return start_voice.lock(); }

    bool play_move = true;
    bool play_stop = false;
    bool play_start = false;
    EntityReference water_reference;
    // A frame's move below this on every axis counts as rest. Our physics lets a resting body bob by up to
    // about 0.001 a frame, so the level data of blocks and walls raises it above that.
    float rest_threshold = 0.0001f;

private:
    // The volume factor: 0 below the water, else 1.
    float VolumeAt(const glm::vec3& position) const;
    std::shared_ptr<Voice> Play(SoundEmitterCmp& emitter, const char* alias);

    std::weak_ptr<Voice> move_voice;
    std::weak_ptr<Voice> start_voice;
    glm::vec3 previous_position{0.0f};
    bool was_moving = false;
    OnceWarnings mWarnings;
};
