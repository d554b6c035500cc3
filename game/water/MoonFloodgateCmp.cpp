/*
 * Runs a floodgate that takes collectibles from the player and, once all its masks are placed,
 * opens, raises a moon and ends the level. An INTERACT press while the player touches the child
 * collider takes one collectible and notifies that count's targets. collectible_place_cd then
 * shows the next mask, and placement_and_anim_cd plays the gate clip for the new count. Clip ends
 * drive the rest through ClipEnded: "Inner" starts "Descend", whose end raises the moon, and the
 * moon's arrival sends LevelCompletedEvent once. The water test scene swaps in a sun, boiling
 * water and sun music. Checkpoints keep the count, and a load replays its clip.
 */
#include "water/MoonFloodgateCmp.h"

#include "anim/AnimationCmp.h"
#include "anim/AnimationEvents.h"
#include "app/Application.h"
#include "app/Scene.h"
#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/EventForwarderCmp.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/ParticleEmitter.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "platform/Input.h"
#include "puzzles/CollectibleContainerCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/IResource.h"
#include "world/Space.h"

GAME_CLASS_TYPE(MoonFloodgateCmp, InteractiveObjectCmp);
GAME_CREATOR(MoonFloodgateCmp);

PROPERTIES_BEGIN(MoonFloodgateCmp)
GUARDED_PROPERTY("first_coll_placed_ev", first_coll_placed_ev);
GUARDED_PROPERTY("second_coll_placed_ev", second_coll_placed_ev);
GUARDED_PROPERTY("third_coll_placed_ev", third_coll_placed_ev);
GUARDED_PROPERTY("fourth_coll_placed_ev", fourth_coll_placed_ev);
GUARDED_PROPERTY("moon_raise_ev", moon_raise_ev);
GUARDED_PROPERTY("water_ref", water_ref);
GUARDED_PROPERTY("play_sun_sound_cooldown", play_sun_sound_cooldown);
PROPERTIES_END

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "moon_floodgate";
constexpr const char* COLLIDER_CHILD = "floodgate_player_check_collider";
constexpr const char* WATER_TEST_SCENE = "water_test.scene";
constexpr float MUSIC_FADE_TIME = 2.5f;
// Fixed world positions for the four boiling-water emitters created in the water test scene.
const glm::vec3 BOILING_POSITIONS[] = {
    {49.7f, -19.0f, -1.2f}, {49.7f, -19.0f, -6.8f}, {45.0f, -19.0f, -4.5f}, {54.0f, -19.0f, -4.5f}};
// Holds the gate clip for each placed count, read as GATE_CLIPS[count - 1]: a count of 1 plays
// "OuterRotate" and a count of 4 plays "Inner".
const char* const GATE_CLIPS[] = {"OuterRotate", "OuterDown", "Medium", "Inner"};

// Returns an empty name when there is no application or the current scene has no underlying
// resource.
std::string CurrentSceneName()
{
    if (Application::spApp == nullptr)
        return std::string();
    std::shared_ptr<TResource<Scene>> scene = Application::spApp->getCurrScene().getUnderlyingResource();
    return scene ? scene->getName() : std::string();
}

// A null entity, or one without a ParticleSystemCmp, is left alone.
void SetEmission(const std::shared_ptr<Entity>& entity, bool emit)
{
    if (std::shared_ptr<ParticleSystemCmp> system =
            entity ? entity->getComponent<ParticleSystemCmp>() : nullptr)
        system->getEmitter()->setEmit(emit);
}

// Changes the root and all of its descendants. The root must not be null, since it is used
// directly.
void SetRenderablesVisible(const std::shared_ptr<Entity>& root, bool visible)
{
    const auto show = [visible](const std::shared_ptr<Entity>& entity)
    {
        if (std::shared_ptr<RenderableCmp> renderable = entity->getComponent<RenderableCmp>())
            renderable->setVisible(visible);
    };
    show(root);
    root->ApplyToAllChilds(show);
}

// A timer that runs while unblocked; true in the update it is done (it is then blocked again).
bool Fires(CoolDown& timer, float dt)
{
    if (timer.blocked)
        return false;
    if (!timer.Update(dt))
        return false;
    // Blocking the timer on completion makes each Restart fire exactly once.
    timer.blocked = true;
    return true;
}

// Resets the timer and unblocks it, so Fires runs it again from the next call.
void Restart(CoolDown& timer)
{
    timer.Reset();
    timer.blocked = false;
}
} // namespace

