/*
 * Turns debug input actions into scene-change and checkpoint events once a frame, and reads an
 * optional frame limit from the environment. MakeSceneHook returns TestingUpdate as it is, or
 * wraps it in a counting closure when FrameLimitFromEnvironment gives a non-zero limit.
 */
#include "framework/TestingHook.h"

#include <cerrno>
#include <cstdlib>

#include "core/Console.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "app/Application.h"
#include "platform/Input.h"

namespace
{
struct SceneAction
{
    const char* action;
    const char* scene;
};

// Checked in this order; several active in one frame each send their change.
const SceneAction scSceneActions[] = {
    {"Editor_scene", "editor.scene"},
    {"Menu_Scene", "MainMenu.scene"},
    {"Nexus_scene", "Nexus.scene"},
    {"level1_mid_room_scene", "level1_mid_room.scene"},
    {"Nexus_with_moon_scene", "Nexus_with_water_moon.scene"},
    {"Level2_Phase1", "Level2_Phase1.scene"},
    {"Level2_Phase2", "water_test.scene"},
};
} // namespace

void ChangeLevel(const std::string& sceneName)
{
    ChangeLevelEvent event(sceneName);
    Messaging::trigger_event(event);
}

void TestingUpdate()
{
    if (Input::isKeyPressed(TestingHook::scLeftCtrl) || Input::isKeyPressed(TestingHook::scRightCtrl))
    {
        for (const SceneAction& entry : scSceneActions)
        {
            if (Input::CheckAction(entry.action))
                ChangeLevel(entry.scene);
        }
    }
    if (Input::CheckAction("RestartScene"))
        Messaging::trigger_event(RestartLastCheckpointEvent());
    if (Input::CheckAction("RevertLastCheckpoint"))
        Messaging::trigger_event(RevertLastCheckpointEvent());
}

namespace TestingHook
{
unsigned FrameLimitFromEnvironment()
{
    const char* text = std::getenv(scFrameLimitVariable);
    if (text == nullptr)
        return 0;
    // strtoll sets errno only on a range error, so errno is cleared first; a leftover value would
    // otherwise reject a good number.
    errno = 0;
    char* end = nullptr;
    const long long value = std::strtoll(text, &end, 10);
    // Rejects text with no digits, trailing characters as in "12x", overflow, zero, negatives and
    // anything above 0xFFFFFFFF. For example "300" gives 300, while "0" and "-5" each warn and
    // give 0.
    if (end == text || *end != '\0' || errno != 0 || value <= 0 || value > 0xFFFFFFFFLL)
    {
        detail::LogWarning("TestingHook::FrameLimitFromEnvironment", scFrameLimitVariable, " is \"", text,
                           "\", not a positive whole number; no frame limit.");
        return 0;
    }
    return static_cast<unsigned>(value);
}

std::function<void()> MakeSceneHook(unsigned frameLimit)
{
    if (frameLimit == 0)
        return &TestingUpdate;
    // Each hook keeps its own count in the mutable closure. With a limit of 3, Quit is requested
    // in the third frame, after that frame's TestingUpdate; because the test is ==, it is not
    // requested again.
    return [frameLimit, frames = 0u]() mutable
    {
        TestingUpdate();
        if (++frames == frameLimit && Application::spApp != nullptr)
            Application::spApp->Quit();
    };
}
} // namespace TestingHook
