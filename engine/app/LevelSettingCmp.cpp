/*
 * Registers the level-settings component and its two nested settings structs, declares their
 * properties and loads them from JSON. Loading runs from the component's Load into Physics::Load
 * and Graphics::Load, which read each key with ReadFloat or ReadBool. The float reads use the same
 * check functions as the property table, so a refused value keeps its previous one. InternalInit
 * then pushes gravity and drag into the physics system and passes the graphics switches to the
 * optional hook.
 */
#include "app/LevelSettingCmp.h"

#include <cmath>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "physics/PhysicsSystem.h"

RTTI_DEFINE_TYPE(LevelSettingCmp, "class LevelSettingCmp", Component);
RTTI_DEFINE_TYPE(LevelSettingCmp::Physics, "struct LevelSettingCmp::Physics", ISerializable);
RTTI_DEFINE_TYPE(LevelSettingCmp::Graphics, "struct LevelSettingCmp::Graphics", ISerializable);

const char* const LevelSettingCmp::scComponentTypeName = "LevelSettingCmp";
// Starts empty, so InternalInit skips the graphics hand-over until a hook is installed.
LevelSettingCmp::GraphicsSettingsHook LevelSettingCmp::spGraphicsSettingsHook = nullptr;

CREATOR_REGISTER(LevelSettingCmp);

namespace
{
// The drag is the share of the velocity kept after one second: 0 to 1.
const char* CheckDrag(const float& drag)
{
    // The finiteness test comes first because NaN compares false both ways and would otherwise
    // pass the range test; for example 0.98 is accepted and 1.2 is refused.
    if (!std::isfinite(drag))
        return "is not a finite number";
    return drag < 0.0f || drag > 1.0f ? "is outside 0 to 1" : nullptr;
}

const char* CheckGravity(const float& gravity)
{
    if (!std::isfinite(gravity))
        return "is not a finite number";
    // The range is inclusive on both signs: -9.8 and 1000 pass, while 1500 or -1001 is refused.
    return std::fabs(gravity) > LevelSettingCmp::MAX_GRAVITY ? "is beyond -1000 to 1000" : nullptr;
}
} // namespace

PROPERTIES_BEGIN(LevelSettingCmp)
PROPERTY("Physics", mPhysics);
PROPERTY("Graphics", mGraphics);
PROPERTIES_END

PROPERTIES_BEGIN(LevelSettingCmp::Physics)
PROPERTY_CHECKED("drag", drag, &CheckDrag);
PROPERTY_CHECKED("gravity", gravity, &CheckGravity);
PROPERTIES_END

PROPERTIES_BEGIN(LevelSettingCmp::Graphics)
PROPERTY("lighting", lighting);
PROPERTY("shadows", shadows);
PROPERTY("ssao", ssao);
PROPERTY("normal_mapping", normal_mapping);
PROPERTY("bloom_effect", bloom_effect);
PROPERTIES_END

namespace
{

// Each member read only when present and not null; a value of the wrong kind, or one `check` refuses,
// is logged and skipped.
void ReadFloat(const Json::Value& value, const char* key, float& target, const char* place,
               const char* (*check)(const float&))
{
    // A missing key and an explicit null both read as null here, so the target keeps its default
    // or its earlier value.
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    if (!member.isNumeric())
    {
        detail::LogWarning(place, "\"", key, "\" is not a number; kept ", target, ".");
        return;
    }
    if (const char* why = check(member.asFloat()))
    {
        detail::LogRefusedValue(place, key, why);
        return;
    }
    target = member.asFloat();
}

void ReadBool(const Json::Value& value, const char* key, bool& target, const char* place)
{
    const Json::Value& member = value[key];
    if (member.isNull())
        return;
    // Numbers are accepted as bools: 0 gives false and any other number, such as 2, gives true;
    // strings and objects are refused.
    if (!member.isBool() && !member.isNumeric())
    {
        detail::LogWarning(place, "\"", key, "\" is not a bool; kept ", target, ".");
        return;
    }
    target = member.asBool();
}

// False (logged) for a value that is not an object; members cannot be read from it.
bool CheckObject(const Json::Value& value, const char* what, const char* place)
{
    if (value.isObject())
        return true;
    detail::LogWarning(place, "\"", what, "\" is not an object; it is ignored.");
    return false;
}

} // namespace

void LevelSettingCmp::Physics::Load(const Json::Value& value)
{
    const char* place = "LevelSettingCmp::Physics::Load";
    // Indexing a non-object JSON value by key throws in jsoncpp, so a non-object section is logged
    // and skipped as a whole.
    if (!CheckObject(value, "Physics", place))
        return;
    ReadFloat(value, "drag", drag, place, &CheckDrag);
    ReadFloat(value, "gravity", gravity, place, &CheckGravity);
}

void LevelSettingCmp::Graphics::Load(const Json::Value& value)
{
    const char* place = "LevelSettingCmp::Graphics::Load";
    if (!CheckObject(value, "Graphics", place))
        return;
    ReadBool(value, "lighting", lighting, place);
    ReadBool(value, "shadows", shadows, place);
    ReadBool(value, "ssao", ssao, place);
    ReadBool(value, "normal_mapping", normal_mapping, place);
    ReadBool(value, "bloom_effect", bloom_effect, place);
}

void LevelSettingCmp::Load(const Json::Value& value)
{
    // A non-object document is skipped silently, unlike a non-object section, which is logged.
    if (!value.isObject())
        return;
    // A missing section keeps all its defaults, while a present non-object section reaches its
    // Load and is logged there.
    if (!value["Physics"].isNull())
        mPhysics.Load(value["Physics"]);
    if (!value["Graphics"].isNull())
        mGraphics.Load(value["Graphics"]);
}

void LevelSettingCmp::InternalInit()
{
    // Without a physics system the values stay loaded but are not applied, and each initialisation
    // logs this again.
    if (PhysicsSystem::hasInstance())
    {
        PhysicsSystem& physics = PhysicsSystem::getInstance();
        physics.setGravityForce(mPhysics.gravity);
        physics.setDrag(mPhysics.drag);
    }
    else
    {
        detail::LogWarning("LevelSettingCmp::InternalInit",
                           "No physics system: the level's gravity and drag are not applied.");
    }

    // HOOK (graphics hand-over): see setGraphicsSettingsHook.
    if (spGraphicsSettingsHook)
        spGraphicsSettingsHook(mGraphics);
}
