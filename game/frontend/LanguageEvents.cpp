#include "frontend/LanguageEvents.h"

#include "core/RTTI.h"

RTTI_DEFINE_TYPE(UpdateLanguageEvent, "class UpdateLanguageEvent", Messaging::Event);
RTTI_DEFINE_TYPE(ChangeLanguageEvent, "class ChangeLanguageEvent", Messaging::Event);

namespace
{
// The string entry of `key` in a table, or null when the table is no object or the entry is missing or
// not a string.
const Json::Value* FindText(const Json::Value& table, const std::string& key)
{
    if (!table.isObject())
        return nullptr;
    const Json::Value* entry = table.find(key.data(), key.data() + key.size());
    return entry && entry->isString() ? entry : nullptr;
}
} // namespace

std::string UpdateLanguageEvent::Translate(const std::string& key) const
{
    if (!current_table.isObject())
        return key;
    if (const Json::Value* text = FindText(current_table, key))
        return text->asString();
    if (const Json::Value* text = FindText(english_table, key))
        return text->asString();
    return key;
}

std::string UpdateLanguageEvent::TranslateOption(const std::string& key) const
{
    if (const Json::Value* text = FindText(current_table, key))
        return text->asString();
    return key;
}

bool UpdateLanguageEvent::isEnglish() const
{
    return Translate("Play") == "Play";
}
