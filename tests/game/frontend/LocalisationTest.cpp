// Language tables: the translation rules of UpdateLanguageEvent, and the data manager sending the tables
// of tests/data/frontend/languages.json at scene start (before the checkpoint load) and at once on a
// language change.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <json/value.h>

#include "core/Listener.h"
#include "core/Messaging.h"
#include "framework/CheckpointRecords.h"
#include "frontend/DataManagerCmp.h"
#include "frontend/LanguageEvents.h"
#include "gfx/Graphics.h"
#include "support/ConsoleCapture.h"
#include "support/EngineHarness.h"

namespace
{
// Builds a JSON object from key-value pairs. A repeated key keeps its last value.
Json::Value Table(std::initializer_list<std::pair<const char*, Json::Value>> entries)
{
    Json::Value table(Json::objectValue);
    for (const auto& entry : entries)
        table[entry.first] = entry.second;
    return table;
}

// Stands in for the text-showing components: keeps a few texts translated from every
// UpdateLanguageEvent, and notes what reached it in which order.
class TextProbe : public Messaging::Listener
{
public:
    TextProbe()
    {
        // Each key exercises one rule: found in the table, found only in English, not a string in
        // the Spanish table, or found in no table.
        for (const char* key : {"Play", "Back", "Only English", "Broken Spanish", "Nowhere"})
            texts.emplace_back(key);
        get_event_handler().register_global_handler(this, &TextProbe::OnUpdateLanguage);
        // Both handlers append to order, which shows whether the language tables or the checkpoint
        // arrived first at a scene start.
        get_event_handler().register_global_handler(this, &TextProbe::OnCheckpointLoad);
    }

    void OnUpdateLanguage(const UpdateLanguageEvent& event)
    {
        for (TranslatedText& text : texts)
            text.Apply(event);
        // The flag reflects only the most recent event.
        english = event.isEnglish();
        order.push_back("language");
    }
    void OnCheckpointLoad(const CheckpointLoadEvent&) { order.push_back("checkpoint"); }

    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const TranslatedText& text : texts)
            shown.push_back(text.getText());
        return shown;
    }

    std::vector<TranslatedText> texts;
    std::vector<std::string> order;
    bool english = false;
};
} // namespace

TEST(LocalisationTest, TranslateFollowsTheCurrentThenTheEnglishTable)
{
    const Json::Value english = Table({{"Play", "Play"}, {"Back", "Back"}, {"Only English", "English text"}});
    const Json::Value spanish =
        Table({{"Play", "Jugar"}, {"Back", "Volver"}, {"Number", 7}, {"Null", Json::Value()}});
    struct Case
    {
        const char* what;
        Json::Value current;
        Json::Value english;
        const char* key;
        const char* shown;
        const char* option;
    };
    // Translate looks in the current table, then in the English table, then falls back to the key.
    // TranslateOption skips the English table: "Only English" shows "English text" but its option
    // shows the key, unless the current table is the English one. An entry that is not a string,
    // or a table that is not an object, counts as missing. For "Number", the Spanish 7 is skipped
    // and the English "seven" is shown.
    const Case cases[] = {
        {"in the current table", spanish, english, "Back", "Volver", "Volver"},
        {"only in English", spanish, english, "Only English", "English text", "Only English"},
        {"in neither", spanish, english, "Nowhere", "Nowhere", "Nowhere"},
        {"case-sensitive", spanish, english, "back", "back", "back"},
        {"not a string: missing", spanish, Table({{"Number", "seven"}}), "Number", "seven", "Number"},
        {"null entry: missing", spanish, Table({{"Null", "nothing"}}), "Null", "nothing", "Null"},
        {"no current table: the key", Json::Value(), english, "Only English", "Only English", "Only English"},
        {"no English table", spanish, Json::Value(), "Only English", "Only English", "Only English"},
        {"current table not an object", Json::Value("x"), english, "Back", "Back", "Back"},
        {"English table not an object", spanish, Json::Value(3), "Only English", "Only English",
         "Only English"},
        {"current is English", english, english, "Only English", "English text", "English text"},
    };
    for (const Case& c : cases)
    {
        const UpdateLanguageEvent event(c.current, c.english);
        EXPECT_EQ(event.Translate(c.key), c.shown) << c.what;
        EXPECT_EQ(event.TranslateOption(c.key), c.option) << c.what;
    }

    // The cases below show English means "Play" translates to exactly "Play". A null table shows
    // the key "Play", and a table lacking "Play" falls back to the English "Play", so both count.
    // "Play " with a trailing space does not.
    EXPECT_TRUE(UpdateLanguageEvent(english, english).isEnglish());
    EXPECT_FALSE(UpdateLanguageEvent(spanish, english).isEnglish());
    EXPECT_TRUE(UpdateLanguageEvent(Json::Value(), english).isEnglish()) << "no table: keys, so English";
    EXPECT_TRUE(UpdateLanguageEvent(Table({{"Back", "Zurück"}}), english).isEnglish()) << "\"Play\" missing";
    EXPECT_FALSE(UpdateLanguageEvent(Table({{"Play", "Play "}}), english).isEnglish());
}

