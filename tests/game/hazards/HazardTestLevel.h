#pragma once
// The hazard test level (tests/data/hazards) run through the engine harness at 20 ms a frame: a floor, moving
// platforms (an open three-node path, a circular one, two with activator pads, one that carries crates), a
// pad without platform, a carrying collider on a child of a root that tests move by hand with a pressure
// button beside it, an entity tagged "Feet" with a "Player" child, and two exit pads. Contacts are
// delivered by hand (Contact) where a test needs one exact contact, and by the collision system where it
// shows that real bodies ride.

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "framework/PuzzleEvents.h"
#include "physics/CollisionEvents.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"
#include "world/Space.h"

class HazardTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 20;
    static constexpr float DT = 0.02f;

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("hazards");
        sFolder->AddTestLevel("hazards", {});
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
    static void Signal(const std::shared_ptr<Entity>& target, bool state)
    {
        target->HandleEvent(ReactiveButtonStateChangeEvent(nullptr, state));
    }
    // One contact event of type E delivered to `target` about `other`; the normal points from other to
    // target.
    template <typename E>
    static void Contact(const std::shared_ptr<Entity>& target, const std::shared_ptr<Entity>& other,
                        const glm::vec3& normal = glm::vec3(0.0f, -1.0f, 0.0f), float penetration = 0.0f)
    {
        target->HandleEvent(E(target, other, normal, penetration));
    }

    // An instance of one of the level's archetypes, started in the level's space.
    std::shared_ptr<Entity> Make(const char* archetype, const glm::vec3& at)
    {
        std::shared_ptr<Entity> floor = Find("floor");
        std::shared_ptr<Space> space = floor ? floor->getSpace() : nullptr;
        return space ? space->InstantiateArchetype(archetype, at) : nullptr;
    }

    glm::vec3 Position(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = Find(name);
        return entity ? entity->getTransform().getTranlation() : glm::vec3(NAN);
    }

    // How often `text` occurs in the log written since `from` (a length of LogSinceStart).
    std::size_t LogCount(const std::string& text, std::size_t from = 0) const
    {
        const std::string log = engine->LogSinceStart();
        std::size_t count = 0;
        for (std::size_t at = log.find(text, from); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    std::size_t LogSize() const { return engine->LogSinceStart().size(); }

    static inline std::unique_ptr<TempDataFolder> sFolder;
};
