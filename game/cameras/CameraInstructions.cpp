/*
 * Reflection, serialisation and checking for camera script instructions. Each record registers its
 * properties and saves its fields as a flat JSON object. The VariantType holding one record reads
 * and writes {"index", "value"}: both Load and LoadProperties first pick the alternative through
 * EmplaceFrom, then fill it. LoadProperties expects the fields nested under the record's RTTI
 * name, while Load takes them flat. CheckInstructions then repairs a loaded list in place,
 * replacing easing indices past the table and emptying Loops whose goto leaves the list.
 */
#include "cameras/CameraInstructions.h"

#include "core/Console.h"
#include "core/InterpolatorFn.h"
#include "core/LoadContext.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"

GAME_STRUCT_TYPE(CameraInstructionBase, ISerializable);
GAME_STRUCT_TYPE(InstructionIdentify, CameraInstructionBase);
GAME_STRUCT_TYPE(InstructionPositionRotation, CameraInstructionBase);
GAME_STRUCT_TYPE(InstructionWait, CameraInstructionBase);
GAME_STRUCT_TYPE(ChangeToPlayerCamera, CameraInstructionBase);
GAME_STRUCT_TYPE(ChangeToStaticCamera, CameraInstructionBase);
GAME_STRUCT_TYPE(StartCutScene, CameraInstructionBase);
GAME_STRUCT_TYPE(EndCutScene, CameraInstructionBase);
GAME_STRUCT_TYPE(Loop, CameraInstructionBase);

// The registered name spells out the instantiation's template arguments in their order.
RTTI_DEFINE_TEMPLATE_TYPE(CameraInstruction,
                          "class VariantType<struct InstructionIdentify,struct InstructionPositionRotation,"
                          "struct InstructionWait,struct ChangeToPlayerCamera,struct ChangeToStaticCamera,"
                          "struct StartCutScene,struct EndCutScene,struct Loop>",
                          ISerializable);
RTTI_DEFINE_TEMPLATE_TYPE(
    CameraScriptEvent,
    "class CameraLogicEvent<class VariantType<struct InstructionIdentify,"
    "struct InstructionPositionRotation,struct InstructionWait,struct ChangeToPlayerCamera,"
    "struct ChangeToStaticCamera,struct StartCutScene,struct EndCutScene,struct Loop> >",
    Messaging::Event);

PROPERTIES_BEGIN(InstructionIdentify)
GUARDED_PROPERTY("name", name);
GUARDED_PROPERTY("names_to_ignore", names_to_ignore);
GUARDED_PROPERTY("only_if_previous_name_is", only_if_previous_name_is);
PROPERTIES_END

PROPERTIES_BEGIN(InstructionPositionRotation)
GUARDED_PROPERTY("change_position", change_position);
GUARDED_PROPERTY("position1", position1);
GUARDED_PROPERTY("has_two_positions", has_two_positions);
GUARDED_PROPERTY("position2", position2);
GUARDED_PROPERTY("panning_offset", panning_offset);
GUARDED_PROPERTY("position_interpolation_fn", position_interpolation_fn);
GUARDED_PROPERTY("interpolate_offset", interpolate_offset);
GUARDED_PROPERTY("set_focus_on_other_thing", set_focus_on_other_thing);
// The keys contain punctuation as written. Each Save below uses the same strings, so a saved
// record loads back through these properties.
GUARDED_PROPERTY("true:point_false:vector", focus_is_point);
GUARDED_PROPERTY("focus_point/vector", focus_point);
GUARDED_PROPERTY("focus_interpolation_fn", focus_interpolation_fn);
GUARDED_PROPERTY("time", time);
PROPERTIES_END

PROPERTIES_BEGIN(InstructionWait)
GUARDED_PROPERTY("time", time);
PROPERTIES_END

PROPERTIES_BEGIN(StartCutScene)
GUARDED_PROPERTY("store_camera", store_camera);
PROPERTIES_END

PROPERTIES_BEGIN(EndCutScene)
GUARDED_PROPERTY("restore_camera", restore_camera);
PROPERTIES_END

PROPERTIES_BEGIN(Loop)
GUARDED_PROPERTY("infinite?", infinite);
GUARDED_PROPERTY("number_of_times", number_of_times);
GUARDED_PROPERTY("goto", go_to);
PROPERTIES_END

namespace
{
// Writes a vec3 into a fresh value with TypeSerializer; used for the three vector fields.
Json::Value Vector(const glm::vec3& v)
{
    Json::Value out;
    TypeSerializer::Save(out, v);
    return out;
}

// Always returns an array, so an empty list saves as [] rather than null.
Json::Value Strings(const std::vector<std::string>& list)
{
    Json::Value out(Json::arrayValue);
    for (const std::string& s : list)
        out.append(s);
    return out;
}
} // namespace

