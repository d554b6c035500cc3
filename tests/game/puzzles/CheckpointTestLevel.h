#pragma once
// The checkpoint test level (tests/data/checkpoints) run through the engine harness at 34 ms a frame: the
// persistent space with the data manager and a short scene transition, a floor, the protagonist (its body
// "41" carries the power and collectible containers), a button (101) that opens a door (102), a block (100),
// three collectibles (200 to 202), an orb of the strong power (400), two checkpoints whose colliders
// are 301 and 311 and a base-only one (321); the audio mixes one frame step per frame. Helpers touch things
// by placing the character on them, restart and revert through the events the game sends, and read the data
// manager's stack. Shared by the puzzle and the player tests.

#include <filesystem>
#include <memory>
#include <string>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "cameras/CameraEvents.h"
#include "core/Messaging.h"
#include "framework/GameEvents.h"
#include "framework/CheckpointRecords.h"
#include "frontend/DataManagerCmp.h"
#include "physics/RigidBodyCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PowerContainerCmp.h"
#include "puzzles/CheckpointCmp.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

class CheckpointTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 34;
    static constexpr float DT = STEP_MS / 1000.0f;

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("checkpoints");
        // The model a base-only checkpoint switches to, as the build writes it.
        sFolder->AddTestLevel("checkpoints", {"Checkpoint_base.model"});
    }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        // The audio mixes one frame step per frame, so sounds end after the same frames on every run.
        StartEngine(*sFolder / "data", STEP_MS);
        FindCharacter();
        ASSERT_TRUE(player && body);
    }

    // No last frame: the engine just stops.
    void TearDown() override { engine.reset(); }

    void FindCharacter()
    {
        player = engine->FindByName("Dirozurad_feet");
        body = player ? player->getChild("body") : nullptr;
    }

    // Look-ups that leave a missing name to the test.
    std::shared_ptr<Entity> Find(const std::string& name) const { return engine->FindByName(name); }
    template <typename T> std::shared_ptr<T> Cmp(const std::string& name) const
    {
        std::shared_ptr<Entity> entity = Find(name);
        return entity ? entity->getComponent<T>() : nullptr;
    }
    std::shared_ptr<CheckpointCmp> Checkpoint(const std::string& name) const
    {
        std::shared_ptr<Entity> root = Find(name);
        std::shared_ptr<Entity> collider = root ? root->getChild("checkpoint_collider") : nullptr;
        return collider ? collider->getComponent<CheckpointCmp>() : nullptr;
    }

    // Puts the character at `position`, at rest, and runs `frames` frames.
    void Place(const glm::vec3& position, unsigned frames = 4)
    {
        player->getTransform().getTranlation() = position;
        player->getComponent<RigidBodyCmp>()->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }
    // Walks the character onto an object of the level (a short hop above its place) and away again.
    void Touch(const std::string& name)
    {
        std::shared_ptr<Entity> thing = Find(name);
        ASSERT_TRUE(thing) << name;
        const glm::vec3 at = thing->getWorldTransform().getTranlation();
        Place(glm::vec3(at.x, 0.5f, at.z));
        Place(glm::vec3(at.x + 2.5f, 0.5f, at.z + 3.0f), 2);
    }
    // Lets the start-of-scene cool-down of both checkpoints run out at once (their own update with the time
    // left), sparing the tests 6 s of frames; CheckpointCmpTest runs those frames once.
    void WaitForCheckpoints()
    {
        for (const char* name : {"checkpoint_a", "checkpoint_b"})
        {
            std::shared_ptr<CheckpointCmp> checkpoint = Checkpoint(name);
            ASSERT_TRUE(checkpoint) << name;
            checkpoint->Update(checkpoint->getCoolDown().time - checkpoint->getCoolDown().elapsed);
            ASSERT_FALSE(checkpoint->isCoolingDown()) << name;
        }
    }

    const DataManagerCmp::CheckpointStack& Stack() const
    {
        return Find("data_manager")->getComponent<DataManagerCmp>()->getCheckpoints();
    }

    // Sends the request between frames (as the debug hook does) and runs until the restarted scene has
    // put a new character in place.
    template <typename Request> void Reload()
    {
        std::weak_ptr<Entity> old = player;
        player.reset();
        body.reset();
        Messaging::trigger_event(Request());
        ASSERT_TRUE(engine->RunUntil(
            [&]
            {
                std::shared_ptr<Entity> now = engine->FindByName("Dirozurad_feet");
                return now && old.expired();
            },
            60));
        engine->RunFrames(2);
        FindCharacter();
        ASSERT_TRUE(player && body);
    }
    void Restart() { Reload<RestartLastCheckpointEvent>(); }
    void Revert() { Reload<RevertLastCheckpointEvent>(); }

    static inline std::unique_ptr<TempDataFolder> sFolder;
    std::shared_ptr<Entity> player;
    std::shared_ptr<Entity> body;
};