// Maps a placed count to its mask child: 1 gives "mask2_Pt" and 2 gives "mask1_Pt". A count of 0,
// or one above MAX_COLLECTIBLES, gives null, and callers then skip the mask.
const char* MoonFloodgateCmp::MaskName(unsigned n)
{
    static const char* const MASKS[] = {"mask2_Pt", "mask1_Pt", "mask3_Pt", "mask4_Pt"};
    return n >= 1 && n <= MAX_COLLECTIBLES ? MASKS[n - 1] : nullptr;
}

// Reads timers, interpolators and moon offsets from the document; a document that fails IsDocument
// changes nothing.
void MoonFloodgateCmp::Load(const Json::Value& value)
{
    const char* place = "MoonFloodgateCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::ReadObject(value, "placement_and_anim_cd", placement_and_anim_cd, place);
    JsonMembers::ReadObject(value, "collectible_place_cd", collectible_place_cd, place);
    JsonMembers::ReadObject(value, "moon_interp", moon_interp, place);
    JsonMembers::Read(value, "moon_offset_start", moon_offset_start, place);
    JsonMembers::Read(value, "moon_offset_end", moon_offset_end, place);
    JsonMembers::ReadObject(value, "medium_anim_sound_cooldown", medium_anim_sound_cooldown, place);
    JsonMembers::ReadObject(value, "inner_anim_sound_cooldown", inner_anim_sound_cooldown, place);
    JsonMembers::ReadObject(value, "sound_interp", sound_interp, place);
    JsonMembers::ReadObject(value, "play_sun_sound_cooldown", play_sun_sound_cooldown, place);
}

// Registers collision persistence, both animation events and the checkpoint events. The two
// placement timers start blocked, so neither fires before a collectible is taken.
void MoonFloodgateCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &MoonFloodgateCmp::OnCollisionPersisted);
        handler.register_global_handler(this, &MoonFloodgateCmp::OnCheckpointLoad);
        handler.register_global_handler(this, &MoonFloodgateCmp::OnCheckpointTaken);
        handler.register_handler(this, &MoonFloodgateCmp::OnAnimationChanged);
        handler.register_handler(this, &MoonFloodgateCmp::OnAnimationEnded);
    }
    placement_and_anim_cd.blocked = true;
    collectible_place_cd.blocked = true;
}

void MoonFloodgateCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    // The child collider's contacts reach this owner only through the child's EventForwarderCmp,
    // which is told to pass CollisionPersistedEvent on.
    std::shared_ptr<Entity> collider = owner->getChild(COLLIDER_CHILD);
    std::shared_ptr<EventForwarderCmp> forwarder =
        collider ? collider->getComponent<EventForwarderCmp>() : nullptr;
    if (forwarder)
        forwarder->AddListener<CollisionPersistedEvent>(owner);
    else if (collider)
        detail::LogWarning("MoonFloodgateCmp::LogicInit", "The child \"", COLLIDER_CHILD,
                           "\" has no EventForwarderCmp; its contacts do not reach the floodgate.");
    else
        detail::LogWarning("MoonFloodgateCmp::LogicInit", "Could not find the child collider.");

    // Scene resources go by their lower-case name without the extension ("water_test").
    is_water_test = CurrentSceneName() == IResource::getResourceName(WATER_TEST_SCENE);

    // The moon is placed relative to the floodgate's local position: with the owner at y 10 and
    // offsets 5 and 20, the moon appears at 15 and rises to 30.
    const glm::vec3 p = owner->getTransform().getTranlation();
    const glm::vec3 start(p.x, p.y + moon_offset_start, p.z);
    const glm::vec3 end(p.x, p.y + moon_offset_end, p.z);
    std::shared_ptr<Space> space = owner->getSpace();
    if (space)
        moon_entity = space->InstantiateArchetype(is_water_test ? "sun.arche" : "moon.arche", start);
    // The interpolator writes into mMoonPosition, which Update copies onto the moon; the moon
    // stays hidden and idle until "Descend" ends.
    mMoonPosition = start;
    moon_interp.target = &mMoonPosition;
    moon_interp.interp_function = InterpFn::SmoothStep;
    moon_interp.setKeyFrame(-1.0f, start, end, glm::vec3(0.0f));
    moon_interp.active = false;
    moon_interp.finished = false;
    SetMoonVisible(false);

    // Boiling emitters exist only in the water test scene. They are created with emission off and
    // switched on when "Descend" ends.
    boiling_particles.clear();
    if (is_water_test && space)
        for (const glm::vec3& position : BOILING_POSITIONS)
        {
            std::shared_ptr<Entity> boiling =
                space->InstantiateArchetype("boiling_water_particles.arche", position);
            SetEmission(boiling, false);
            boiling_particles.push_back(boiling);
        }
    sound_interp.target = &sound_volume;
}

