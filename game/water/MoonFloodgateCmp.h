#pragma once

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "framework/CoolDown.h"
#include "framework/InterpolatedValues.h"
#include "puzzles/InteractiveObjectCmp.h"
#include "world/EntityReference.h"

class Entity;
class Voice;
class CheckpointLoadEvent;
class CheckpointTakenEvent;
struct AnimationChangededEvent;
struct AnimationEndedEvent;
struct CollisionPersistedEvent;

// MoonFloodgateCmp: the level end of the water levels. The protagonist ("Player" body with a
// CollectibleContainerCmp) touching the child "floodgate_player_check_collider" (an EventForwarderCmp)
// hands over one collectible per INTERACT: after "collectible_place_cd" the next mask child shows
// ("mask2_Pt", "mask1_Pt", "mask3_Pt", "mask4_Pt") with "floodgate_collectible_place_particles.arche", and
// after "placement_and_anim_cd" the gate plays its clip ("OuterRotate", "OuterDown", "Medium", "Inner")
// with "active_sound". Each hand-over signals its placement list. The end of "Inner" plays "Descend",
// fades the level music ("LevelMusic" in "persistent_space") over 2.5 s and the gate's voice with the clip;
// the end of "Descend" signals "moon_raise_ev", shows the moon ("moon.arche", or "sun.arche" with four
// boiling emitters in "water_test.scene") and plays "moon_music"; the moon's arrival completes the level
// once, to "Nexus_with_water.scene" (or "MainMenu.scene").
//
// A missing clip, child, component or archetype is logged once by name and its step skipped (a missing
// clip counts as played at once, so the sequence goes on). Checkpoints keep {"collectibles_placed": n}
// under "moon_floodgate"; a load replays the clip of n at once and shows n masks. With four placed the
// descent replays as the first ending sounded: "active_sound" plays and fades with "Descend", the level
// music fades from the first update (after the scene's music has started) and "moon_music" follows; no
// further collectible is taken. Properties: the five lists, "water_ref", "play_sun_sound_cooldown".
// Gameplay bucket (2). Main thread only.
class MoonFloodgateCmp : public InteractiveObjectCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    static constexpr unsigned MAX_COLLECTIBLES = 4;

    MoonFloodgateCmp() = default;
    MoonFloodgateCmp(const MoonFloodgateCmp& other) = default;
    ~MoonFloodgateCmp() override = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MoonFloodgateCmp"; }

    void InternalInit() override;
    void LogicInit() override;
    void Update(float dt) override;
    void Load(const Json::Value& value) override;

    void OnCollisionPersisted(const CollisionPersistedEvent& event);
    void OnCheckpointLoad(const CheckpointLoadEvent& event);
    void OnCheckpointTaken(CheckpointTakenEvent& event);
    void OnAnimationChanged(const AnimationChangededEvent& event);
    void OnAnimationEnded(const AnimationEndedEvent& event);

    std::shared_ptr<Entity> getMoon() const { return moon_entity.lock(); }
    const std::vector<std::weak_ptr<Entity>>& getBoilingParticles() const { return boiling_particles; }
    bool isWaterTest() const { return is_water_test; }
    bool canInteract() const { return can_interact; }
    unsigned getPlaced() const { return collectibles_placed; }
    bool isCompleted() const { return mCompleted; }

    // The mask child shown for the n-th placement (1..4), or null.
    static const char* MaskName(unsigned n);

    CoolDown placement_and_anim_cd;
    CoolDown collectible_place_cd;
    Interpolator<float> sound_interp{true};
    CoolDown medium_anim_sound_cooldown;
    CoolDown inner_anim_sound_cooldown;
    float moon_offset_start = -25.0f;
    float moon_offset_end = 10.0f;
    Interpolator<glm::vec3> moon_interp{true};
    std::vector<EntityReference> first_coll_placed_ev;
    std::vector<EntityReference> second_coll_placed_ev;
    std::vector<EntityReference> third_coll_placed_ev;
    std::vector<EntityReference> fourth_coll_placed_ev;
    std::vector<EntityReference> moon_raise_ev;
    EntityReference water_ref;
    CoolDown play_sun_sound_cooldown;

private:
    void PlaceNextCollectible();
    void MakeCollectibleVisible(unsigned n);
    void NotifyTargets(const std::vector<EntityReference>& targets);
    void SetMoonVisible(bool visible);
    // Plays the gate clip of a placement count once; a missing clip (or animation component) is logged
    // and counts as ended at once.
    void PlayGateClip(unsigned count);
    void PlayClip(const std::string& name);
    // What the end of a gate clip does.
    void ClipEnded(const std::string& name);
    // Sends the level music ("LevelMusic" in "persistent_space") its fade-out.
    void FadeLevelMusic();

    bool can_interact = true;
    unsigned collectibles_placed = 0;
    float sound_volume = 0.0f;
    std::weak_ptr<Voice> active_voice;
    std::weak_ptr<Entity> moon_entity;
    bool is_water_test = false;
    std::vector<std::weak_ptr<Entity>> boiling_particles;
    bool sun_music_played = false;
    glm::vec3 mMoonPosition{0.0f};
    bool mCompleted = false;
    // Inside OnCheckpointLoad's replay, and a music fade that waits for the first update.
    bool mbReplaying = false;
    bool mbMusicFadePending = false;
};
