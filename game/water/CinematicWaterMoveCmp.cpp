/*
 * Moves the scene's water entity from its current local height to a target over a fixed time once
 * an activation signal arrives, swelling and fading a sound with it, then hides the water's
 * surface and fades the ambient sound above the water. InternalInit registers the signal and
 * checkpoint handlers. LogicInit must run before the first signal: it finds the water, binds both
 * interpolators to this component's fields and builds their key frames. Update drives the move
 * while the height interpolator is active. mArrived, set at the end or by a restored checkpoint,
 * stops any replay, and the checkpoint handlers save and restore only the finished state.
 */
#include "water/CinematicWaterMoveCmp.h"

#include "app/Scene.h"
#include "core/Console.h"
#include "core/LoadContext.h"
#include "framework/CheckpointLoadPlace.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "framework/JsonMembers.h"
#include "framework/PuzzleEvents.h"
#include "gfx/RenderableCmp.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/Voice.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(CinematicWaterMoveCmp, GameLogicCmp);
GAME_CREATOR(CinematicWaterMoveCmp);

PROPERTIES_BEGIN(CinematicWaterMoveCmp)
GUARDED_PROPERTY("height_to_go", height_to_go);
GUARDED_PROPERTY("time_to_go", time_to_go);
GUARDED_PROPERTY("volume_interp", volume_interp);
GUARDED_PROPERTY("max_volume", max_volume);
PROPERTIES_END

namespace
{
constexpr const char* CHECKPOINT_CATEGORY = "water_state_data";
constexpr const char* WATER_NAME = "water";
constexpr const char* FOG_CHILD = "Fog_1_Particles";
constexpr const char* SURFACE_CHILD = "water_renderable";
constexpr float AMBIENT_FADE_TIME = 1.0f;
} // namespace

// A document that fails IsDocument leaves every property as it was. "volume_interp" loads only
// from an object; a null one is skipped silently and any other kind is logged.
void CinematicWaterMoveCmp::Load(const Json::Value& value)
{
    const char* place = "CinematicWaterMoveCmp::Load";
    if (!JsonMembers::IsDocument(value, place))
        return;
    JsonMembers::Read(value, "height_to_go", height_to_go, place);
    JsonMembers::Read(value, "time_to_go", time_to_go, place);
    JsonMembers::Read(value, "max_volume", max_volume, place);
    const Json::Value& volume = value["volume_interp"];
    if (volume.isObject())
        InterpolatedValues::LoadMulti(volume_interp, volume);
    else if (!volume.isNull())
        detail::LogWarning(place, "\"volume_interp\" must be an object; it is ignored.");
}

// Writes the four members that Load reads, with volume_interp going through SaveMulti as the
// counterpart of LoadMulti.
Json::Value CinematicWaterMoveCmp::Save()
{
    Json::Value value(Json::objectValue);
    value["volume_interp"] = InterpolatedValues::SaveMulti(volume_interp);
    value["time_to_go"] = time_to_go;
    value["height_to_go"] = height_to_go;
    value["max_volume"] = max_volume;
    return value;
}

// The activation signal is registered as a local handler, so it must be sent to the owner; the
// checkpoint events are taken globally. Without an owner nothing is registered and the component
// never reacts.
void CinematicWaterMoveCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
    {
        Messaging::EventHandler& handler = owner->getEventHandler();
        handler.register_handler(this, &CinematicWaterMoveCmp::OnReactiveButtonStateChange);
        handler.register_global_handler(this, &CinematicWaterMoveCmp::OnCheckpointTaken);
        handler.register_global_handler(this, &CinematicWaterMoveCmp::OnCheckpointLoad);
    }
}