void MoonFloodgateCmp::OnCollisionPersisted(const CollisionPersistedEvent& event)
{
    // With every mask placed there is nowhere to put another collectible: the player keeps it.
    if (!can_interact || collectibles_placed >= MAX_COLLECTIBLES || !Input::CheckAction("INTERACT"))
        return;
    std::shared_ptr<Entity> other = event.getOtherEntity();
    if (!other || !other->getTags().hasTag("Player"))
        return;
    // A player without a container, or with nothing left in it, leaves the floodgate unchanged.
    std::shared_ptr<CollectibleContainerCmp> container = other->getComponent<CollectibleContainerCmp>();
    if (!container || container->count <= 0)
        return;
    // The list is picked by the count before it rises: with two masks already placed,
    // third_coll_placed_ev is notified. The count itself rises only when collectible_place_cd
    // fires, and can_interact stays false until a gate clip ends, so one press takes one
    // collectible.
    container->TakeCollectibles(1);
    const std::vector<EntityReference>* lists[] = {&first_coll_placed_ev, &second_coll_placed_ev,
                                                   &third_coll_placed_ev, &fourth_coll_placed_ev};
    NotifyTargets(*lists[collectibles_placed]);
    can_interact = false;
    Restart(collectible_place_cd);
}

// The guard keeps the count within the mask and clip tables. Restarting placement_and_anim_cd here
// makes the gate clip follow once the mask has appeared.
void MoonFloodgateCmp::PlaceNextCollectible()
{
    if (collectibles_placed >= MAX_COLLECTIBLES)
        return;
    ++collectibles_placed;
    Restart(placement_and_anim_cd);
    MakeCollectibleVisible(collectibles_placed);
    if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
        emitter->Play("collectible_placed", false);
}

// Shows every renderable of the mask and spawns particles at its world position. An unknown count
// or a missing owner returns quietly, while a missing child is logged.
void MoonFloodgateCmp::MakeCollectibleVisible(unsigned n)
{
    const char* name = MaskName(n);
    std::shared_ptr<Entity> owner = getOwner();
    if (!name || !owner)
        return;
    std::shared_ptr<Entity> mask = owner->getChild(name);
    if (!mask)
    {
        detail::LogWarning("MoonFloodgateCmp::MakeCollectibleVisible", "Child collectible '", name,
                           "' not found.");
        return;
    }
    SetRenderablesVisible(mask, true);
    if (std::shared_ptr<Space> space = mask->getSpace())
        space->InstantiateArchetype("floodgate_collectible_place_particles.arche",
                                    mask->getWorldTransform().getTranlation());
}

// Sends one event, with this owner as sender and the state true, to each reference that still
// resolves; references that no longer resolve are skipped.
void MoonFloodgateCmp::NotifyTargets(const std::vector<EntityReference>& targets)
{
    ReactiveButtonStateChangeEvent event(getOwner(), true);
    for (const EntityReference& reference : targets)
        if (std::shared_ptr<Entity> target = reference.getEntity())
            target->HandleEvent(event);
}

// Shows or hides every renderable on the moon and its descendants, and turns their particle
// emission on or off along with them. Nothing happens once the moon is gone.
void MoonFloodgateCmp::SetMoonVisible(bool visible)
{
    std::shared_ptr<Entity> moon = moon_entity.lock();
    if (!moon)
        return;
    const auto apply = [visible](const std::shared_ptr<Entity>& entity)
    {
        if (std::shared_ptr<RenderableCmp> renderable = entity->getComponent<RenderableCmp>())
            renderable->setVisible(visible);
        SetEmission(entity, visible);
    };
    apply(moon);
    moon->ApplyToAllChilds(apply);
}

void MoonFloodgateCmp::PlayGateClip(unsigned count)
{
    if (count >= 1 && count <= MAX_COLLECTIBLES)
        PlayClip(GATE_CLIPS[count - 1]);
}

void MoonFloodgateCmp::PlayClip(const std::string& name)
{
    std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>();
    if (!animation)
        detail::LogWarning("MoonFloodgateCmp::PlayClip", "The floodgate has no AnimationCmp to play \"",
                           name.c_str(), "\"; the clip is skipped.");
    else if (animation->getAnimations().count(name) == 0)
        detail::LogWarning("MoonFloodgateCmp::PlayClip", "The floodgate's AnimationCmp has no clip \"",
                           name.c_str(), "\"; the clip is skipped.");
    else
    {
        animation->Play(name, false, -1.0f);
        return;
    }
    // The sequence goes on as if the clip had played.
    ClipEnded(name);
}