// ---------------------------------------------------------------------------------------------------
// The records' flat form

void CameraInstructionBase::Load(const Json::Value& value)
{
    // A null value keeps the defaults without a warning; any other non-object value logs and also
    // keeps them.
    if (value.isObject())
        ISerializable::LoadProperties(value, false);
    else if (!value.isNull())
        detail::LogWarning("CameraInstructionBase::Load", "the fields of ", getRTTI().name(),
                           " must be an object; the defaults are kept", detail::LoadPlace(), ".");
}

Json::Value InstructionIdentify::Save()
{
    Json::Value out(Json::objectValue);
    out["name"] = name;
    out["names_to_ignore"] = Strings(names_to_ignore);
    out["only_if_previous_name_is"] = Strings(only_if_previous_name_is);
    return out;
}

Json::Value InstructionPositionRotation::Save()
{
    Json::Value out(Json::objectValue);
    out["change_position"] = change_position;
    out["position1"] = Vector(position1);
    out["has_two_positions"] = has_two_positions;
    out["position2"] = Vector(position2);
    out["panning_offset"] = panning_offset;
    out["position_interpolation_fn"] = position_interpolation_fn;
    out["interpolate_offset"] = interpolate_offset;
    out["set_focus_on_other_thing"] = set_focus_on_other_thing;
    out["true:point_false:vector"] = focus_is_point;
    out["focus_point/vector"] = Vector(focus_point);
    out["focus_interpolation_fn"] = focus_interpolation_fn;
    out["time"] = time;
    return out;
}

Json::Value InstructionWait::Save()
{
    Json::Value out(Json::objectValue);
    out["time"] = time;
    return out;
}

Json::Value StartCutScene::Save()
{
    Json::Value out(Json::objectValue);
    out["store_camera"] = store_camera;
    return out;
}

Json::Value EndCutScene::Save()
{
    Json::Value out(Json::objectValue);
    out["restore_camera"] = restore_camera;
    return out;
}

Json::Value Loop::Save()
{
    Json::Value out(Json::objectValue);
    out["infinite?"] = infinite;
    out["number_of_times"] = number_of_times;
    out["goto"] = go_to;
    return out;
}

// ---------------------------------------------------------------------------------------------------
// VariantType

template <typename... Ts> bool VariantType<Ts...>::EmplaceFrom(const Json::Value& json, const char* place)
{
    // The held value is cleared first, so every early return leaves the element empty.
    value.Reset();
    const Json::Value& index = json["index"];
    unsigned long long i = 0;
    // A missing "index" leaves i at 0.
    if (!index.isNull())
    {
        // Whole numbers only, reals included (2.0), within the 64-bit range the library converts.
        if (!index.isIntegral())
        {
            detail::LogWarning(place, "\"index\" must be an unsigned integer; the element is left empty",
                               detail::LoadPlace("index"), ".");
            return false;
        }
        // A negative whole number is not UInt64; it becomes ~0ull so that it fails the range check
        // below.
        i = index.isUInt64() ? index.asUInt64() : ~0ull; // a negative index names nothing
    }
    if (i == Held::scEmpty)
        return false; // the saved form of an empty element
    if (i >= Held::scCount)
    {
        // The index is printed as signed whenever it fits in int64, so -1 appears as -1 rather
        // than as its unsigned wrap.
        detail::LogWarning(place, "\"index\" ",
                           index.isInt64() ? std::to_string(index.asInt64())
                                           : std::to_string(index.asUInt64()),
                           " names no instruction (0 to ", Held::scCount - 1, "); the element is left empty",
                           detail::LoadPlace("index"), ".");
        return false;
    }
    // i is below scCount here, so the cast keeps its value.
    value.EmplaceIndex(static_cast<unsigned>(i));
    return true;
}

template <typename... Ts> void VariantType<Ts...>::LoadProperties(const Json::Value& json, bool flag)
{
    const char* place = "VariantType::LoadProperties";
    if (!json.isObject())
    {
        value.Reset();
        detail::LogWarning(place, "an instruction must be an object; the element is left empty",
                           detail::LoadPlace(), ".");
        return;
    }
    // EmplaceFrom has already logged a bad index or recognised the empty form.
    if (!EmplaceFrom(json, place))
        return;
    // A missing "value" leaves the newly emplaced record default-constructed.
    const Json::Value& fields = json["value"];
    if (fields.isNull())
        return;
    if (!fields.isObject())
    {
        detail::LogWarning(place, "\"value\" must be an object; the instruction keeps its defaults",
                           detail::LoadPlace("value"), ".");
        return;
    }
    value.Visit(
        [&](auto& held)
        {
            // In this form the fields sit one level deeper, as {"index": i, "value": {<record RTTI
            // name>: {fields}}}; a missing entry keeps the defaults.
            const Json::Value& own = fields[held.getRTTI().name()];
            if (own.isNull())
                return;
            if (!own.isObject())
            {
                detail::LogWarning(place, "\"", held.getRTTI().name(),
                                   "\" must be an object; the instruction keeps its defaults",
                                   detail::LoadPlace(held.getRTTI().name()), ".");
                return;
            }
            // The qualified call skips any override in the record and uses ISerializable's
            // property loader directly; own is already known to be an object.
            held.ISerializable::LoadProperties(own, flag);
        });
}

