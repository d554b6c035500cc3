/*
 * Edits a pending copy of the live graphic configuration (resolution, window mode, v-sync) and
 * applies it only through a confirmation step. SetMenuActive copies SettingsConfig::Live() into
 * mPendingConfig and re-selects the buttons. Clicks change only the pending copy, except Apply,
 * which copies the live configuration into mBackupConfig, then pushes the pending one to the live
 * configuration and to the Window and FRC singletons, and shows the confirmation menu. LogicInit
 * links the two menus in both directions. The static ApplyDisplayConfiguration is shared with the
 * confirmation menu's revert.
 */
#include "frontend/DisplayMenuCmp.h"

#include "app/Scene.h"
#include "core/Console.h"
#include "core/ISingleton.h"
#include "framework/GameRegistration.h"
#include "frontend/DisplayConfirmationMenuCmp.h"
#include "frontend/MenuMultiOptionButtonCmp.h"
#include "frontend/SettingsConfig.h"
#include "platform/FRC.h"
#include "platform/Window.h"
#include "world/Entity.h"
#include "world/Space.h"

GAME_CLASS_TYPE(DisplayMenuCmp, MenuCmp);
GAME_CREATOR(DisplayMenuCmp);

namespace
{
// The "Resolution" options' widths and the "Window Mode" options' modes, by option index.
const int scResolutionWidths[] = {1280, 1366, 1920, 2560, 3840};
// Positions match the option order of each button; IndexOf returns -1 for any value not in a
// table.
const int scWindowModes[] = {Window::FULLSCREEN, Window::FULLSCREEN_DESKTOP, Window::WINDOWED};

void SelectIndex(const std::shared_ptr<MenuMultiOptionButtonCmp>& button, int index)
{
    // An index of -1, or one past the button's options, leaves the button as it was.
    if (!button || index < 0 || static_cast<int>(button->getOptions().size()) <= index)
        return;
    button->setCurrentOption(index);
    button->SetOption(index);
}

template <std::size_t N> int IndexOf(const int (&table)[N], int value)
{
    for (std::size_t i = 0; i < N; ++i)
        if (table[i] == value)
            return static_cast<int>(i);
    return -1;
}

glm::ivec2 OptionResolution(const Json::Value* option)
{
    if (!option)
        return glm::ivec2(0, 0);
    const Json::Value& size = (*option)["resolution"];
    // Anything but exactly two integers gives (0, 0).
    if (!size.isArray() || size.size() != 2 || !size[0].isInt() || !size[1].isInt())
        return glm::ivec2(0, 0);
    return glm::ivec2(size[0].asInt(), size[1].asInt());
}
} // namespace

void DisplayMenuCmp::LogicInit()
{
    MenuCmp::LogicInit();
    std::shared_ptr<Entity> owner = getOwner();
    std::shared_ptr<Space> space = owner ? owner->getSpace() : nullptr;
    std::shared_ptr<Scene> scene = space ? space->getScene() : nullptr;
    std::shared_ptr<Space> confirmationSpace =
        scene ? scene->getSpace("display_menu_confirmation_space") : nullptr;
    std::shared_ptr<Entity> holder =
        confirmationSpace ? confirmationSpace->getObject("display_confirmation_menu") : nullptr;
    std::shared_ptr<DisplayConfirmationMenuCmp> confirmation =
        holder ? holder->getComponent<DisplayConfirmationMenuCmp>() : nullptr;
    // The component is fetched through its owner because setDisplayMenu needs a shared_ptr, which
    // `this` alone cannot provide.
    std::shared_ptr<DisplayMenuCmp> self = owner ? owner->getComponent<DisplayMenuCmp>() : nullptr;
    // When the link fails, mConfirmation stays empty, and Apply refuses to act.
    if (!confirmation || !self)
    {
        detail::LogWarning("DisplayMenuCmp::LogicInit", "No \"display_confirmation_menu\" with a ",
                           "DisplayConfirmationMenuCmp in \"display_menu_confirmation_space\"; \"Apply\" ",
                           "will change nothing.");
        return;
    }
    confirmation->setDisplayMenu(self);
    mConfirmation = confirmation;
}

void DisplayMenuCmp::GoBack()
{
    ShowMenu("Options Menu");
}

void DisplayMenuCmp::OnSceneInitialized(const SceneInitializedEvent&)
{
    UpdateFromPending();
}

void DisplayMenuCmp::SetMenuActive(bool active)
{
    MenuCmp::SetMenuActive(active);
    // When Live() returns null, the pending copy keeps whatever it held before.
    if (const Gfx::GraphicConfiguration* live = SettingsConfig::Live())
        mPendingConfig = *live;
    UpdateFromPending();
}

