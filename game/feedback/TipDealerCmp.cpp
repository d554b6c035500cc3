/*
 * Holds the tutorial texts and writes the chosen one into the owner's TextCmp. LogicInit copies
 * the entries of TIPS into four lists, one per language and input, indexed by Murak_TIP. ShowTip
 * picks a list from the language last reported by UpdateLanguageEvent and from whether a
 * controller is connected at the moment of the call, writes the entry and records current_tip,
 * which activators poll. ClearTip writes an empty text and sets TIP_NONE, and WriteText moves the
 * text between its idle layer and SHOW_LAYER.
 */
#include "feedback/TipDealerCmp.h"

#include "core/ISingleton.h"
#include "framework/GameRegistration.h"
#include "frontend/LanguageEvents.h"
#include "gfx/TextCmp.h"
#include "platform/Input.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(TipDealerCmp, GameLogicCmp);
GAME_CREATOR(TipDealerCmp);

namespace
{
// One tip in its four wordings.
struct TipTexts
{
    const char* keyboardEn;
    const char* controllerEn;
    const char* keyboardEs;
    const char* controllerEs;
};

// Tip 7 names no input key, so all four wordings share these two strings.
const char* const TIP_7_EN =
    "This minion can hold only one power. Interact with the altar while controling the "
    "minion to return it.";
const char* const TIP_7_ES = "Este minion solo puede poseer un poder. Interactua con el altar controlando el "
                             "minion para devolverlo.";

// Tips 0 to 7, exactly as shown (spelling included).
const TipTexts TIPS[] = {
    {"Some elements can be interacted with by pressing or holding LEFT CLICK",
     "Some elements can be interacted with by pressing or holding X.",
     "Es posible interactuar con algunos elementos presionando CLIC IZQUIERDO",
     "Es posible interactuar con algunos elementos presionando X"},
    {"Murak now has the ability to push heavy blocks as well. Hold LEFT CLICK to do so.",
     "Murak now has the ability to push heavy blocks as well. Hold X to do so.",
     "Murak puede ahora empujar bloques pesados tambien presionando CLIC IZQUIERDO",
     "Murak puede ahora empujar bloques pesados tambien presionando X"},
    {"Murak also has the ability to lift light blocks. Press Q while in conctact with one.",
     "Murak also has the ability to lift light blocks. Press B while in contact with one.",
     "Tambien es posible levantar los bloques ligeros presionando Q",
     "Tambien es posible levantar los bloques ligeros presionando B"},
    {"Murak can now run by holding SHIFT.", "Murak can now run by holding RT.",
     "Murak es ahora capaz de correr manteniendo SHIFT", "Murak es ahora capaz de correr manteniendo RT"},
    {"Various objects can be attracted holding SPACEBAR.", "Various objects can be attracted holding LT.",
     "Diferentes objetos pueden ser atraidos manteniendo la BARRA ESPACIADORA",
     "Diferentes objetos pueden ser atraidos manteniendo LT"},
    {"The minion can get a power from Murak itself. Request them with Q or SHIFT.",
     "The minion can get a power from Murak itself. Request them with B or RT.",
     "El minion puede usar uno de los poderes de Murak. Quitaselo presionando Q o SHIFT",
     "El minion puede usar uno de los poderes de Murak. Quitaselo presionando B o RT"},
    {"Control can be changed between both by pressing E.",
     "Control can be changed between both by pressing LB.",
     "El control puede ser pasado de uno a otro presionando E",
     "El control puede ser pasado de uno a otro presionando LB"},
    {TIP_7_EN, TIP_7_EN, TIP_7_ES, TIP_7_ES},
};

// This is asked on every ShowTip, so a controller connected while a tip shows changes the wording
// only when the next tip is shown.
bool ControllerConnected()
{
    return ISingleton<Input>::getInstance().isController();
}
} // namespace

void TipDealerCmp::InternalInit()
{
    if (std::shared_ptr<Entity> owner = getOwner())
        owner->getEventHandler().register_global_handler(this, &TipDealerCmp::OnUpdateLanguageEvent);
}

void TipDealerCmp::LogicInit()
{
    // The lists follow TIPS order, which must match the enum values; before this runs every list
    // is empty and ShowTip refuses every tip.
    for (const TipTexts& tip : TIPS)
    {
        tips_keyboard_en.push_back(tip.keyboardEn);
        tips_keyboard_es.push_back(tip.keyboardEs);
        tips_controller_en.push_back(tip.controllerEn);
        tips_controller_es.push_back(tip.controllerEs);
    }
}

void TipDealerCmp::OnUpdateLanguageEvent(const UpdateLanguageEvent& event)
{
    // Only the flag changes; the text already on screen keeps its language until the next ShowTip.
    is_english = event.isEnglish();
}

void TipDealerCmp::ShowTip(Murak_TIP tip)
{
    if (tip == TIP_NONE)
    {
        ClearTip();
        return;
    }
    const bool controller = ControllerConnected();
    const std::vector<std::string>& list = is_english ? (controller ? tips_controller_en : tips_keyboard_en)
                                                      : (controller ? tips_controller_es : tips_keyboard_es);
    // Example: after LogicInit each list holds 8 texts, so tips 0 to 7 are written, while tip 9 or
    // above is warned about and ignored, leaving current_tip unchanged.
    if (tip >= list.size())
    {
        detail::LogWarning("TipDealerCmp::ShowTip", "tip ", static_cast<int>(tip),
                           " has no text (the dealer has ", list.size(), "; ", static_cast<int>(TIP_NONE),
                           " clears); nothing is shown.");
        return;
    }
    WriteText(list[tip]);
    // This is set even when WriteText found no TextCmp, so the activators' progress still follows
    // current_tip.
    current_tip = tip;
}

void TipDealerCmp::ClearTip()
{
    WriteText("");
    current_tip = TIP_NONE;
}

void TipDealerCmp::WriteText(const std::string& text)
{
    std::shared_ptr<TextCmp> shown = getComponent<TextCmp>();
    if (shown)
    {
        // A tip is drawn over the world; no tip leaves the text on the layer its data names, so that the
        // world's text pass has nothing of it to set up in the frames without a tip.
        if (mIdleLayer.empty())
            mIdleLayer = shown->getLayerName().c_str();
        // Example: showing tip 3 moves the text to "World"; ClearTip writes "" and returns it to
        // the layer captured earlier.
        shown->setLayer(text.empty() ? mIdleLayer : std::string(SHOW_LAYER));
        shown->getText() = text.c_str();
    }
    else if (std::shared_ptr<Entity> owner = getOwner())
        mWarnings.Warn("text", "TipDealerCmp::ShowTip", "\"", owner->getName().c_str(),
                       "\" has no TextCmp; the tips are not shown.");
}
