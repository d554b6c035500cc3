// The emitter and listener components: documents (wrong types skipped with a warning), replay of an
// alias, voices following their entity, the listener's pose, and placement heard in the mix.

#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "sound/AudioAPI.h"
#include "sound/SoundEmitterCmp.h"
#include "sound/SoundListenerCmp.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "sound/VoiceGroup.h"
#include "sound/audio/Channel.h"
#include "sound/audio/System.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

#include "SoundFixture.h"
#include "support/ConsoleCapture.h"
#include "support/JsonText.h"

namespace
{

// Fixture that copies three demo files into a data folder and scans it, so emitter documents
// naming "beep.wav" or "low_hum.wav" resolve to sound resources.
class SoundCmpTest : public SoundFixture
{
protected:
    void SetUp() override
    {
        SoundFixture::SetUp();
        const std::string folder = mHome.path() + "/data";
        std::filesystem::create_directories(folder);
        // The document beep.wav.meta is copied next to beep.wav so the scan finds it alongside its
        // audio file.
        for (const char* file : {"beep.wav", "beep.wav.meta", "low_hum.wav"})
            std::filesystem::copy_file(Demo(file), folder + "/" + file);
        // The scan runs only after all three copies exist, so every file is in the folder when the
        // resources are created.
        ISingleton<ResourceManager>::getInstance().ScanAndCreateResources(folder.c_str());
    }

