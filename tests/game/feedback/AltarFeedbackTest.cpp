// Power altars glowing in turn and water-altar sprays aimed at the reached water level.

#include <algorithm>
#include <vector>

#include "FeedbackTestLevel.h"
#include "core/Listener.h"
#include "core/Messaging.h"
#include "feedback/FeedbackEvents.h"
#include "feedback/MinionAltarFeedback.h"
#include "feedback/WaterFeedbackCmp.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "feedback/CollectibleShineCmp.h"
#include "support/ConsoleCapture.h"
#include "support/JsonText.h"
#include "water/WaterEvents.h"

namespace
{
// The previous ids of every FirstFeedbackDoneEvent sent while it lives.
class FirstFeedbackProbe : public Messaging::Listener
{
public:
    // Registration happens at construction, so only events sent after the probe exists are
    // recorded.
    FirstFeedbackProbe() { get_event_handler().register_global_handler(this, &FirstFeedbackProbe::On); }
    // Filled in the order the events arrive; the first entry is the first pulse's sender.
    std::vector<std::uint32_t> senders;

private:
    void On(const FirstFeedbackDoneEvent& e) { senders.push_back(e.altar_prev_id); }
};
} // namespace

class AltarFeedbackTest : public FeedbackTestLevel
{
protected:
    // Reads the emissive intensity of the altar's "altar_model" child, the value the altar
    // feedback drives.
    float Glow(const char* altar) const
    {
        return Find(altar)->getChild("altar_model")->getComponent<RenderableCmp>()->getEmissIntensity();
    }
};

TEST_F(AltarFeedbackTest, TheFirstAltarPulsesEveryFourSecondsAndOnlyItsPartnerAnswers)
{
    const char* altars[] = {"altar_first", "altar_second", "altar_other", "altar_lone"};
    std::vector<std::shared_ptr<MinionAltarFeedback>> feedback;
    for (const char* name : altars)
    {
        feedback.push_back(Cmp<MinionAltarFeedback>(name));
        // Switched off so that only the hand-stepped updates below advance the altars; every altar
        // starts dark.
        Find(name)->setActive(false);
        EXPECT_FLOAT_EQ(Glow(name), 0.0f) << name;
    }
    FirstFeedbackProbe probe;
    // 10 s of frames, the altars updated in level order: when each glows and when the events go out.
    std::vector<float> firstLit;
    std::vector<float> secondLit;
    std::vector<float> events;
    float peak = 0.0f;
    float time = 0.0f;
    // With DT = 0.017, 10 / DT truncates to 588 frames, ending just before 10 s.
    for (int frame = 0; frame < static_cast<int>(10.0f / DT); ++frame)
    {
        // Compared after this frame's updates: a grown count means one of them sent a
        // FirstFeedbackDoneEvent.
        const std::size_t sent = probe.senders.size();
        for (const std::shared_ptr<MinionAltarFeedback>& altar : feedback)
            altar->Update(DT);
        // Times are taken at the end of each frame, after the updates.
        time += DT;
        if (probe.senders.size() != sent)
            events.push_back(time);
        if (Glow("altar_first") > 0.0f)
            firstLit.push_back(time);
        if (Glow("altar_second") > 0.0f)
            secondLit.push_back(time);
        // The partner's brightest glow must reach exactly 5.
        peak = std::max(peak, Glow("altar_second"));
        EXPECT_FLOAT_EQ(Glow("altar_other"), 0.0f) << "connected to another altar, at " << time;
        EXPECT_FLOAT_EQ(Glow("altar_lone"), 0.0f) << "order 0, at " << time;
    }
    // 3 x 0.017 = 0.051 s of tolerance per cycle.
    const float slack = 3.0f * DT; // the cycle starts a pulse in the update that ends the wait
    ASSERT_EQ(events.size(), 2u) << "one event per pulse, at 4 s and 8 s";
    EXPECT_NEAR(events[0], 4.0f, slack);
    // The second pulse gets twice the slack because the per-cycle delay can build up over two
    // cycles.
    EXPECT_NEAR(events[1], 8.0f, 2.0f * slack);
    // The event carries the first altar's previous id, which is how its partner recognises it.
    EXPECT_EQ(probe.senders[0], Find("altar_first")->getPrevID());
    ASSERT_FALSE(firstLit.empty());
    EXPECT_NEAR(firstLit.front(), 2.0f, slack);
    ASSERT_FALSE(secondLit.empty());
    EXPECT_NEAR(secondLit.front(), 4.0f, slack) << "dark until the first event";
    EXPECT_FLOAT_EQ(peak, 5.0f);
    for (const float t : firstLit)
        EXPECT_FALSE(t > 4.0f && t < 6.0f - slack) << "the first waits while its partner pulses, at " << t;
    for (const float t : secondLit)
        EXPECT_TRUE((t > 4.0f - slack && t < 6.0f) || (t > 8.0f - 2.0f * slack)) << "pulse at " << t;
}

