#pragma once
// The fireball test level (tests/data/fireballs laid over the checkpoint level's files) run through the
// engine harness at 20 ms a frame: an 80 x 80 floor, the protagonist at (0, 0.5, 12) with its "body"
// (tagged "Player", health 3), the fireball, explosive ball and charge particle archetypes of the
// launchers (but no "magnetic_particles.arche"), a wailer that knows every launcher sound, and, at z -10,
// two moving walls 6 units apart that close on a killer volume ("crusher") listing them and one id that
// names nothing, a "lone_crusher" with one wall whose "time" override is malformed, and a "bad_spawner"
// whose document has values of the wrong kind. Spawn builds further entities while the level runs.

#include <cmath>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "core/Memory.h"
#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "player/PlayerHealthCmp.h"
#include "support/ConsoleCapture.h"
#include "support/JsonText.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"
#include "world/Space.h"

class FireballTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 20;
    static constexpr float DT = 0.02f;

    static void SetUpTestSuite() { sFolder = CheckpointLevelWith("fireballs"); }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", STEP_MS);
        feet = Find("Dirozurad_feet");
        body = feet ? feet->getChild("body") : nullptr;
        ASSERT_TRUE(body && body->getComponent<PlayerHealthCmp>());
    }

    unsigned Frames(float seconds) const { return static_cast<unsigned>(std::lround(seconds / DT)); }
    void RunSeconds(float seconds) { engine->RunFrames(Frames(seconds)); }

    // Builds the entity document and starts a copy in the level at `position`; `prepare` may change the
    // prototype's components first.
    template <typename Prepare>
    std::shared_ptr<Entity> Spawn(const std::string& document, const glm::vec3& position, Prepare prepare)
    {
        std::shared_ptr<Entity> prototype = Memory::MakeShared<Entity>();
        prototype->Load(ParseJson(document));
        prepare(*prototype);
        std::shared_ptr<Space> space = feet->getSpace();
        return space ? space->InstantiateClone(prototype, position) : nullptr;
    }
    std::shared_ptr<Entity> Spawn(const std::string& document, const glm::vec3& position)
    {
        return Spawn(document, position, [](Entity&) {});
    }
    std::shared_ptr<Entity> Make(const char* archetype, const glm::vec3& at)
    {
        return feet->getSpace()->InstantiateArchetype(archetype, at);
    }

    static void Signal(const std::shared_ptr<Entity>& target, bool state)
    {
        target->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, state));
    }
    // One contact event of type E delivered to `target` about `other`.
    template <typename E>
    static void Contact(const std::shared_ptr<Entity>& target, const std::shared_ptr<Entity>& other,
                        const glm::vec3& normal = glm::vec3(0.0f, 0.0f, 1.0f))
    {
        target->HandleEvent(E(target, other, normal, 0.0f));
    }

    int Health() const { return body->getComponent<PlayerHealthCmp>()->getHealth(); }
    int LogCount(const std::string& text) const { return CountOf(engine->LogSinceStart(), text); }

    std::shared_ptr<Entity> feet;
    std::shared_ptr<Entity> body;

    static inline std::unique_ptr<TempDataFolder> sFolder;
};
