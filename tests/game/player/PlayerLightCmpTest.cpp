// The protagonist's breathing light and life pulse, stepped by hand with exact times.

#include "PlayerTestLevel.h"
#include "anim/AnimationEvents.h"
#include "gfx/RenderableCmp.h"
#include "gfx/lighting/PointLightCmp.h"
#include "player/PlayerLifeEmissiveCmp.h"
#include "player/PlayerLightCmp.h"

#include "world/Space.h"

class PlayerLightTest : public PlayerTestLevel
{
protected:
    // A fresh lamp (logic started at once) whose components the test steps by hand.
    std::shared_ptr<Entity> Lamp()
    {
        std::shared_ptr<Entity> lamp = root->getSpace()->InstantiateArchetype("breathing_lamp.arche");
        EXPECT_TRUE(lamp);
        lamp->getComponent<PlayerLightCmp>()->setActive(false);
        lamp->getComponent<PlayerLifeEmissiveCmp>()->setActive(false);
        return lamp;
    }
};

TEST_F(PlayerLightTest, TheLightReachBreathesFromDToDPlusAFewCentimetresAndBack)
{
    std::shared_ptr<Entity> lamp = Lamp();
    std::shared_ptr<PlayerLightCmp> breath = lamp->getComponent<PlayerLightCmp>();
    std::shared_ptr<PointLightCmp> light = lamp->getComponent<PointLightCmp>();

    const struct
    {
        float until;
        float reach;
    } samples[] = {{0.625f, 10.025f}, {1.25f, 10.05f}, {1.875f, 10.025f}, {2.5f, 10.0f}, {3.125f, 10.025f}};
    float time = 0.0f;
    for (const auto& sample : samples)
    {
        while (time < sample.until - 1e-4f)
        {
            breath->Update(0.125f);
            time += 0.125f;
        }
        EXPECT_NEAR(light->getAttenuation().getMaxDistance(), sample.reach, 1e-4f) << "at " << time;
    }
    // A reach written from elsewhere is overwritten by the next step.
    light->getAttenuation().setMaxDistance(3.0f);
    breath->Update(0.125f);
    EXPECT_GT(light->getAttenuation().getMaxDistance(), 10.0f);
}

TEST_F(PlayerLightTest, TheLifePulseSwingsUntilTheDieClipEnds)
{
    std::shared_ptr<Entity> lamp = Lamp();
    std::shared_ptr<PlayerLifeEmissiveCmp> pulse = lamp->getComponent<PlayerLifeEmissiveCmp>();
    float& intensity = lamp->getChild("Life")->getComponent<RenderableCmp>()->getEmissIntensity();
    EXPECT_FLOAT_EQ(intensity, 0.5f);
    pulse->Update(0.625f);
    EXPECT_NEAR(intensity, 0.75f, 1e-5f);
    pulse->Update(0.625f);
    EXPECT_NEAR(intensity, 1.0f, 1e-5f);
    pulse->Update(0.625f);
    EXPECT_NEAR(intensity, 0.75f, 1e-5f) << "on the way back down";

    pulse->StopPulse();
    EXPECT_FALSE(pulse->isPulsing());
    pulse->Update(0.3f);
    EXPECT_NEAR(intensity, 0.75f, 1e-5f) << "stopped for good";

    // The controller stops its own character's pulse when the "Die" clip ends.
    std::shared_ptr<PlayerLifeEmissiveCmp> own = root->getComponent<PlayerLifeEmissiveCmp>();
    EXPECT_TRUE(own->isPulsing());
    root->HandleEvent(AnimationEndedEvent(anim, "Die", "die.anim"));
    EXPECT_FALSE(own->isPulsing());
}
