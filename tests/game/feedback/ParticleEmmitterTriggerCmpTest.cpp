// Signals switch a spray on and off, and drop dust from a ceiling.

#include "feedback/ParticleEmmitterTriggerCmp.h"

#include "FeedbackEffectsLevel.h"
#include "feedback/CeilingDustCmp.h"
#include "gfx/ParticleSystemCmp.h"

class ParticleEmmitterTriggerCmpTest : public FeedbackEffectsLevel
{
protected:
    // Looked up anew on each call, so a test always gets the current component of the spray
    // entity.
    std::shared_ptr<ParticleSystemCmp> Spray() const { return Cmp<ParticleSystemCmp>("spray"); }
};

TEST_F(ParticleEmmitterTriggerCmpTest, EachSignalInvertsTheSprayWhichStartsOff)
{
    std::shared_ptr<ParticleSystemCmp> spray = Spray();
    std::shared_ptr<Entity> spraySwitch = Find("spray_switch");
    // The spray starts switched off even though its own data makes it emit.
    EXPECT_FALSE(spray->getEmitter()->isEmitting()) << "switched off at start, though its data emits";
    // Deactivating the system first shows that a signal also turns an inactive system back on.
    spray->setActive(false);
    Signal(spraySwitch, true);
    EXPECT_TRUE(spray->getEmitter()->isEmitting());
    EXPECT_TRUE(spray->isActive()) << "the signal wakes an inactive system";
    // Press and release both invert, so the state follows the count of signals.
    Signal(spraySwitch, false);
    EXPECT_FALSE(spray->getEmitter()->isEmitting()) << "a release switches too";
    Signal(spraySwitch, false);
    EXPECT_TRUE(spray->getEmitter()->isEmitting()) << "odd count: on";
}

TEST_F(ParticleEmmitterTriggerCmpTest, ASwitchWithoutParticlesIsWarnedOnceAndIgnoresItsSignals)
{
    // Four rounds of signals on both broken switches give one warning each and leave the spray
    // untouched.
    for (int i = 0; i < 4; ++i)
    {
        Signal(Find("unset_switch"));
        Signal(Find("floor_switch"));
        engine->RunFrames(1);
    }
    EXPECT_EQ(LogCount("\"particles_to_activate\" of \"unset_switch\" names no entity"), 1u);
    EXPECT_EQ(LogCount("\"floor\", the particles of \"floor_switch\", has no ParticleSystemCmp"), 1u);
    EXPECT_FALSE(Spray()->getEmitter()->isEmitting()) << "other switches leave the spray alone";
}

TEST_F(ParticleEmmitterTriggerCmpTest, EverySignalDropsOneMoreDust)
{
    std::shared_ptr<Entity> dropper = Find("dust_dropper");
    EXPECT_EQ(Count("dust"), 0);
    for (int i = 0; i < 5; ++i)
        Signal(dropper, i % 2 == 0);
    EXPECT_EQ(Count("dust"), 5);
    std::shared_ptr<Entity> dust = Find("dust");
    EXPECT_EQ(dust->getTransform().getTranlation(), glm::vec3(3.0f, 6.0f, -5.0f)) << "at the dropper";
}
