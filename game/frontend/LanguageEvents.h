#pragma once
// The language events of the front end and the helper that keeps one translated text.
//
// The "languages" document (a JSON resource) holds one table per language name: an object mapping text
// keys (as written in the level data: menu titles, button and option texts, slot labels, "Play", ...) to
// the text shown. The data manager (DataManagerCmp) owns the current language name and sends
// UpdateLanguageEvent with the current and the English table at every scene start and at every language
// change; whatever shows text registers a global handler for it and re-translates its keys at once:
//
//     // InternalInit:
//     owner->getEventHandler().register_global_handler(this, &TitleCmp::OnUpdateLanguage);
//     // the handler:
//     void TitleCmp::OnUpdateLanguage(const UpdateLanguageEvent& event) { mTitle.Apply(event);
//     Show(mTitle.getText()); }
//
// Texts show their keys until the first UpdateLanguageEvent of their scene. The options menu changes the
// language with ChangeLanguageEvent. Both are sent with Messaging::trigger_event. Main thread only.

#include <string>

#include <json/value.h>

#include "core/Event.h"

// The tables of the current language and of "English", copied from the languages document.
class UpdateLanguageEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    UpdateLanguageEvent() = default;
    UpdateLanguageEvent(const Json::Value& current, const Json::Value& english)
        : current_table(current), english_table(english)
    {
    }

    // The text of `key`: the current table's entry; when the current table exists but lacks the key, the
    // English table's entry; otherwise the key itself. Without a current table the key is returned even
    // when English has it. Lookup is exact and case-sensitive. An entry that is not a string counts as
    // missing (the data manager warns about those when it sends the tables).
    std::string Translate(const std::string& key) const;

    // Options of multi-option buttons: the current table's entry, else the key (no English step).
    std::string TranslateOption(const std::string& key) const;

    // True when "Play" translates to exactly "Play" (how English, or no table at all, is recognised).
    bool isEnglish() const;

    Json::Value current_table; // null when the language has no table
    Json::Value english_table; // null when there is no "English" table
};

// Asks the data manager to switch to the named language (a member name of the languages document).
class ChangeLanguageEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit ChangeLanguageEvent(const std::string& name) : language(name) {}

    std::string language;
};

// One text key and the text it shows now: the key itself until Apply translates it. A plain value that a
// text-showing component keeps per text.
class TranslatedText
{
public:
    TranslatedText() = default;
    explicit TranslatedText(const std::string& key) : mKey(key), mText(key) {}

    // Replaces the key; the text shows the new key until the next Apply.
    void setKey(const std::string& key)
    {
        mKey = key;
        mText = key;
    }
    const std::string& getKey() const { return mKey; }
    const std::string& getText() const { return mText; }

    // Translates the key with the event's tables (UpdateLanguageEvent::Translate).
    const std::string& Apply(const UpdateLanguageEvent& event)
    {
        mText = event.Translate(mKey);
        return mText;
    }

private:
    std::string mKey;
    std::string mText;
};
