/*
 * Holds the run's checkpoint stack, save-slot path and language, and does its work in the handlers
 * that InternalInit registers. LoadCheckpoints fills the stack from a slot and sets mbJustLoaded,
 * so the next scene change keeps it. Scene initialization then sends the language tables and
 * replays the newest document. Scene changes and level completions write the slot through
 * SaveData. mSlotDocuments counts the documents at the bottom that came from the slot file, so
 * load warnings name that file only while one of them is delivered.
 */
#include "frontend/DataManagerCmp.h"

#include <algorithm>
#include <optional>

#include "core/Console.h"
#include "core/ISingleton.h"
#include "core/LoadContext.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "framework/GameEvents.h"
#include "framework/GameRegistration.h"
#include "frontend/LanguageEvents.h"
#include "frontend/SaveData.h"
#include "gfx/Graphics.h"
#include "world/Entity.h"
#include "app/Scene.h"
#include "app/SceneEvents.h"

GAME_CLASS_TYPE(DataManagerCmp, GameLogicCmp);
GAME_CREATOR(DataManagerCmp);

namespace
{
constexpr const char* scEnglish = "English";
}

void DataManagerCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    Messaging::EventHandler& handler = owner->getEventHandler();
    handler.register_global_handler(this, &DataManagerCmp::OnSaveCheckpointManagerDataEvent);
    handler.register_global_handler(this, &DataManagerCmp::OnSceneInitializedEvent);
    handler.register_global_handler(this, &DataManagerCmp::OnSceneChangeEvent);
    handler.register_global_handler(this, &DataManagerCmp::OnRevertLastCheckpointEvent);
    handler.register_global_handler(this, &DataManagerCmp::OnRequestLastSavedCheckpointDataEvent);
    handler.register_global_handler(this, &DataManagerCmp::OnChangeLanguageEvent);
    handler.register_global_handler(this, &DataManagerCmp::OnLevelCompletedEvent);

    mLanguagesResource.Assign(scLanguagesResource);
    // The configured language wins over the data's "init_lang".
    if (ISingleton<Gfx::Graphics>::hasInstance())
    {
        const std::string& configured = Gfx::Graphics::getInstance().getGfxConfig().language;
        // An empty configured language leaves the value taken from "init_lang", or the default
        // "English".
        if (!configured.empty())
            mCurrentLanguage = configured;
    }
}

void DataManagerCmp::Load(const Json::Value& value)
{
    // A document that is not an object is ignored whole, and every default stays.
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    const Json::Value& language = value["init_lang"];
    // A missing "init_lang" is silent; only a present value that is not a string warns.
    if (language.isString())
        mCurrentLanguage = language.asString();
    else if (!language.isNull())
        detail::LogWarning("DataManagerCmp::Load", "\"init_lang\" is not a string; the language stays \"",
                           mCurrentLanguage, "\".");
}

void DataManagerCmp::LoadCheckpoints(const Json::Value& checkpoints)
{
    // Set before the early returns, so even a null or bad slot makes the next scene change keep
    // the now empty stack instead of writing.
    mbJustLoaded = true;
    mCheckpointStack.clear();
    mSlotDocuments = 0;
    // The save path at load time is remembered as the file that OnSceneInitializedEvent names in
    // warnings.
    mSlotFile = mSavePath;
    if (checkpoints.isNull())
        return;
    // The warnings name the slot file.
    std::optional<detail::LoadScope> slot;
    // The scope lasts until the function returns, so each warning below carries the file; an empty
    // path gives warnings without it.
    if (!mSlotFile.empty())
        slot.emplace(detail::LoadScope::DOCUMENT, mSlotFile);
    if (!checkpoints.isArray())
    {
        detail::LogWarning("DataManagerCmp::LoadCheckpoints",
                           "The checkpoint data is neither an array nor null; no checkpoint is loaded",
                           detail::LoadPlace(), ".");
        return;
    }
    for (Json::ArrayIndex i = 0; i < checkpoints.size(); ++i)
    {
        if (checkpoints[i].isObject())
            mCheckpointStack.push_back(checkpoints[i]);
        else
            detail::LogWarning("DataManagerCmp::LoadCheckpoints", "The checkpoint document ", i,
                               " is not an object; it is skipped", detail::LoadPlace(), ".");
    }
    // Counts only the accepted objects: [object, 5, object] loads two documents, logs one warning
    // and sets mSlotDocuments to 2.
    mSlotDocuments = mCheckpointStack.size();
}

