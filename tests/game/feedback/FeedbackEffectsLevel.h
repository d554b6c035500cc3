#pragma once
// The feedback effects' test level (tests/data/feedback-effects) run through the engine harness at 20 ms a
// frame: a wall on a two-node platform at (10, 5, 0), scale (2, 4, 1), sparking on its +x side, its twin
// sparking on its -x side and a wall that cannot move; a spray with its switch and two switches with bad
// targets; a dust dropper; a sound-making mover above a "water" marker and one without sounds; a flickering
// light, a restless particle effect (rate 5..5) and an upside-down one (9..3), two breathing lights with
// glowing boxes, lamp components without a light (the switch and breather documents also carry the keys
// that only overrides may set, which their loads must ignore); a heater and one without children; an entity
// whose documents and overrides are all malformed.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "framework/PuzzleEvents.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

class FeedbackEffectsLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 20;
    static constexpr float DT = 0.02f;

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("feedback-effects");
        sFolder->AddTestLevel("feedback-effects", {});
        // The particle renderer advances the emitters only with its program.
        sFolder->Copy(TempDataFolder::GameData("shaders"), "data/shaders");
    }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", STEP_MS);
    }

    void RunSeconds(float seconds) { engine->RunFrames(static_cast<unsigned>(std::lround(seconds / DT))); }

    // The activation signal, as the puzzle network delivers it.
    static void Signal(const std::shared_ptr<Entity>& target, bool state = true)
    {
        target->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, state));
    }

    // How often `text` occurs in the log written since the engine started.
    std::size_t LogCount(const std::string& text) const
    {
        const std::string log = engine->LogSinceStart();
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }

    static inline std::unique_ptr<TempDataFolder> sFolder;
};