template <typename... Ts> Json::Value VariantType<Ts...>::SaveProperties()
{
    Json::Value out(Json::objectValue);
    out["index"] = value.index();
    value.Visit(
        [&](auto& held)
        {
            Json::Value fields(Json::objectValue);
            const Json::Value own = held.Save();
            if (!own.isNull())
                fields[held.getRTTI().name()] = own;
            // "value" is set only inside the visitor, and it is an empty object when the record's
            // Save returns null.
            out["value"] = fields;
        });
    return out;
}

template <typename... Ts> void VariantType<Ts...>::Load(const Json::Value& json)
{
    const char* place = "VariantType::Load";
    if (!json.isObject())
    {
        value.Reset();
        if (!json.isNull())
            detail::LogWarning(place, "an instruction must be an object; the element is left empty",
                               detail::LoadPlace(), ".");
        return;
    }
    if (!EmplaceFrom(json, place))
        return;
    const Json::Value& fields = json["value"];
    // Flat form: the "value" member goes straight to the record's Load. If it is missing it is
    // null, which CameraInstructionBase::Load accepts without a warning.
    value.Visit([&](auto& held) { held.Load(fields); });
}

template <typename... Ts> Json::Value VariantType<Ts...>::Save()
{
    Json::Value out(Json::objectValue);
    out["index"] = value.index();
    value.Visit(
        [&](auto& held)
        {
            const Json::Value fields = held.Save();
            // Unlike SaveProperties, "value" is left out when the record saves null, and the
            // fields are not wrapped under the RTTI name.
            if (!fields.isNull())
                out["value"] = fields;
        });
    return out;
}

// The explicit instantiation emits the member templates defined in this file for the single
// instruction variant.
template class VariantType<InstructionIdentify, InstructionPositionRotation, InstructionWait,
                           ChangeToPlayerCamera, ChangeToStaticCamera, StartCutScene, EndCutScene, Loop>;

// Accepts any JSON for any instruction; neither argument is used.
bool Fits(const Json::Value&, const CameraInstruction*)
{
    return true;
}

bool CheckInstruction(InstructionList& list, std::size_t at, const char* place)
{
    // An index past the end is reported as valid and nothing is touched.
    if (at >= list.size())
        return true;
    CameraInstruction::Held& held = list[at].value;
    if (held.is<InstructionPositionRotation>())
    {
        // Taken by reference so that the repair below writes into the list element itself.
        std::uint8_t& easing = held.get<InstructionPositionRotation>().position_interpolation_fn;
        if (easing < INTERP_FN_COUNT)
            return true;
        // The default comes from a freshly constructed record, so it follows the member
        // initialiser.
        const std::uint8_t fallback = InstructionPositionRotation().position_interpolation_fn;
        detail::LogWarning(place, "\"position_interpolation_fn\" ", static_cast<unsigned>(easing),
                           " of the InstructionPositionRotation at ", at, " is past the easing table (0 to ",
                           INTERP_FN_COUNT - 1, "); the default ", static_cast<unsigned>(fallback),
                           " is used", detail::LoadPlace("position_interpolation_fn"), ".");
        easing = fallback;
        return false;
    }
    // Only InstructionPositionRotation and Loop are checked; every other record passes.
    if (!held.is<Loop>())
        return true;
    const std::int32_t target = held.get<Loop>().go_to;
    // Example: in a list of 5, goto 4 passes, while goto 5 or -1 logs and empties the Loop.
    if (target >= 0 && static_cast<std::size_t>(target) < list.size())
        return true;
    detail::LogWarning(place, "\"goto\" ", target, " of the Loop at ", at,
                       " names no instruction of the list (0 to ", list.size() - 1,
                       "); the loop is left empty", detail::LoadPlace("goto"), ".");
    // The element is emptied, not removed, so later indices and other Loops' gotos keep pointing
    // at the same places.
    held.Reset();
    return false;
}

void CheckInstructions(InstructionList& list, const char* place)
{
    // Each element is checked once, in order; the return values are dropped, so this only repairs
    // and logs.
    for (std::size_t at = 0; at < list.size(); ++at)
        CheckInstruction(list, at, place);
}
