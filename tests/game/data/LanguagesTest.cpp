// The game's languages document: complete "English" and "Spanish" tables of strings with the same keys,
// "Play" telling the two apart, and a text for every menu title and button text the data folder names.

#include <filesystem>
#include <functional>
#include <set>
#include <tuple>
#include <string>

#include <gtest/gtest.h>
#include <json/value.h>

#include "core/Parser.h"
#include "frontend/LanguageEvents.h"

namespace
{
std::string DataFolder()
{
    return std::string(LARKSPUR_SOURCE_DIR) + "/data";
}

// Whether the archetype a space object names gives its button a "button_text" (a space's overrides cannot:
// "button_text" is no property, so an override only renames the button).
bool ArchetypeNamesButtonText(const Json::Value& object)
{
    if (!object.isObject() || !object["archetype"].isString())
        return false;
    const std::string path = DataFolder() + "/archetypes/" + object["archetype"].asString();
    if (!std::filesystem::exists(path))
        return false;
    return Parser::ParseFile(path)["entity"]["cmps"]["MenuButtonCmp"]["button_text"].isString();
}

// The text keys a document shows through the language tables: menu titles (the menu id when there is no
// "menu_name_text"), option texts and button texts (the button id when neither the object nor its archetype
// has a "button_text").
void CollectTextKeys(const Json::Value& value, std::set<std::string>& keys, bool archetypeText = false)
{
    if (value.isObject())
    {
        const auto take = [&](const char* text, const char* fallback, bool fallbackShown)
        {
            if (value[text].isString() && !value[text].asString().empty())
                keys.insert(value[text].asString());
            else if (fallbackShown && value[fallback].isString())
                keys.insert(value[fallback].asString());
        };
        take("menu_name_text", "menu_id", true);
        take("button_text", "button_id", !archetypeText);
        take("option_text", "option_text", false);
        archetypeText = archetypeText || ArchetypeNamesButtonText(value);
        // The texts of text components, in an archetype or as a space's property override.
        for (const char* text : {"TextCmp", "class TextCmp"})
            if (value[text].isObject() && value[text]["text"].isString() && !value[text]["text"].asString().empty())
                keys.insert(value[text]["text"].asString());
    }
    if (value.isObject() || value.isArray())
        for (const Json::Value& child : value)
            CollectTextKeys(child, keys, archetypeText);
}
} // namespace

TEST(LanguagesTest, EnglishAndSpanishTablesAreCompleteStrings)
{
    const Json::Value languages = Parser::ParseFile(DataFolder() + "/languages.json");
    ASSERT_TRUE(languages.isObject());
    const Json::Value& english = languages["English"];
    const Json::Value& spanish = languages["Spanish"];
    ASSERT_TRUE(english.isObject());
    ASSERT_TRUE(spanish.isObject());

    for (const auto& [table, other, name] :
         {std::make_tuple(&english, &spanish, "English"), std::make_tuple(&spanish, &english, "Spanish")})
        for (const std::string& key : table->getMemberNames())
        {
            EXPECT_TRUE((*table)[key].isString() && !(*table)[key].asString().empty()) << name << ": " << key;
            EXPECT_TRUE(other->isMember(key)) << key << " is in " << name << " only";
        }

    EXPECT_TRUE(UpdateLanguageEvent(english, english).isEnglish());
    EXPECT_FALSE(UpdateLanguageEvent(spanish, english).isEnglish());

    std::set<std::string> keys = {"Play",        "Press Space", "Press Start", "(Level 1)",
                                  "(Level 2)",   "(Level 3)",   "(Level 4)",   "(Level 5)",
                                  "(Completed)", "(Empty)",     "English",     "Spanish"};
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataFolder()))
    {
        const std::string extension = entry.path().extension().string();
        if (entry.is_regular_file() && (extension == ".spaces" || extension == ".arche"))
            CollectTextKeys(Parser::ParseFile(entry.path().string()), keys);
    }
    for (const std::string& key : keys)
    {
        EXPECT_TRUE(english.isMember(key)) << "English lacks " << key;
        EXPECT_TRUE(spanish.isMember(key)) << "Spanish lacks " << key;
    }
}