TEST_F(AltarFeedbackTest, AnAltarWithoutItsModelOrPartnerWarnsOnceAndStaysInert)
{
    ConsoleCapture console;
    std::shared_ptr<Entity> bare = Make("bare_altar.arche");
    std::shared_ptr<MinionAltarFeedback> feedback = bare->getComponent<MinionAltarFeedback>();
    for (int i = 0; i < 3; ++i)
    {
        // The bare altar has neither a model nor a partner. Three rounds of event and update must
        // still give each warning only once.
        Messaging::trigger_event(FirstFeedbackDoneEvent(Find("altar_first")->getPrevID()));
        feedback->Update(1.0f);
    }
    const std::string log = console.Take();
    EXPECT_EQ(CountOf(log, "WARNING MinionAltarFeedback::LogicInit: \"bare_altar\" has no \"altar_model\""),
              1)
        << log;
    EXPECT_EQ(CountOf(log, "WARNING MinionAltarFeedback::OnFirstFeedbackDone: \"bare_altar\""), 1) << log;
}

TEST_F(AltarFeedbackTest, TheSprayPointsDownAboveTheAltarsLevelStillAtItAndUpBelow)
{
    std::shared_ptr<Entity> altar = Make("water_altar.arche"); // its level is 2
    std::shared_ptr<Entity> spray = altar->getChild("Water_altar_particles");
    Particles::ParticleEmitter* emitter = spray->getComponent<ParticleSystemCmp>()->getEmitter();
    const struct
    {
        float reached;
        float velocity;
        float height;
    } cases[] = {{5.0f, -2.0f, 1.5f}, {2.0f, 0.0f, 0.5f}, {-1.0f, 2.0f, 0.0f}, {2.001f, -2.0f, 1.5f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.reached);
        // The spray is moved away before each event, so the expected position can only come from
        // the handler and not from the previous case.
        spray->getTransform().getTranlation() = glm::vec3(3.0f);
        Messaging::trigger_event(WaterMoveFinishedEvent(c.reached));
        EXPECT_EQ(emitter->getStartVel(), glm::vec3(0.0f, c.velocity, 0.0f));
        EXPECT_EQ(spray->getTransform().getTranlation(), glm::vec3(0.0f, c.height, 0.0f));
    }

    // Without a spray: one warning, whatever the number of moves.
    ConsoleCapture console;
    // This altar has no "Water_altar_particles" child; two water moves must give a single warning.
    Make("dry_altar.arche");
    Messaging::trigger_event(WaterMoveFinishedEvent(1.0f));
    Messaging::trigger_event(WaterMoveFinishedEvent(3.0f));
    EXPECT_EQ(CountOf(console.Take(), "WARNING WaterFeedbackCmp::OnWaterMoveFinished: \"dry_altar\" has no "
                                      "\"Water_altar_particles\""),
              1);
}

// No level fixture is used; the modules are started so that Load can run and log its warnings.
TEST(FeedbackDocumentTest, MalformedValuesWarnOnceEachAndKeepTheDefaults)
{
    EngineHarness::StartModules();
    ConsoleCapture console;
    MinionAltarFeedback altar;
    // A string for feedback_order keeps the default of 1.
    altar.Load(ParseJson(R"({"feedback_order": "two"})"));
    EXPECT_EQ(altar.feedback_order, 1);
    // A document that is an array rather than an object also keeps the default; together with the
    // line above this gives two warnings.
    altar.Load(ParseJson(R"([2])"));
    EXPECT_EQ(altar.feedback_order, 1);
    CollectibleShineCmp shine;
    // The array for new_intensity and the string for interpolation_time fall back to 4 and 1.5,
    // while the valid original_intensity of 0.5 loads; two bad values give two warnings.
    shine.Load(
        ParseJson(R"({"new_intensity": [4], "original_intensity": 0.5, "interpolation_time": "long"})"));
    EXPECT_FLOAT_EQ(shine.new_intensity, 4.0f);
    EXPECT_FLOAT_EQ(shine.original_intensity, 0.5f);
    EXPECT_FLOAT_EQ(shine.interpolation_time, 1.5f);
    const std::string log = console.Take();
    EXPECT_EQ(CountOf(log, "WARNING MinionAltarFeedback::Load"), 2) << log;
    EXPECT_EQ(CountOf(log, "WARNING CollectibleShineCmp::Load"), 2) << log;
}
