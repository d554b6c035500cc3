// The power orb on the checkpoint test level: it hums, unlocks the strong power on contact, has a wailer cry
// its pick sound, goes silent and hidden, and after a checkpoint and a restart it is gone while the power
// comes back from the container's record.

#include "framework/WailerCmp.h"
#include "game/puzzles/CheckpointTestLevel.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "player/PowerPickableCmp.h"
#include "sound/Voice.h"

// Fixture on the checkpoint test level. Its helpers read the live scene through the `engine`,
// `body` and `player` members inherited from the base.
class PowerPickableCmpTest : public CheckpointTestLevel
{
protected:
    // Scans every entity and returns the first one that carries a WailerCmp, or null if there is
    // none. A null result is how the second contact shows that no new wailer was made.
    std::shared_ptr<Entity> Wailer() const
    {
        for (const std::shared_ptr<Entity>& entity : engine->AllEntities())
            if (entity->getComponent<WailerCmp>())
                return entity;
        return nullptr;
    }
    int Strong() const
    {
        // Reads the strong slot's state straight from the body's container. The tests expect 0
        // before the pickup and 2 once it is unlocked.
        return body->getComponent<PowerContainerCmp>()->slots[PowerContainerCmp::STRONG].state;
    }
    bool StrongPartShown() const
    {
        return player->getChild("Strong_Top_Left_Pt")->getComponent<RenderableCmp>()->isVisible();
    }
};

TEST_F(PowerPickableCmpTest, TheOrbUnlocksTheStrongPowerAndTheWailerCriesAndGoes)
{
    std::shared_ptr<PowerPickableCmp> orb = Cmp<PowerPickableCmp>("strong_orb");
    ASSERT_TRUE(orb);
    // Two frames let the orb start its aura voice before the test looks for it.
    engine->RunFrames(2);
    std::shared_ptr<Voice> aura = orb->getAuraVoice();
    ASSERT_TRUE(aura && aura->isPlaying()) << "the orb hums while it waits";
    ASSERT_EQ(Strong(), 0);
    ASSERT_FALSE(StrongPartShown());

    // Puts the character on the orb and runs a single frame, so the pickup must happen within that
    // frame.
    Place(glm::vec3(-6.0f, 0.5f, -10.0f), 1);
    EXPECT_TRUE(orb->isTaken());
    EXPECT_EQ(Strong(), 2);
    EXPECT_TRUE(StrongPartShown());
    EXPECT_FALSE(aura->isPlaying()) << "the aura stopped";
    EXPECT_FALSE(Find("strong_orb")->getComponent<CollisionCmp>()->isActive());
    EXPECT_FALSE(
        Find("strong_orb")->getChild("collectible_animated")->getComponent<RenderableCmp>()->isVisible());
    std::shared_ptr<Entity> wailer = Wailer();
    ASSERT_TRUE(wailer);
    EXPECT_TRUE(wailer->getComponent<WailerCmp>()->getVoice()) << "the wailer cries \"pick_power\"";
    // Only a weak reference is kept, and the local shared pointer is dropped on the next line.
    // That way the test itself does not keep the wailer alive, and expiry within 200 frames proves
    // that the wailer destroyed itself.
    std::weak_ptr<Entity> gone = wailer;
    wailer.reset();
    EXPECT_TRUE(engine->RunUntil([&] { return gone.expired(); }, 200)) << "the wailer destroys itself";

    // A second contact grants nothing more (the power given away meanwhile stays away).
    body->getComponent<PowerContainerCmp>()->setPowerState(PowerContainerCmp::STRONG, 0);
    // Reactivates the collider and zeroes the slot so that a fresh contact can be observed. Only
    // the orb's taken flag should then stop a second grant.
    Find("strong_orb")->getComponent<CollisionCmp>()->setActive(true);
    // Lifts the character 8 units clear first, so the next placement begins a new contact instead
    // of continuing the old one.
    Place(glm::vec3(-6.0f, 8.0f, -10.0f), 1);
    Place(glm::vec3(-6.0f, 0.5f, -10.0f), 2);
    EXPECT_EQ(Strong(), 0);
    EXPECT_FALSE(Wailer());
}

TEST_F(PowerPickableCmpTest, AfterACheckpointAndARestartTheOrbIsGoneAndThePowerComesFromTheRecord)
{
    WaitForCheckpoints();
    Touch("checkpoint_a");
    // One record per checkpoint touched, so the stack grows by exactly one each time.
    ASSERT_EQ(Stack().size(), 1u);
    EXPECT_FALSE(Stack().back().isMember("collectibles")) << "an orb not taken writes nothing";
    Touch("strong_orb");
    Touch("checkpoint_b");
    ASSERT_EQ(Stack().size(), 2u);
    EXPECT_EQ(Stack().back()["collectibles"]["400"]["taken"], true);
    EXPECT_EQ(Stack().back()["active_powers"]["41"]["strong"], 2);

    // Restart reloads from the newest record, the one taken after the orb.
    Restart();
    EXPECT_FALSE(Find("strong_orb"));
    EXPECT_EQ(Strong(), 2);
    EXPECT_TRUE(StrongPartShown());

    // Revert steps back to the older record, taken before the orb, so the orb returns and the slot
    // is 0 again.
    Revert();
    EXPECT_TRUE(Find("strong_orb")) << "the older checkpoint was taken before the orb";
    EXPECT_EQ(Strong(), 0);
}
