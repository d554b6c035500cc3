/*
 * Builds, serialises and writes one save slot, and maps slot numbers to file names and paths. The
 * constructor normalises the scene name that Save checks.
 */
#include "frontend/SaveData.h"

#include <utility>

#include "core/Console.h"
#include "core/Parser.h"
#include "core/Utils.h"

namespace
{
constexpr const char* scSceneExtension = ".scene";
constexpr const char* scNullScene = "NULL_SCENE.scene";
} // namespace

SaveData::SaveData(std::string scene, CheckpointStack& stack) : mScene(std::move(scene))
{
    // "Level1" becomes "Level1.scene", and an empty name becomes ".scene", which Save refuses.
    // "a.scene.bak" is kept as it is.
    if (mScene.find(scSceneExtension) == std::string::npos)
        mScene += scSceneExtension;
    // The swap moves the documents without copying them and hands the caller this object's empty
    // deque.
    mCheckpoints.swap(stack);
    stack.clear();
}

Json::Value SaveData::ToJson() const
{
    Json::Value result(Json::objectValue);
    result["scene"] = mScene;
    // jsoncpp creates the member as null and append turns it into an array, so with no checkpoints
    // it stays null.
    Json::Value& checkpoints = result["checkpoint_data"];
    for (const Json::Value& document : mCheckpoints)
        checkpoints.append(document);
    return result;
}

bool SaveData::Save(const std::string& path) const
{
    if (mScene == scNullScene || mScene == scSceneExtension)
    {
        detail::LogWarning("SaveData::Save", "No scene to resume (\"", mScene, "\"); the save slot \"", path,
                           "\" is left as it was.");
        return false;
    }
    std::string reason;
    if (Parser::SaveToFile(path, ToJson(), true, &reason))
        return true;
    detail::LogError("SaveData::Save", "The save slot \"", path, "\" could not be written (", reason,
                     "); its previous content is kept.");
    return false;
}

std::string SaveData::SlotFileName(int slot)
{
    if (slot < 1 || slot > scSlotCount)
        return std::string();
    return "Saved_Slot" + std::to_string(slot) + ".kvs";
}

std::string SaveData::SlotPath(int slot)
{
    const std::string name = SlotFileName(slot);
    // For example, slot 2 gives "Saved_Slot2.kvs". An invalid slot returns before the user data
    // folder is asked for.
    if (name.empty())
        return name;
    return Utils::getUserDataFolder() + name;
}
