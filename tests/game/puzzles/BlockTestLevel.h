#pragma once
// The block test level (tests/data/blocks) run through the engine harness at 17 ms a frame: a floor, the
// protagonist with the strong and magnetic powers on its body, a plain camera handed to it, and one stretch
// of floor per case (a block to push onto the button that opens a door, a heavy block and heavy buttons,
// blocks to lift, to pull with the magnet, to fall on the character, blocks with alterers, a scale). The
// level is copied once per test program into a temporary folder together with the demo sounds, the clips
// and the models the level switches to, so that sounds really play; the audio mixes one frame step per
// frame. Shared by the puzzle and the player tests.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <SDL_keycode.h>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "cameras/CameraEvents.h"
#include "core/Messaging.h"
#include "physics/RigidBodyCmp.h"
#include "player/PowerContainerCmp.h"
#include "sound/Voice.h"
#include "support/EmitterVoices.h"
#include "support/EngineHarness.h"
#include "support/LevelTest.h"
#include "support/ScriptedInput.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"

class BlockTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("blocks");
        // The models the heavy block and the heavy button switch to, as the build writes them.
        sFolder->AddTestLevel("blocks", {"heavy_button.model", "heavy_block.model"});
    }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", STEP_MS);
        player = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(player);
        body = player->getChild("body");
        ASSERT_TRUE(body);
        rigidBody = player->getComponent<RigidBodyCmp>();
        powers = body->getComponent<PowerContainerCmp>();
        ASSERT_TRUE(rigidBody && powers);
        std::weak_ptr<Entity> slot;
        Messaging::trigger_event(CameraPlayerEvent(slot, engine->FindByName("camera")));
    }

    // Puts the character at `position` facing -Z (or +Z), at rest, and lets it settle for `frames` frames.
    void Place(const glm::vec3& position, unsigned frames = 10, bool facePlusZ = false)
    {
        player->getTransform().getTranlation() = position;
        player->getTransform().setOrientation(facePlusZ ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f)
                                                        : glm::quat(0.0f, 0.0f, 1.0f, 0.0f));
        rigidBody->setVelocity(glm::vec3(0.0f));
        engine->RunFrames(frames);
    }
    glm::vec3 Position() const { return player->getTransform().getTranlation(); }
    static glm::vec3 PositionOf(const std::shared_ptr<Entity>& entity)
    {
        return entity->getTransform().getTranlation();
    }

    std::shared_ptr<Voice> VoiceOf(const std::shared_ptr<Entity>& entity, const std::string& alias) const
    {
        return LastVoice(entity, alias);
    }
    bool IsPlaying(const std::shared_ptr<Entity>& entity, const std::string& alias) const
    {
        return IsVoicePlaying(entity, alias);
    }

    void setPower(PowerContainerCmp::PowerIndex index, int state) { powers->slots[index].setState(state); }

    static inline std::unique_ptr<TempDataFolder> sFolder;
    std::shared_ptr<Entity> player;
    std::shared_ptr<Entity> body;
    std::shared_ptr<RigidBodyCmp> rigidBody;
    std::shared_ptr<PowerContainerCmp> powers;
};
