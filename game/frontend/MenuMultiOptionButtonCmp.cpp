/*
 * Implements the multi-option button. Options arrive as JSON objects through the guarded "options"
 * property, and OptionData::LoadProperties checks them one by one. Translated option texts live in
 * mOptionTexts, parallel to mOptions, and SetOption builds the shown text from both. Next and
 * previous move mCurrentOption with wrap-around and click the button, while SelectOptionByValue
 * moves it silently. The arrows register themselves through setArrow and are held only weakly.
 */
#include "frontend/MenuMultiOptionButtonCmp.h"

#include <SDL_gamecontroller.h>
#include <SDL_keycode.h>

#include "core/Console.h"
#include "core/LoadContext.h"
#include "framework/GameRegistration.h"
#include "framework/GuardedProperty.h"
#include "frontend/MenuMultiOptionSideButtonCmp.h"
#include "gfx/TextCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(MenuMultiOptionButtonCmp, MenuButtonCmp);
GAME_CREATOR(MenuMultiOptionButtonCmp);
GAME_STRUCT_TYPE(MenuMultiOptionButtonCmp::OptionData, ISerializable);

PROPERTIES_BEGIN(MenuMultiOptionButtonCmp)
// Members of MenuButtonCmp, registered again for this class's own level.
::GuardedProperty::Register<PropertyOwner, std::string>("menu_id", &PropertyOwner::mMenuId);
::GuardedProperty::Register<PropertyOwner, std::string>("button_id", &PropertyOwner::mButtonId);
GUARDED_PROPERTY("options", mOptions);
PROPERTIES_END

namespace
{
bool IsResolution(const Json::Value& member)
{
    // Exactly two integers: [1920, 1080] fits; [1920] or [1920, "1080"] does not.
    return member.isArray() && member.size() == 2 && member[0].isInt() && member[1].isInt();
}
} // namespace

void MenuMultiOptionButtonCmp::OptionData::LoadProperties(const Json::Value& object, bool)
{
    constexpr const char* place = "MenuMultiOptionButtonCmp::OptionData::LoadProperties";
    // A non-object element is refused whole: `value` and `option_text` are left untouched and the
    // option is marked unusable.
    if (!object.isObject())
    {
        detail::LogRefusedValue(place, "options", "must hold objects");
        usable = false;
        return;
    }
    value = object;
    const Json::Value& text = object["option_text"];
    if (text.isString())
        option_text = text.asString();
    const struct
    {
        const char* key;
        bool (*fits)(const Json::Value&);
        const char* why;
    } members[] = {
        {"option_text", [](const Json::Value& m) { return m.isString(); }, "must be a string"},
        {"value", [](const Json::Value& m) { return m.isInt(); }, "must be an integer"},
        {"enabled", [](const Json::Value& m) { return m.isBool(); }, "must be a bool"},
        {"resolution", IsResolution, "must be two integers [width, height]"},
    };
    // Reset before the checks, so reloading a corrected object makes the option usable again. Each
    // member of the wrong kind logs its own warning, so two bad members give two lines.
    usable = true;
    for (const auto& member : members)
    {
        const Json::Value& read = object[member.key];
        if (read.isNull() || member.fits(read))
            continue;
        detail::LogWarning(place, "\"", member.key, "\" ", member.why, "; the option is skipped",
                           detail::LoadPlace(member.key), ".");
        usable = false;
    }
}

void MenuMultiOptionButtonCmp::InternalInit()
{
    MenuButtonCmp::InternalInit();
    // Registered on the button's own entity, not globally, so only keys the menu forwards to the
    // highlighted button's entity reach OnKeyDown.
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_handler(this, &MenuMultiOptionButtonCmp::OnKeyDown);
}

void MenuMultiOptionButtonCmp::LogicInit()
{
    MenuButtonCmp::LogicInit();
    SetOption(0);
}

void MenuMultiOptionButtonCmp::SetHighlighted(bool highlighted)
{
    if (highlighted)
    {
        ColourText(true);
        PlaySound("highlight");
        return;
    }
    // Unhighlighting also resets both arrows, so an arrow the mouse lit does not stay lit after
    // the focus leaves the button; highlighting leaves the arrows alone.
    for (const std::weak_ptr<MenuMultiOptionSideButtonCmp>& arrow : {mLeftArrow, mRightArrow})
        if (std::shared_ptr<MenuMultiOptionSideButtonCmp> live = arrow.lock())
            live->SetHighlighted(false);
    ColourText(false);
}

void MenuMultiOptionButtonCmp::SetVisible(bool visible)
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->setActive(visible);
    for (const std::weak_ptr<MenuMultiOptionSideButtonCmp>& arrow : {mLeftArrow, mRightArrow})
        if (std::shared_ptr<MenuMultiOptionSideButtonCmp> live = arrow.lock())
            live->SetVisible(visible);
}