// Any missing link means no fade: no scene, no "persistent_space", or no entity tagged
// "LevelMusic".
void MoonFloodgateCmp::FadeLevelMusic()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> ownSpace = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Scene> scene = ownSpace ? ownSpace->getScene() : nullptr;
    std::shared_ptr<Space> persistent = scene ? scene->getSpace("persistent_space") : nullptr;
    if (std::shared_ptr<Entity> music = persistent ? persistent->getObjectByTag("LevelMusic") : nullptr)
        music->HandleEvent(FadeOutEvent(MUSIC_FADE_TIME));
}

// collectible_place_cd is checked before placement_and_anim_cd, so in the update where it fires,
// the restarted animation timer already counts this update's dt.
void MoonFloodgateCmp::Update(float dt)
{
    if (mbMusicFadePending)
    {
        mbMusicFadePending = false;
        FadeLevelMusic();
    }
    if (Fires(collectible_place_cd, dt))
        PlaceNextCollectible();
    if (Fires(placement_and_anim_cd, dt))
    {
        PlayGateClip(collectibles_placed);
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            active_voice = emitter->Play("active_sound", false);
    }

    // The moon is set to mMoonPosition every update, so it holds its start position until the
    // interpolator moves it.
    moon_interp.Update(dt);
    if (std::shared_ptr<Entity> moon = moon_entity.lock())
        moon->getTransform().getTranlation() = mMoonPosition;
    // The level ends once, not in every update until the scene changes.
    if (moon_interp.finished && !mCompleted)
    {
        mCompleted = true;
        Messaging::trigger_event(
            LevelCompletedEvent(is_water_test ? "MainMenu.scene" : "Nexus_with_water.scene"));
    }

    // The gate sound's volume is 1 by default. During "Descend" it follows sound_interp from 1
    // down, ending at 0. It is also 0 whenever the water's world y is above the floodgate's, for
    // example water at 3 over a floodgate at 1.
    if (std::shared_ptr<Voice> voice = active_voice.lock())
    {
        float volume = 1.0f;
        std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>();
        if (animation && animation->isCurrentAnimName("Descend") && sound_interp.active)
        {
            sound_interp.Update(dt);
            volume = sound_volume;
            if (sound_interp.finished)
            {
                volume = 0.0f;
                sound_interp.active = false;
                sound_interp.finished = false;
            }
        }
        std::shared_ptr<Entity> water = water_ref.getEntity();
        std::shared_ptr<Entity> owner = getOwner();
        if (water && owner &&
            water->getWorldTransform().getTranlation().y > owner->getWorldTransform().getTranlation().y)
            volume = 0.0f;
        voice->setVolume(volume);
    }

    // Only one of the two stop timers runs per update, the medium one first. Each is unblocked
    // when its clip starts and plays "stop_sound" when it expires.
    CoolDown* middle = !medium_anim_sound_cooldown.blocked  ? &medium_anim_sound_cooldown
                       : !inner_anim_sound_cooldown.blocked ? &inner_anim_sound_cooldown
                                                            : nullptr;
    if (middle && Fires(*middle, dt))
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            emitter->Play("stop_sound", false);

    // The sun music plays once, only in the water test scene, after play_sun_sound_cooldown
    // expires; the end of "Descend" unblocks that timer. Fires is not used here, so
    // sun_music_played is what prevents repeats.
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    if (emitter && is_water_test && !sun_music_played && !play_sun_sound_cooldown.blocked &&
        play_sun_sound_cooldown.Update(dt))
    {
        emitter->Play("sun_music", false);
        sun_music_played = true;
    }
}

// Starting "Medium" or "Inner" unblocks that clip's stop-sound timer in Update.
void MoonFloodgateCmp::OnAnimationChanged(const AnimationChangededEvent& event)
{
    if (event.isAnim("Medium"))
        medium_anim_sound_cooldown.blocked = false;
    else if (event.isAnim("Inner"))
        inner_anim_sound_cooldown.blocked = false;
}

void MoonFloodgateCmp::OnAnimationEnded(const AnimationEndedEvent& event)
{
    ClipEnded(event.getAnimName());
}