// The search looks for a top-level object named "water" across every space first, and only if none
// has one does it look for a child of each space's root. With spaces A and B, where only B holds
// "water" at top level and A has one under its root, B's is taken.
void CinematicWaterMoveCmp::LogicInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> ownSpace = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Scene> scene = ownSpace ? ownSpace->getScene() : nullptr;
    std::shared_ptr<Entity> water;
    if (scene)
        for (const auto& space : scene->getSpaces())
            if ((water = space->getObject(WATER_NAME)))
                break;
    // A pool whose sea sound lives on a node above it keeps its water as that node's child.
    if (scene && !water)
        for (const auto& space : scene->getSpaces())
            if ((water = space->getRoot()->getChild(WATER_NAME)))
                break;
    water_entity = water;
    // Both targets are bound before the missing-water return, so the interpolators have their
    // targets even when no water is found.
    height_interp.target = &current_height;
    volume_interp.target = &current_volume;
    if (!water)
    {
        detail::LogWarning("CinematicWaterMoveCmp::LogicInit", "The scene has no entity \"", WATER_NAME,
                           "\"; nothing moves.");
        return;
    }
    if (std::shared_ptr<Entity> fog = water->getChild(FOG_CHILD))
        // Its world position: the fog stays where it is while its water moves.
        fog_position = fog->getWorldTransform().getTranlation();
    else
        detail::LogWarning("CinematicWaterMoveCmp::LogicInit", "The water has no child \"", FOG_CHILD,
                           "\"; no fog is held in place.");
    if (!GetWaterRenderable())
        detail::LogWarning("CinematicWaterMoveCmp::LogicInit", "The water has no child \"", SURFACE_CHILD,
                           "\" with a RenderableCmp; its surface is not hidden.");
    // The move starts from the water's local y at this moment: with y 2, height_to_go -5 and
    // time_to_go 8, the water sinks 7 units over 8 seconds. Clearing active after Start keeps the
    // move waiting for the signal.
    height_interp.setKeyFrame(time_to_go, water->getTransform().getTranlation().y, height_to_go, 0.0f);
    height_interp.interp_function = InterpFn::Cosine;
    height_interp.Start();
    height_interp.active = false;
    height_interp.finished = false;
    // The sound rises and falls over the same time as the move: with time_to_go 8 and max_volume
    // 1, it goes from 0 to 1 in the first 4 seconds and back to 0 in the last 4.
    volume_interp.frames.push_back(
        MultiInterpolator<float>::KeyFrame(time_to_go * 0.5f, 0.0f, max_volume, 0.0f));
    volume_interp.frames.push_back(
        MultiInterpolator<float>::KeyFrame(time_to_go * 0.5f, max_volume, 0.0f, 0.0f));
}

// Returns null when the water is gone, when it has no "water_renderable" child, or when that child
// has no RenderableCmp.
std::shared_ptr<RenderableCmp> CinematicWaterMoveCmp::GetWaterRenderable() const
{
    std::shared_ptr<Entity> water = water_entity.lock();
    std::shared_ptr<Entity> surface = water ? water->getChild(SURFACE_CHILD) : nullptr;
    return surface ? surface->getComponent<RenderableCmp>() : nullptr;
}

void CinematicWaterMoveCmp::OnReactiveButtonStateChange(const ReactiveButtonStateChangeEvent&)
{
    // The move is made once: a later signal would run it again from the authored height.
    if (mArrived)
        return;
    height_interp.active = true;
    height_interp.finished = false;
    volume_interp.active = true;
    volume_interp.finished = false;
}

