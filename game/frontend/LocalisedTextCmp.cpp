/*
 * Keeps one text key for the entity and, on each UpdateLanguageEvent, writes that key's
 * translation into the entity's TextCmp. The key comes from the "key" member of the JSON or,
 * failing that, from the text the TextCmp holds at initialisation.
 */
#include "frontend/LocalisedTextCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "gfx/TextCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(LocalisedTextCmp, Component);
GAME_CREATOR(LocalisedTextCmp);

void LocalisedTextCmp::InternalInit()
{
    std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    std::shared_ptr<TextCmp> text = owner->getComponent<TextCmp>();
    if (!text)
        detail::LogWarning("LocalisedTextCmp::InternalInit", "The entity \"", owner->getName(),
                           "\" has no TextCmp to translate.");
    else if (mText.getKey().empty())
        mText.setKey(std::string(text->getText().data(), text->getText().size()));
    // The handler is registered even without a TextCmp. It then still translates the key but has
    // nowhere to write it.
    owner->getEventHandler().register_global_handler(this, &LocalisedTextCmp::OnUpdateLanguageEvent);
}

void LocalisedTextCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    Component::Load(value["Component"]);
    const Json::Value& key = value["key"];
    if (key.isString())
        mText.setKey(key.asString());
    else if (!key.isNull())
        detail::LogWarning("LocalisedTextCmp::Load", "\"key\" must be a string; the text's own is used.");
}

void LocalisedTextCmp::OnUpdateLanguageEvent(const UpdateLanguageEvent& event)
{
    const std::string& shown = mText.Apply(event);
    // The TextCmp is looked up on each event, so a TextCmp added after initialisation still
    // receives the translation.
    if (std::shared_ptr<TextCmp> text = getComponent<TextCmp>())
        text->getText() = shown.c_str();
}