void MenuMultiOptionButtonCmp::OnUpdateLanguage(const UpdateLanguageEvent& event)
{
    SetText(event.Translate(mButtonText));
    mOptionTexts.resize(mOptions.size());
    for (std::size_t i = 0; i < mOptions.size(); ++i)
        mOptionTexts[i] = event.TranslateOption(mOptions[i].option_text);
    SetOption(mCurrentOption);
}

void MenuMultiOptionButtonCmp::OnKeyDown(const KeyDownEvent& event)
{
    if (!isActive())
        return;
    if (event.isKey(SDLK_RIGHT) || event.isControllerButton(SDL_CONTROLLER_BUTTON_DPAD_RIGHT))
        NextOption();
    else if (event.isKey(SDLK_LEFT) || event.isControllerButton(SDL_CONTROLLER_BUTTON_DPAD_LEFT))
        PreviousOption();
}

void MenuMultiOptionButtonCmp::NextOption()
{
    const int count = static_cast<int>(mOptions.size());
    if (count == 0)
        return;
    // Wraps to 0 past the end or from a negative index: with 3 options, 1 becomes 2, 2 becomes 0
    // and -1 becomes 0.
    mCurrentOption = mCurrentOption + 1 >= count || mCurrentOption < 0 ? 0 : mCurrentOption + 1;
    SetOption(mCurrentOption);
    // Each change clicks, so the menu's OnButtonInteraction sees the new option at once; the empty
    // case above returns before any click.
    Click();
}

void MenuMultiOptionButtonCmp::PreviousOption()
{
    const int count = static_cast<int>(mOptions.size());
    if (count == 0)
        return;
    // Wraps to the last option from 0 or from an index past the end: with 3 options, 0 becomes 2
    // and 5 becomes 2, while 3 becomes 2 by the plain decrement.
    mCurrentOption = mCurrentOption - 1 < 0 || mCurrentOption > count ? count - 1 : mCurrentOption - 1;
    SetOption(mCurrentOption);
    Click();
}

void MenuMultiOptionButtonCmp::SetOption(int index)
{
    if (mOptions.empty())
    {
        // Nothing to choose from: the button's own text alone.
        ShowText(mShownText);
        return;
    }
    if (index < 0 || index >= static_cast<int>(mOptions.size()))
        return;
    // Before any language update, the untranslated option keys are used as the texts.
    if (mOptionTexts.empty())
        for (const OptionData& option : mOptions)
            mOptionTexts.push_back(option.option_text);
    // Keeps one text per option even if options were added after the texts were built, so the
    // index below stays in range.
    mOptionTexts.resize(mOptions.size());
    ShowText(mShownText + ": " + mOptionTexts[static_cast<std::size_t>(index)]);
}

const Json::Value& MenuMultiOptionButtonCmp::getCurrentOptionValue() const
{
    static const Json::Value null;
    if (mCurrentOption < 0 || mCurrentOption >= static_cast<int>(mOptions.size()))
        return null;
    return mOptions[static_cast<std::size_t>(mCurrentOption)].value;
}

const Json::Value* MenuMultiOptionButtonCmp::getUsableCurrentOption() const
{
    if (mCurrentOption < 0 || mCurrentOption >= static_cast<int>(mOptions.size()))
        return nullptr;
    const OptionData& option = mOptions[static_cast<std::size_t>(mCurrentOption)];
    return option.usable && option.value.isObject() ? &option.value : nullptr;
}

bool MenuMultiOptionButtonCmp::SelectWhere(const std::function<bool(const Json::Value&)>& match)
{
    for (std::size_t i = 0; i < mOptions.size(); ++i)
    {
        // Non-object options are skipped, so the match functions only ever index objects. The
        // first match wins and no click is sent.
        if (!mOptions[i].value.isObject() || !match(mOptions[i].value))
            continue;
        mCurrentOption = static_cast<int>(i);
        SetOption(mCurrentOption);
        return true;
    }
    return false;
}

bool MenuMultiOptionButtonCmp::SelectOptionByValue(const std::string& name, const std::string& value)
{
    return SelectWhere(
        [&](const Json::Value& option)
        {
            const Json::Value& member = option[name];
            // An absent member reads as the empty string; one of another kind never matches.
            return member.isNull() ? value.empty() : member.isString() && member.asString() == value;
        });
}

bool MenuMultiOptionButtonCmp::SelectOptionByValue(const std::string& name, int value)
{
    return SelectWhere(
        [&](const Json::Value& option)
        {
            const Json::Value& member = option[name];
            // A member that is missing or not an integer never matches, so unlike the string form
            // there is no default.
            return member.isInt() && member.asInt() == value;
        });
}

bool MenuMultiOptionButtonCmp::SelectOptionByValue(bool enabled)
{
    return SelectWhere(
        [&](const Json::Value& option)
        {
            const Json::Value& member = option["enabled"];
            return member.isBool() && member.asBool() == enabled;
        });
}

// Called by each arrow's LogicInit; a second arrow on the same side replaces the first.
void MenuMultiOptionButtonCmp::setArrow(const std::shared_ptr<MenuMultiOptionSideButtonCmp>& arrow,
                                        bool right)
{
    (right ? mRightArrow : mLeftArrow) = arrow;
}