// The height is handled before the sound, so the sound's end check sees this update's finished
// flag and the voice stops in the same update that the water arrives.
void CinematicWaterMoveCmp::Update(float dt)
{
    std::shared_ptr<Entity> water = water_entity.lock();
    if (height_interp.active)
    {
        height_interp.Update(dt);
        if (water)
        {
            // The last step lands on the target height too.
            water->getTransform().getTranlation().y = current_height;
            // Arrival needs the water to still be alive; if the water was destroyed during the
            // move, mArrived stays false.
            if (height_interp.finished)
            {
                mArrived = true;
                if (std::shared_ptr<RenderableCmp> surface = GetWaterRenderable())
                    surface->setVisible(false);
            }
        }
        // After the water's move, so that the fog is placed against where the water is now.
        if (std::shared_ptr<Entity> fog = water ? water->getChild(FOG_CHILD) : nullptr)
            fog->setWorldPosInLocal(fog_position);
    }
    if (!volume_interp.active)
        return;
    // The voice is started again whenever there is none or it has stopped playing, so "water_down"
    // repeats for as long as the volume interpolator runs. Without a SoundEmitterCmp there is no
    // voice.
    std::shared_ptr<Voice> voice = water_voice.lock();
    if (!voice || !voice->isPlaying())
        if (std::shared_ptr<SoundEmitterCmp> emitter = getComponent<SoundEmitterCmp>())
            water_voice = voice = emitter->Play("water_down", false);
    volume_interp.Update(dt);
    // The stop and the ambient fade below happen only when a voice exists.
    if (!voice)
        return;
    if (height_interp.finished)
    {
        volume_interp.active = false;
        volume_interp.finished = false;
        voice->Stop();
        // If no ancestor of the water carries the tag, only the voice stops.
        if (std::shared_ptr<Entity> node = water ? water->getParentByTag("NodeWithSoundEmitter") : nullptr)
            node->HandleEvent(FadeOutEvent(AMBIENT_FADE_TIME));
    }
    else
        voice->setVolume(current_volume);
}

// An entry is written only while the surface exists and is hidden, which happens on arrival or
// after a restored arrival; before that, this owner writes nothing under the category.
void CinematicWaterMoveCmp::OnCheckpointTaken(CheckpointTakenEvent& event)
{
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> water = water_entity.lock();
    std::shared_ptr<RenderableCmp> surface = GetWaterRenderable();
    if (!owner || !water || !surface || surface->isVisible())
        return;
    Json::Value entry(Json::objectValue);
    entry["water_visible"] = false;
    entry["water_height"] = water->getTransform().getTranlation().y;
    event.setEntityData(CHECKPOINT_CATEGORY, *owner, std::move(entry));
}

void CinematicWaterMoveCmp::OnCheckpointLoad(const CheckpointLoadEvent& event)
{
    const char* place = "CinematicWaterMoveCmp::OnCheckpointLoad";
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Entity> water = water_entity.lock();
    if (!owner || !water)
        return;
    const CheckpointLoadPlace loading(*owner);
    const Json::Value& entry = CheckpointRecords::getEntityData(event.data, CHECKPOINT_CATEGORY, *owner);
    if (!JsonMembers::IsDocument(entry, place))
        return;
    bool visible = true;
    float height = 0.0f;
    // Both members or nothing: half an entry would leave the water hidden at the wrong height.
    const Json::Value& visibleValue = entry["water_visible"];
    const Json::Value& heightValue = entry["water_height"];
    // A height such as 1e39 is numeric and finite as a double but overflows a float, so it is
    // rejected together with the rest of the entry.
    if (!visibleValue.isBool() || !heightValue.isNumeric() || !detail::IsFiniteFloat(heightValue.asDouble()))
    {
        detail::LogWarning(
            place,
            "the entry needs \"water_visible\" (a boolean) and \"water_height\" (a number finite "
            "as a float); it is ignored",
            detail::LoadPlace("water_height"), ".");
        return;
    }
    visible = visibleValue.asBool();
    height = heightValue.asFloat();
    // Only a hidden entry counts as arrival. A visible one just moves the water and leaves the
    // move able to run on a signal.
    if (!visible)
    {
        mArrived = true;
        if (std::shared_ptr<RenderableCmp> surface = GetWaterRenderable())
            surface->setVisible(false);
    }
    // The height is a local y, matching what OnCheckpointTaken read from getTransform.
    water->getTransform().getTranlation().y = height;
}