    // An entity carrying an emitter loaded from the document.
    std::shared_ptr<SoundEmitterCmp> MakeEmitter(const std::string& document, std::shared_ptr<Entity>& entity)
    {
        entity = Memory::MakeShared<Entity>();
        std::shared_ptr<SoundEmitterCmp> emitter = Memory::MakeShared<SoundEmitterCmp>();
        emitter->Load(ParseJson(document));
        entity->AddComponent(emitter);
        return emitter;
    }
};

TEST_F(SoundCmpTest, EmitterDocumentsSkipMembersOfTheWrongTypeWithAWarning)
{
    std::shared_ptr<Entity> entity;
    // One capture spans both emitter loads and the listener load, so every warning below is read
    // from a single Take.
    ConsoleCapture console;
    std::shared_ptr<SoundEmitterCmp> emitter =
        MakeEmitter(R"({"sounds": {"beep": "beep.wav", "bad": 3}, "group": 7})", entity);
    // A second load of "beep" hits an alias that already exists: it warns about the duplicate and
    // leaves the first binding, so one sound remains and it is still beep.wav.
    emitter->Load(ParseJson(R"({"sounds": {"beep": "low_hum.wav"}})"));
    std::shared_ptr<SoundListenerCmp> listener = Memory::MakeShared<SoundListenerCmp>();
    // "yes" is a string, not a boolean, so the member is skipped and isCamera keeps its default of
    // false.
    listener->Load(ParseJson(R"({"isCamera": "yes"})"));
    const std::string log = console.Take();
    EXPECT_NE(log.find("WARNING SoundEmitterCmp::Load: \"sounds\" member \"bad\""), std::string::npos) << log;
    EXPECT_NE(log.find("WARNING SoundEmitterCmp::Load: \"group\" is not a string"), std::string::npos) << log;
    EXPECT_NE(
        log.find("WARNING SoundEmitterCmp::AddSound: Duplicated sounds in the load info of the component."),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("WARNING SoundListenerCmp::Load: \"isCamera\""), std::string::npos) << log;
    EXPECT_FALSE(listener->isCamera());
    EXPECT_EQ(emitter->getSounds().size(), 1u);
    // The group 7 was skipped as not a string, so the default group name stays.
    EXPECT_EQ(emitter->getGroupName(), "Master"); // kept
    EXPECT_EQ(emitter->getSounds().at("beep").sound.getUnderlyingResource()->getName(),
              "beep.wav");                                    // first kept
    EXPECT_EQ(System().getVoiceGroups().count("Master"), 1u); // made by LogicInit

    // A fresh capture keeps the Play warning apart from the load warnings above.
    ConsoleCapture unknown;
    EXPECT_EQ(emitter->Play("missing"), nullptr);
    EXPECT_NE(unknown.Take().find("WARNING SoundEmitterCmp::Play: Sound with name 'missing' was not loaded"),
              std::string::npos);
}

TEST_F(SoundCmpTest, ReplayingAnAliasStopsItsFirstVoiceWithOneCallback)
{
    std::shared_ptr<Entity> entity;
    std::shared_ptr<SoundEmitterCmp> emitter = MakeEmitter(R"({"sounds": {"beep": "beep.wav"}})", entity);
    std::shared_ptr<Voice> first = emitter->Play("beep");
    ASSERT_NE(first, nullptr);
    int calls = 0;
    first->setCallBack([&] { ++calls; });
    EXPECT_EQ(first->getVoiceGroup(), System().getVoiceGroup("Master"));
    // One update mixes the first voice before the alias is played again.
    Update();
    std::shared_ptr<Voice> second = emitter->Play("beep");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    // Twenty updates mix 20 × 768 = 15360 frames, more than the 12000 frames of beep.wav.
    Update(20); // the stopped voice's channel end reaches no voice: no second call
    EXPECT_EQ(calls, 1);

    // setLoop and setVolume reach the alias's latest voice.
    std::shared_ptr<Voice> third = emitter->Play("beep");
    // Looping on sets the latest voice's loop count to -1, meaning endless.
    emitter->setLoop("beep", true);
    EXPECT_EQ(third->getLoopCount(), -1);
    // A volume of 3 is clamped to 1, as a document volume of 3 is.
    emitter->setVolume("beep", 3.0f);
    EXPECT_EQ(third->getVolume(), 1.0f);
    emitter->setPause("beep", true);
    EXPECT_TRUE(third->isPaused());
    // LogicDestroy stops the emitter's voices.
    emitter->LogicDestroy();
    EXPECT_FALSE(third->isValid());
}

TEST_F(SoundCmpTest, AVoiceFollowsItsEntityInTheFrameItMoves)
{
    std::shared_ptr<Entity> entity;
    std::shared_ptr<SoundEmitterCmp> emitter = MakeEmitter(R"({"sounds": {"hum": "low_hum.wav"}})", entity);
    std::shared_ptr<Voice> voice = emitter->Play("hum");
    ASSERT_NE(voice, nullptr);
    // The entity is moved before the update, so the check after that same update tests that the
    // voice follows without a frame's delay.
    entity->getTransform().getTranlation() = glm::vec3(1.0f, 0.0f, 0.0f);
    Update();
    EXPECT_EQ(voice->getPosX(), 1.0f);
    // The cast reaches the back-end channel, whose 3D attributes are what the mixer actually uses.
    auto* channel = static_cast<SoundAPIs::Audio::AudioVoice&>(*voice).getChannel();
    ASSERT_NE(channel, nullptr);
    Audio::Vector position;
    Audio::Vector velocity;
    channel->get3DAttributes(&position, &velocity);
    EXPECT_EQ(position.x, 1.0f);
    // The expected velocity equals the one-unit move made in that single update.
    EXPECT_EQ(velocity.x, 1.0f);
    EXPECT_EQ(voice->getModes() & 0x03u, 0x02u); // positioned: 3D
}

TEST_F(SoundCmpTest, TheListenerHandsItsPoseAndASoundAtItsRightIsLouderOnTheRight)
{
    std::shared_ptr<Entity> ear = Memory::MakeShared<Entity>();
    ear->AddComponent(Memory::MakeShared<SoundListenerCmp>());
    // A 90° turn about +y is expected to turn the listener's forward to +x while up stays +y.
    ear->getTransform().Rotate(90.0f, glm::vec3(0.0f, 1.0f, 0.0f));
    Update();
    Audio::Vector forward;
    Audio::Vector up;
    // Listener 0 is queried, with null for the position and velocity it does not need.
    mpAPI->getAudioSystem()->get3DListenerAttributes(0, nullptr, nullptr, &forward, &up);
    EXPECT_NEAR(forward.x, 1.0f, 1e-5f);
    EXPECT_NEAR(forward.z, 0.0f, 1e-5f);
    EXPECT_NEAR(up.y, 1.0f, 1e-5f);

    // Facing +x with +y up, the listener's right is -z: a source there is louder on the right.
    std::shared_ptr<Entity> source;
    std::shared_ptr<SoundEmitterCmp> emitter = MakeEmitter(R"({"sounds": {"hum": "low_hum.wav"}})", source);
    source->getTransform().getTranlation() = glm::vec3(0.0f, 0.0f, -3.0f);
    ASSERT_NE(emitter->Play("hum"), nullptr);
    // Clearing the capture makes frame 0 the start of this emitter's mix.
    mMix.clear();
    Update(10);
    // Both sides are measured over frames [768, 7680): the ten updates minus the first one.
    const float left = Rms(0, scStep, 10 * scStep);
    const float right = Rms(1, scStep, 10 * scStep);
    EXPECT_GT(right, 0.05f);
    EXPECT_LT(left, 0.1f * right);
}

} // namespace