TEST(LocalisationTest, TheDataManagerSendsTheTablesAtSceneStartAndOnEveryChange)
{
    EngineHarness::StartModules();
    if (!EngineHarness::HasDisplay())
        GTEST_SKIP() << "needs an X display (xvfb-run)";
    EngineHarness engine(std::string(LARKSPUR_TEST_DATA_DIR) + "/frontend");
    // The configured language wins over the data's "init_lang".
    Gfx::Graphics::getInstance().getGfxConfig().language = "Spanish";
    TextProbe probe;
    ConsoleCapture console;
    ASSERT_EQ(engine.RunFrames(1), 1u);
    Gfx::Graphics::getInstance().getGfxConfig().language = "English";
    auto manager = engine.FindByName("data_manager")->getComponent<DataManagerCmp>();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->getCurrentLanguage(), "Spanish");

    using Texts = std::vector<std::string>;
    // "Broken Spanish" is not a string in the Spanish table, so the English entry is shown
    // instead, with one warning.
    EXPECT_EQ(probe.Shown(), (Texts{"Jugar", "Volver", "Only in English", "Broken in Spanish", "Nowhere"}));
    EXPECT_FALSE(probe.english);
    EXPECT_EQ(CountOf(console.Take(), "WARNING DataManagerCmp::SendLanguage: The entry \"Broken Spanish\" of "
                                      "the language \"Spanish\" is not a string; it counts as missing."),
              1);

    // A change re-translates at once, within the call.
    Messaging::trigger_event(ChangeLanguageEvent("English"));
    EXPECT_EQ(probe.Shown(), (Texts{"Play", "Back", "Only in English", "Broken in Spanish", "Nowhere"}));
    EXPECT_TRUE(probe.english);

    // The current name sends nothing.
    probe.order.clear();
    Messaging::trigger_event(ChangeLanguageEvent("English"));
    EXPECT_TRUE(probe.order.empty());

    // A language without a table shows keys, even those English has; a table lacking "Play" is English.
    Messaging::trigger_event(ChangeLanguageEvent("Klingon"));
    EXPECT_EQ(probe.Shown(), (Texts{"Play", "Back", "Only English", "Broken Spanish", "Nowhere"}));
    EXPECT_TRUE(probe.english);
    // This table has "Back" but lacks "Play". "Play" comes from English, so the language counts as
    // English.
    manager->SetLanguage("Hollow");
    EXPECT_EQ(probe.Shown(), (Texts{"Play", "Zurück", "Only in English", "Broken in Spanish", "Nowhere"}));
    EXPECT_TRUE(probe.english);

    // At every scene start: the tables first, then the newest checkpoint.
    manager->SetLanguage("Spanish");
    Json::Value document(Json::objectValue);
    document["taken_checkpoint"]["1"] = true;
    Messaging::trigger_event(SaveCheckpointManagerDataEvent(std::move(document)));
    probe.order.clear();
    engine.DuringNextFrame([&] { engine.app().RestartScene(); });
    engine.RunFrames(2);
    // The restart sends the tables before loading the newest checkpoint. The pushed document makes
    // sure a checkpoint load happens at all.
    EXPECT_EQ(probe.order, (std::vector<std::string>{"language", "checkpoint"}));
    EXPECT_EQ(probe.Shown()[0], "Jugar");
}