void DisplayMenuCmp::UpdateFromPending()
{
    // Only the width is compared: pending 1920 selects index 2, and an unlisted width such as 1600
    // leaves the button unchanged.
    SelectIndex(getMultiOptionButton("Resolution"), IndexOf(scResolutionWidths, mPendingConfig.resolution.x));
    SelectIndex(getMultiOptionButton("Window Mode"), IndexOf(scWindowModes, mPendingConfig.window_mode));
    // Option 0 is on and option 1 is off.
    SelectIndex(getMultiOptionButton("V-Sync"), mPendingConfig.v_sync ? 0 : 1);
}

void DisplayMenuCmp::OnButtonInteraction(const ButtonInteractionEvent& event)
{
    // The option can be null, so each branch checks it before use.
    const Json::Value* option = SettingsConfig::ClickedOption(event);
    if (event.isButton("Resolution"))
    {
        if (option)
        {
            // A chosen size means exclusive full screen instead of the desktop's; like every choice, it
            // reaches the window only through "Apply".
            if (mPendingConfig.window_mode == Window::FULLSCREEN_DESKTOP)
                mPendingConfig.window_mode = Window::FULLSCREEN;
            glm::ivec2 size = OptionResolution(option);
            // With a 1920-wide desktop, choosing 2560 selects option 0 and takes that option's
            // size; a null button gives (0, 0).
            if (size.x > Window::getDesktopResolution().x)
            {
                std::shared_ptr<MenuMultiOptionButtonCmp> button = event.getMultiOptionButton();
                SelectIndex(button, 0);
                size = OptionResolution(button ? button->getUsableCurrentOption() : nullptr);
            }
            mPendingConfig.resolution = size;
            detail::LogLine("Resolution: ", size.x, " x ", size.y);
        }
    }
    else if (event.isButton("Window Mode"))
    {
        if (option)
        {
            const std::string text = SettingsConfig::OptionText(*option);
            detail::LogLine(text);
            int mode = Window::FULLSCREEN;
            // Any text other than these two gives exclusive full screen.
            if (text == "Windowed")
                mode = Window::WINDOWED;
            else if (text == "Full windowed")
            {
                mode = Window::FULLSCREEN_DESKTOP;
                // The desktop size becomes pending, and UpdateFromPending then moves "Resolution"
                // to it if that width has an option.
                mPendingConfig.resolution = Window::getDesktopResolution();
            }
            mPendingConfig.window_mode = mode;
            UpdateFromPending();
        }
    }
    else if (event.isButton("V-Sync"))
    {
        if (option)
        {
            mPendingConfig.v_sync = SettingsConfig::OptionEnabled(*option);
            detail::LogLine("V-Sync: ", mPendingConfig.v_sync ? 1 : 0);
        }
    }
    else if (event.isButton("Show FPS"))
    {
        if (option)
            detail::LogLine("Show FPS: ", SettingsConfig::OptionEnabled(*option) ? 1 : 0);
    }
    else if (event.isButton("Apply"))
        Apply();
    else if (event.isButton("Back"))
        GoBack();
    // SaveLive runs after every branch, including "Back" and unknown buttons; pending edits are
    // not live, so they are not what gets written.
    SettingsConfig::SaveLive();
}

void DisplayMenuCmp::Apply()
{
    std::shared_ptr<DisplayConfirmationMenuCmp> confirmation = mConfirmation.lock();
    // The back-link must point at this menu too; otherwise a revert would restore a different
    // menu's backup.
    if (!confirmation || confirmation->getDisplayMenu().get() != this)
    {
        detail::LogWarning("DisplayMenuCmp::Apply", "No confirmation menu is linked to the display menu; ",
                           "the settings are not applied, since nothing could take them back.");
        return;
    }
    // The backup is taken before the live configuration is overwritten; with no live
    // configuration, the old backup remains.
    if (const Gfx::GraphicConfiguration* live = SettingsConfig::Live())
        mBackupConfig = *live;
    ApplyDisplayConfiguration(mPendingConfig);
    ShowMenu("Display Confirmation");
}

void DisplayMenuCmp::ApplyDisplayConfiguration(const Gfx::GraphicConfiguration& config)
{
    // The live configuration is updated even when no Window or FRC instance exists; the window
    // mode is set before the size.
    if (Gfx::GraphicConfiguration* live = SettingsConfig::Live())
        *live = config;
    if (ISingleton<Window>::hasInstance())
    {
        Window& window = ISingleton<Window>::getInstance();
        window.setWindowMode(static_cast<Window::WindowMode>(config.window_mode));
        window.setWindowSize(config.resolution);
    }
    if (ISingleton<FRC>::hasInstance())
        ISingleton<FRC>::getInstance().EnableVSync(config.v_sync);
}
