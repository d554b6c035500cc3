#pragma once
// SaveData: the content of one save slot, and where the slots live.
//
// A save slot is the file "Saved_Slot1.kvs", "Saved_Slot2.kvs" or "Saved_Slot3.kvs" in the engine's user
// data folder (Utils::getUserDataFolder, beside the log and the configuration). It holds, in the engine's
// scrambled JSON form (Parser), one object:
//     "scene"            the scene file to resume, always containing ".scene";
//     "checkpoint_data"  the checkpoint documents of the visit, oldest first, or null when there are none.
// A slot without a file is an empty slot. The data manager builds a SaveData when a scene is left or a
// level is completed and writes it; the slot menu reads the files back with Parser::ParseFile. Main
// thread only.

#include <deque>
#include <string>

#include <json/value.h>

class SaveData
{
public:
    using CheckpointStack = std::deque<Json::Value>;

    static constexpr int scSlotCount = 3;

    // Takes the stack over (it is left empty), oldest first. ".scene" is appended to the scene name when
    // it does not contain ".scene" anywhere.
    SaveData(std::string scene, CheckpointStack& stack);

    // {"scene": ..., "checkpoint_data": [oldest, ..., newest] or null}.
    Json::Value ToJson() const;

    // Writes ToJson scrambled over `path` through Parser::SaveToFile (temporary file, sync, rename), so
    // the previous file survives any failure. A failure logs an ERROR with the path and the reason.
    // A slot without a scene to resume ("NULL_SCENE.scene", or no name at all) is never written: one
    // warning. Returns whether the file now holds this data.
    bool Save(const std::string& path) const;

    const std::string& getScene() const { return mScene; }
    const CheckpointStack& getCheckpoints() const { return mCheckpoints; }

    // The file name of slot 1 to 3 ("Saved_Slot<n>.kvs"); empty for any other number.
    static std::string SlotFileName(int slot);
    // The slot's full path in the user data folder (computing it creates the folder); empty for a number
    // outside 1 to 3.
    static std::string SlotPath(int slot);

private:
    std::string mScene;
    CheckpointStack mCheckpoints;
};
