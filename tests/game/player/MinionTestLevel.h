#pragma once
// The minion test level (tests/data/minion) run through the engine harness at 17 ms a frame (or 33 ms): a
// floor, the protagonist standing on altar A and the minion (root "Minion_feet", body tagged "Player" and
// "Minion", at most one power per transfer) on its partner altar B, a lonely altar without partner, a
// connection end, the level's limbo, a data manager in a persistent space, and a nine-cell board with its
// eight cubes parked in a row, a door target and a checkpoint. The level is copied once per test program into
// a temporary folder with the demo sounds, the clips and the cube models, so that sounds really play; the
// audio mixes one frame step per frame. MinionEventProbe records the minion feedback events.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "cameras/CameraEvents.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "physics/RigidBodyCmp.h"
#include "player/LimboCmp.h"
#include "player/PlayerControlCmp.h"
#include "player/PowerContainerCmp.h"
#include "player/PowerTransferEvents.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

// The minion feedback events, as the minion's power feedback would receive them.
class MinionEventProbe : public Messaging::Listener
{
public:
    MinionEventProbe()
    {
        get_event_handler().register_global_handler(this, &MinionEventProbe::OnInit);
        get_event_handler().register_global_handler(this, &MinionEventProbe::OnTake);
    }

    struct Init
    {
        int max_powers;
        int powers_held;
    };
    std::vector<Init> inits;
    std::vector<int> remaining;

private:
    void OnInit(const MinionFeedbackInit& event)
    {
        inits.push_back(Init{event.max_powers, event.powers_held});
    }
    void OnTake(const MinionTakePower& event) { remaining.push_back(event.remaining); }
};

class MinionTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    // A fixture that waits out long countdowns sets 33 ms (the longest step the frame clock takes) in its
    // constructor.
    std::uint32_t stepMs = STEP_MS;
    float Dt() const { return stepMs / 1000.0f; }

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("minion");
        sFolder->Copy(TempDataFolder::TestData("minion"), "data");
        sFolder->Copy(TempDataFolder::TestData("player/animations"), "data/animations");
        const std::string models = *sFolder / "data/models";
        std::filesystem::create_directories(models);
        for (const std::filesystem::directory_entry& file :
             std::filesystem::directory_iterator(TempDataFolder::GameData("models")))
            if (file.path().filename().string().rfind("nine_puzzle_", 0) == 0 ||
                file.path().filename() == "heavy_block.model")
                std::filesystem::copy_file(file.path(), models + "/" + file.path().filename().string());
        sFolder->AddDemoSounds("data/sounds");
    }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", stepMs);
        FindCharacters();
        std::weak_ptr<Entity> slot;
        Messaging::trigger_event(CameraPlayerEvent(slot, engine->FindByName("camera")));
    }

    // Looks the two characters and the limbo up again (after a restart).
    void FindCharacters()
    {
        protagonist = engine->FindByName("Dirozurad_feet");
        minion = engine->FindByName("Minion_feet");
        ASSERT_TRUE(protagonist && minion);
        protagonistBody = protagonist->getChild("body");
        minionBody = minion->getChild("body");
        ASSERT_TRUE(protagonistBody && minionBody);
        protagonistPowers = protagonistBody->getComponent<PowerContainerCmp>();
        minionPowers = minionBody->getComponent<PowerContainerCmp>();
        limbo = Cmp<LimboCmp>("limbo");
        ASSERT_TRUE(protagonistPowers && minionPowers && limbo);
    }

    bool InControl(const std::shared_ptr<Entity>& root) const
    {
        return root->getComponent<PlayerControlCmp>()->isControlActive();
    }
    static glm::vec3 PositionOf(const std::shared_ptr<Entity>& entity)
    {
        return entity->getTransform().getTranlation();
    }
    void Teleport(const std::shared_ptr<Entity>& entity, const glm::vec3& position)
    {
        entity->getTransform().getTranlation() = position;
        if (std::shared_ptr<RigidBodyCmp> body = entity->getComponent<RigidBodyCmp>())
            body->setVelocity(glm::vec3(0.0f));
    }

    std::shared_ptr<Voice> VoiceOf(const std::shared_ptr<Entity>& entity, const std::string& alias) const
    {
        return LastVoice(entity, alias);
    }

    std::vector<int> States(const PowerContainerCmp& container) const
    {
        std::vector<int> states;
        for (const PowerContainerCmp::PowerSlot& slot : container.slots)
            states.push_back(slot.state);
        return states;
    }

    // The protagonist holds RUN, STRONG and MIGHT; the minion nothing.
    void GivePowers()
    {
        for (int i = 0; i < PowerContainerCmp::POWER_COUNT; ++i)
        {
            protagonistPowers->slots[i].setState(i == 0 || i == 2 || i == 4 ? 2 : 0);
            minionPowers->slots[i].setState(0);
        }
    }

    // Both characters stand on their altars (a few frames, so that the contacts persist) and INTERACT is
    // pressed on altar A; runs until the queued events are delivered.
    void Pair()
    {
        GivePowers();
        engine->RunFrames(5);
        Tap(SDLK_e);
        engine->RunFrames(3);
    }

    static inline std::unique_ptr<TempDataFolder> sFolder;
    std::shared_ptr<Entity> protagonist, minion, protagonistBody, minionBody;
    std::shared_ptr<PowerContainerCmp> protagonistPowers, minionPowers;
    std::shared_ptr<LimboCmp> limbo;
};