// Every clip end arrives here, including the calls PlayClip makes for a missing clip. "Descend"
// and "Inner" advance the ending; any other clip reopens interaction for the next collectible and
// silences the gate.
void MoonFloodgateCmp::ClipEnded(const std::string& name)
{
    std::shared_ptr<Voice> voice = active_voice.lock();
    std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>();
    if (name == "Descend")
    {
        // When the descent ends, the moon_raise_ev targets are told and the moon shows and starts
        // rising. In the water test scene the boiling emitters also start, the first one still
        // alive plays "boil_sound", and the sun music timer starts.
        NotifyTargets(moon_raise_ev);
        moon_interp.active = true;
        moon_interp.finished = false;
        SetMoonVisible(true);
        if (is_water_test)
        {
            bool first = true;
            for (const std::weak_ptr<Entity>& weak : boiling_particles)
                if (std::shared_ptr<Entity> boiling = weak.lock())
                {
                    SetEmission(boiling, true);
                    if (first)
                        if (std::shared_ptr<SoundEmitterCmp> boil = boiling->getComponent<SoundEmitterCmp>())
                            boil->Play("boil_sound", false);
                    first = false;
                }
            play_sun_sound_cooldown.blocked = false;
        }
        // Outside the water test scene, the moon music replaces the gate's sound; inside it,
        // "sun_music" comes later from Update.
        if (voice)
        {
            voice->Stop();
            if (emitter && !is_water_test)
                emitter->Play("moon_music", false);
        }
        return;
    }
    if (name == "Inner")
    {
        // sound_interp spans the whole of "Descend", fading the gate's sound from 1 to 0 over the
        // clip's duration.
        if (std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>();
            animation && animation->getAnimations().count("Descend") != 0)
        {
            animation->Play("Descend", false, -1.0f);
            sound_interp.setKeyFrame(animation->getCurrAnimDuration(), 1.0f, 0.0f, 0.0f);
            sound_interp.active = true;
            sound_interp.finished = false;
        }
        // A checkpoint's replay runs while the scene starts, before the level music has started the
        // scene's music: the fade waits for the first update.
        if (mbReplaying)
            mbMusicFadePending = true;
        else
            FadeLevelMusic();
        if (emitter)
            emitter->Play("stop_sound", false);
        // A missing "Descend" goes through PlayClip only after the fade and "stop_sound". Its
        // logged skip then calls ClipEnded("Descend") last, so the moon still rises.
        if (std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>();
            !animation || animation->getAnimations().count("Descend") == 0)
            PlayClip("Descend");
        return;
    }
    can_interact = true;
    if (voice)
        voice->Stop();
    if (emitter)
        emitter->Play("stop_sound", false);
}

// Nothing is written before the first placement, so a checkpoint taken then carries no entry for
// this owner.
void MoonFloodgateCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner || collectibles_placed == 0)
        return;
    Json::Value entry(Json::objectValue);
    entry["collectibles_placed"] = static_cast<Json::Int>(collectibles_placed);
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void MoonFloodgateCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    const char* place = "MoonFloodgateCmp::OnCheckpointLoad";
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (!JsonMembers::IsDocument(entry, place))
        return;
    // If JsonMembers::Read fails, the floodgate is left as it is; a count outside 0 to
    // MAX_COLLECTIBLES is logged and ignored.
    int placed = 0;
    if (!JsonMembers::Read(entry, "collectibles_placed", placed, place))
        return;
    if (placed < 0 || placed > static_cast<int>(MAX_COLLECTIBLES))
    {
        detail::LogWarning(place, "\"collectibles_placed\" must be 0 to 4; it is ignored.");
        return;
    }
    collectibles_placed = static_cast<unsigned>(placed);
    // A stored count of 0 only resets the count; nothing is replayed.
    if (collectibles_placed == 0)
        return;
    // With four placed the ending replays as it first sounded: the gate's sound plays through the descent
    // (fading with it, then giving way to "moon_music").
    if (collectibles_placed == MAX_COLLECTIBLES)
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            active_voice = emitter->Play("active_sound", false);
    // The clip of the count is played to its end at once: its end handler restores what followed it.
    mbReplaying = true;
    // For counts 1 to 3, the restored clip end reopens interaction. For "Inner", it starts
    // "Descend", which then plays out over the following updates and raises the moon.
    std::shared_ptr<AnimationCmp> animation = getComponent<AnimationCmp>();
    const std::string clip = GATE_CLIPS[collectibles_placed - 1];
    if (animation && animation->getAnimations().count(clip) != 0)
    {
        animation->Play(clip, false, -1.0f);
        animation->Update(animation->getCurrAnimDuration());
    }
    else
        PlayClip(clip);
    // mbReplaying is cleared right after the replay, so only an "Inner" end reached during the
    // replay defers the music fade to the first Update.
    mbReplaying = false;
    // Every mask up to the count is shown, each spawning its placement particles, because the
    // replay skips the timers that would show them one by one.
    for (unsigned n = 1; n <= collectibles_placed; ++n)
        MakeCollectibleVisible(n);
}
