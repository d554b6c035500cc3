#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/Factory.h"
#include "core/RTTI.h"
#include "feedback/OnceWarnings.h"
#include "world/GameLogicCmp.h"

class UpdateLanguageEvent;

// The tutorial tips; the value indexes the dealer's text lists.
enum Murak_TIP : std::uint8_t
{
    TIP_INTERACT = 0,
    TIP_PUSH_HEAVY = 1,
    TIP_LIFT_LIGHT = 2,
    TIP_RUN = 3,
    TIP_ATTRACT = 4,
    TIP_MINION_GET_POWER = 5,
    TIP_CHANGE_CONTROL = 6,
    TIP_MINION_ONE_POWER = 7,
    TIP_NONE = 8
};

// TipDealerCmp: on the entity "tip_dealer" of a level space, beside the TextCmp that shows the tip. Holds
// every tip's text in English and Spanish, each worded for the keyboard and for a game controller; ShowTip
// writes one into the text (the language as the last UpdateLanguageEvent said, the wording by whether a
// controller is connected at that moment) and ClearTip empties it. The tip activators of the space call
// both. Without a TextCmp it warns once and only keeps `current_tip`. No document, no checkpoint. Gameplay
// bucket (2). Main thread only.
class TipDealerCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;

    // The layer a tip is drawn on (in screen space); without a tip the text waits on its own layer.
    static constexpr const char* SHOW_LAYER = "World";

    TipDealerCmp() : GameLogicCmp(Gameplay) {}
    TipDealerCmp(const TipDealerCmp& other) = default;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "TipDealerCmp"; }

    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    void InternalInit() override;
    void LogicInit() override;

    // Shows the tip (TIP_NONE clears); a value above TIP_NONE is refused with a warning.
    void ShowTip(Murak_TIP tip);
    void ClearTip();
    Murak_TIP getCurrentTip() const { return current_tip; }

    void OnUpdateLanguageEvent(const UpdateLanguageEvent& event);

private:
    void WriteText(const std::string& text);

    bool is_english = true;
    std::vector<std::string> tips_keyboard_en;
    std::vector<std::string> tips_keyboard_es;
    std::vector<std::string> tips_controller_en;
    std::vector<std::string> tips_controller_es;
    Murak_TIP current_tip = TIP_NONE;
    std::string mIdleLayer; // the text's own layer, where it waits while no tip shows
    OnceWarnings mWarnings;
};
