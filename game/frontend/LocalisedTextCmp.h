#pragma once
// LocalisedTextCmp: shows its entity's text (TextCmp) in the current language.
//
// The key is the JSON "key", or else the text the TextCmp holds when this component initialises (so a
// text authored as a key of the languages document needs no other setting). Every UpdateLanguageEvent
// (each scene start and each language change) writes the key's translation into the TextCmp at once.
// Main thread only.

#include <memory>
#include <string>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "frontend/LanguageEvents.h"
#include "world/Component.h"

class LocalisedTextCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    LocalisedTextCmp() = default;
    LocalisedTextCmp(const LocalisedTextCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LocalisedTextCmp"; }

    // Takes the key (from the TextCmp when none was loaded) and listens for the language tables.
    void InternalInit() override;
    // "key": the text key; "Component": the base part.
    void Load(const Json::Value& value) override;

    void OnUpdateLanguageEvent(const UpdateLanguageEvent& event);

    const TranslatedText& getText() const { return mText; }

private:
    TranslatedText mText;
};
