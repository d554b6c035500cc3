#pragma once
// MenuMultiOptionButtonCmp: a menu button (MenuButtonCmp) holding a list of options; it shows
// "<button text>: <option text>". The right arrow key and the d-pad right (passed on by its menu), or its
// right arrow (MenuMultiOptionSideButtonCmp), select the next option, wrapping; left the previous one. Each
// change also clicks the button (one ButtonInteractionEvent to the menu per change). Option texts are
// translated from the current language's table only (a missing key shows the key itself).
//
// The options come only through property overrides ("options": an array of objects, each with
// "option_text" and whatever the menus read from the selected option, such as "value"); Load reads the
// keys of MenuButtonCmp. A button without options shows its text alone and ignores next and previous; an
// index outside the options is ignored by SetOption. Logic bucket 1. Main thread only.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "frontend/MenuButtonCmp.h"
#include "platform/InputEvents.h"

class MenuMultiOptionSideButtonCmp;

class MenuMultiOptionButtonCmp : public MenuButtonCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    // One option: its text key and its whole JSON object.
    struct OptionData : public ISerializable
    {
        RTTI_DECLARE_TYPE;

        // Keeps the object as `value` and reads "option_text" from it. A member the menus read that has the
        // wrong kind ("option_text" not a string, "value" not an integer, "enabled" not a bool,
        // "resolution" not two integers) is logged once with its place and makes the option unusable: the
        // menus skip a click on it.
        void LoadProperties(const Json::Value& value, bool flag = true) override;
        Json::Value SaveProperties() override { return value; }
        // The guarded "options" property takes every element: LoadProperties judges each one itself.
        friend bool Fits(const Json::Value&, const OptionData*) { return true; }

        std::string option_text;
        Json::Value value;
        bool usable = true;
    };

    MenuMultiOptionButtonCmp() = default;
    MenuMultiOptionButtonCmp(const MenuMultiOptionButtonCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "MenuMultiOptionButtonCmp"; }

    // Also hears the keys its menu passes on (on its own entity only).
    void InternalInit() override;
    // Shows the first option (the current option is left as it is).
    void LogicInit() override;

    void SetHighlighted(bool highlighted) override;
    void SetVisible(bool visible) override;
    void OnUpdateLanguage(const UpdateLanguageEvent& event) override;
    void OnKeyDown(const KeyDownEvent& event);

    void NextOption();
    void PreviousOption();
    // Shows option i (0 <= i < options); anything else is ignored.
    void SetOption(int index);
    // The selected option's object; null without options.
    const Json::Value& getCurrentOptionValue() const;
    // The selected option's object when it is usable (see OptionData); null otherwise.
    const Json::Value* getUsableCurrentOption() const;
    // Selects, without a click, the first option whose member `name` is the string / int given, or whose
    // "enabled" is the bool given; nothing changes without a match. Returns whether one matched.
    bool SelectOptionByValue(const std::string& name, const std::string& value);
    bool SelectOptionByValue(const std::string& name, int value);
    bool SelectOptionByValue(bool enabled);

    void setArrow(const std::shared_ptr<MenuMultiOptionSideButtonCmp>& arrow, bool right);

    const std::vector<OptionData>& getOptions() const { return mOptions; }
    std::vector<OptionData>& getOptions() { return mOptions; }
    const std::vector<std::string>& getOptionTexts() const { return mOptionTexts; }
    int getCurrentOption() const { return mCurrentOption; }
    void setCurrentOption(int option) { mCurrentOption = option; }

private:
    bool SelectWhere(const std::function<bool(const Json::Value&)>& match);

    std::vector<OptionData> mOptions;
    std::vector<std::string> mOptionTexts;
    int mCurrentOption = 0;
    std::weak_ptr<MenuMultiOptionSideButtonCmp> mLeftArrow;
    std::weak_ptr<MenuMultiOptionSideButtonCmp> mRightArrow;
};