void DataManagerCmp::SendLanguage()
{
    // A reloaded resource replaces the one the handle was bound to: bind again, silently.
    if (mLanguagesResource.isNull())
        mLanguagesResource.TryAssign(scLanguagesResource);
    const JsonResource* languages = mLanguagesResource.get();
    if (!languages || languages->getData().isNull())
        return;
    const Json::Value& document = languages->getData();
    if (!document.isObject())
    {
        detail::LogWarning("DataManagerCmp::SendLanguage",
                           "The languages document is not an object; texts keep their keys.");
        return;
    }
    const Json::Value english = TableOf(document, scEnglish);
    // When the current language is English, the English table is built once and passed twice.
    // Otherwise a second TableOf call also reports the problems of the current table, and a
    // missing table arrives as null.
    UpdateLanguageEvent event(mCurrentLanguage == scEnglish ? english : TableOf(document, mCurrentLanguage),
                              english);
    Messaging::trigger_event(event);
}

Json::Value DataManagerCmp::TableOf(const Json::Value& document, const std::string& language) const
{
    // find returns null for a missing key, so an absent language yields a null table without a
    // warning.
    const Json::Value* table = document.find(language.data(), language.data() + language.size());
    if (!table || table->isNull())
        return Json::Value();
    if (!table->isObject())
    {
        detail::LogWarning("DataManagerCmp::SendLanguage", "The table of the language \"", language,
                           "\" is not an object; it counts as absent.");
        return Json::Value();
    }
    // Each entry that is not a string is reported, but the table is returned unchanged, those
    // entries included.
    for (auto it = table->begin(); it != table->end(); ++it)
    {
        if (!it->isString())
            detail::LogWarning("DataManagerCmp::SendLanguage", "The entry \"", it.name(),
                               "\" of the language \"", language,
                               "\" is not a string; it counts as missing.");
    }
    return *table;
}

void DataManagerCmp::SetLanguage(const std::string& language)
{
    // Returning early on the same name avoids sending the same tables again.
    if (language == mCurrentLanguage)
        return;
    mCurrentLanguage = language;
    SendLanguage();
}

void DataManagerCmp::OnSaveCheckpointManagerDataEvent(const SaveCheckpointManagerDataEvent& event)
{
    // Pushed with no limit on the stack's length. It shrinks only through a revert,
    // LoadCheckpoints, a slotless scene change or a level completion.
    mCheckpointStack.push_back(event.data);
}

void DataManagerCmp::OnRequestLastSavedCheckpointDataEvent(RequestLastSavedCheckpointDataEvent& event)
{
    // An empty stack leaves the request's data untouched.
    if (!mCheckpointStack.empty())
        event.data = mCheckpointStack.back();
}

void DataManagerCmp::OnSceneInitializedEvent(const SceneInitializedEvent&)
{
    SendLanguage();
    if (mCheckpointStack.empty())
        return;
    // A document of the slot file: the warnings of what the components refuse name the file.
    std::optional<detail::LoadScope> slot;
    // The newest document came from the file only while the stack is no taller than
    // mSlotDocuments. For example, two loaded and one pushed since gives 3 > 2, so no file is
    // named.
    if (mCheckpointStack.size() <= mSlotDocuments && !mSlotFile.empty())
        slot.emplace(detail::LoadScope::DOCUMENT, mSlotFile);
    CheckpointLoadEvent load(mCheckpointStack.back());
    Messaging::trigger_event(load);
}

void DataManagerCmp::OnRevertLastCheckpointEvent(const RevertLastCheckpointEvent&)
{
    if (!mCheckpointStack.empty())
        mCheckpointStack.pop_back();
    // Keeps mSlotDocuments no larger than the stack. From 2 loaded documents, two reverts leave it
    // at 0.
    mSlotDocuments = std::min(mSlotDocuments, mCheckpointStack.size());
}

void DataManagerCmp::OnSceneChangeEvent(const SceneChangeEvent& event)
{
    // The first scene change after LoadCheckpoints is the switch into the slot's scene. The loaded
    // stack must survive it, so only the mark is cleared.
    if (mbJustLoaded)
    {
        mbJustLoaded = false;
        return;
    }
    // Any later scene change stops warnings from naming the slot file, even when the stack is
    // kept.
    mSlotDocuments = 0;
    if (mSavePath.empty())
    {
        mCheckpointStack.clear();
        return;
    }
    if (mCheckpointStack.empty())
        return; // the slot keeps what it holds
    // The slot gets the name of the scene being left and the stack as it is; the stack itself is
    // not emptied here.
    const SaveData data(event.getCurrSceneName(), mCheckpointStack);
    data.Save(mSavePath);
}

void DataManagerCmp::OnChangeLanguageEvent(const ChangeLanguageEvent& event)
{
    SetLanguage(event.language);
}

void DataManagerCmp::OnLevelCompletedEvent(const LevelCompletedEvent& event)
{
    // Cleared before saving, so the slot gets the scene name with an empty checkpoint list. A
    // scene change, by contrast, skips writing an empty stack.
    mCheckpointStack.clear();
    mSlotDocuments = 0;
    if (mSavePath.empty())
        return;
    const SaveData data(event.getSceneName(), mCheckpointStack);
    data.Save(mSavePath);
}
