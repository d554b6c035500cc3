#pragma once
// ScriptedWalker: drives a level's protagonist the way a player does, for walkthrough tests.
//
// Only keys go in (W A S D relative to the camera, Shift to run, taps and clicks for interacting); the
// protagonist is never placed. Before each frame the walker reads where the protagonist stands and where
// the camera faces and holds the keys of the one of eight directions closest to the next waypoint (only
// x and z of a waypoint count). A segment has a frame budget: when it runs out the segment fails with
// where the protagonist stuck, the waypoint it was heading for and the scene. The walker looks the
// protagonist and the camera up by name before every frame, so it carries on across restarts and scene
// changes; keys stay held while nothing moves (a cut-scene holds the protagonist), as a player's do.
// Frames run on the harness's step: walkthroughs use scStepMs (1/15 s).
// Main thread only; the destructor lets go of every key still held.
//
//     ScriptedWalker walker(*engine);
//     ASSERT_TRUE(walker.Walk("start to the exit pad", {{3, 0, 1}, {7, 0, -7}}, 200, [&] { return left();
//     }));

#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include "core/MathUtils.h"

class EngineHarness;
class Entity;

class ScriptedWalker
{
public:
    // The frame step of walkthroughs: 1/15 s, a slow software-rendered frame.
    static constexpr std::uint32_t scStepMs = 67;

    enum class Pace
    {
        Walk,
        Run // Shift held; the walker walks again for the last steps to the final waypoint
    };

    explicit ScriptedWalker(EngineHarness& engine, std::string protagonist = "Dirozurad_feet",
                            std::string camera = "camera");
    ~ScriptedWalker();
    ScriptedWalker(const ScriptedWalker&) = delete;
    ScriptedWalker& operator=(const ScriptedWalker&) = delete;

    // Heads through the waypoints in turn to within `reach` of the last, then stands still until `done`
    // holds (when given; it may hold earlier, e.g. when a pad on the way takes the protagonist elsewhere).
    // Fails when `frames` frames have run without both.
    ::testing::AssertionResult Walk(const std::string& segment, const std::vector<glm::vec3>& waypoints,
                                    unsigned frames, const std::function<bool()>& done = {},
                                    Pace pace = Pace::Walk, float reach = 0.4f);
    ::testing::AssertionResult Run(const std::string& segment, const std::vector<glm::vec3>& waypoints,
                                   unsigned frames, const std::function<bool()>& done = {})
    {
        return Walk(segment, waypoints, frames, done, Pace::Run, 0.6f);
    }
    // Stands still (no key held) until `done` holds, at most `frames` frames.
    ::testing::AssertionResult Wait(const std::string& segment, const std::function<bool()>& done,
                                    unsigned frames);

    // Standing in front of a gate that takes the carried collectibles one INTERACT each (a floodgate:
    // `gate.getPlaced()` counts what it holds, `gate.canInteract()` tells that it waits for the next):
    // one click per collectible, each once the gate waits again, until it holds `count`. Each click has a
    // budget of `frames` frames.
    template <typename Gate>
    ::testing::AssertionResult PlaceInGate(const Gate& gate, unsigned count, unsigned frames)
    {
        for (unsigned n = 1; n <= count; ++n)
        {
            Click();
            ::testing::AssertionResult placed = Wait(
                "collectible " + std::to_string(n) + " placed",
                [&] { return gate.getPlaced() == n && (n == count || gate.canInteract()); }, frames);
            if (!placed)
                return placed;
        }
        return ::testing::AssertionSuccess();
    }

    // One click of a mouse button (1 left: interact).
    void Click(int button = 1);
    // A mouse button held through the following segments (1 left: pushing a block), and let go.
    void HoldButton(int button);
    void ReleaseButton(int button);

    // The protagonist's feet in the world; (0, -1e9, 0) when the scene has none.
    glm::vec3 Position() const;
    // The scene's name, empty between scenes.
    std::string SceneName() const;

private:
    std::shared_ptr<Entity> Protagonist() const;
    // Holds the keys that head from `from` towards `to` (xz) as the camera faces now.
    void Steer(const glm::vec3& from, const glm::vec3& to, bool run);
    void Hold(const std::set<SDL_Keycode>& keys);
    ::testing::AssertionResult Stuck(const std::string& segment, unsigned frames,
                                     const std::string& what) const;

    EngineHarness& mEngine;
    std::string mProtagonist;
    std::string mCamera;
    std::set<SDL_Keycode> mHeld;
    std::set<int> mButtons;
    int mSector = 0;
    // Where the protagonist stood over the last frames, to tell a stop from a circling.
    std::vector<glm::vec3> mTrail;
};
