// The sound system: installing the back end, the per-frame update with the release of finished voices,
// the importer registrations, the sound documents and the unloading of sounds at destruction.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Messaging.h"
#include "sound/AudioAPI.h"
#include "sound/ISoundAPI.h"
#include "sound/SoundCmp.h"
#include "sound/SoundImporter.h"
#include "sound/SoundSystem.h"
#include "sound/Voice.h"
#include "sound/VoiceGroup.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"

#include "support/EngineBusTest.h"
#include "support/JsonText.h"

namespace
{

// Records calls from the fake voices, the fake API and the components in the order they happen; it
// is static, so SetUp clears it for each test.
std::vector<std::string>& Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

// A voice whose only state is validity: StopPlayback marks it invalid, and that is what
// SoundSystem::Update treats as finished.
class FakeVoice : public Voice
{
public:
    explicit FakeVoice(std::string name) : Voice(0x22, false), mName(std::move(name)) {}
    bool isValid() const override { return mbValid; }
    void apply3DPosition(float, float, float, float, float, float) override {}
    void applyPan(float) override {}
    void applyPause(bool) override {}
    void StopPlayback() override { mbValid = false; }
    void applyVolume(float) override {}

    // Read by FakeAPI::ReleaseVoice to name the voice in the journal.
    std::string mName;
    bool mbValid = true;
};

// Journals Update and ReleaseVoice; everything else does nothing.
class FakeAPI : public SoundAPIs::ISoundAPI
{
public:
    // Journals its call so the test can check that the back end updates after the components.
    void Update() override { Journal().push_back("api.update"); }
    void setListenerPos(float, float, float) override {}
    void setListenerUp(float, float, float) override {}
    void setListenerForward(float, float, float) override {}
    unsigned getVoiceLimit() const override { return 100; }
    // The cast assumes every released voice is a FakeVoice, which holds for the voices these tests
    // install.
    void ReleaseVoice(std::shared_ptr<Voice> voice) override
    {
        Journal().push_back("release " + static_cast<FakeVoice&>(*voice).mName);
    }
    std::shared_ptr<Sound> LoadSound(const std::string&, const unsigned int&) override { return nullptr; }
    std::shared_ptr<Voice> PlaySound(std::shared_ptr<Sound>, bool) override { return nullptr; }
    std::shared_ptr<VoiceGroup> CreateVoiceGroup(const std::string&) override { return nullptr; }
    void DestroyVoiceGroup(std::shared_ptr<VoiceGroup>) override {}
    bool ReverbIsActive() const override { return false; }
    void ReverbGetPosition(float&, float&, float&) const override {}
    std::pair<float, float> ReverbGetRange() const override { return {0.0f, 0.0f}; }
    float ReverbGetDecayTime() const override { return 0.0f; }
    void ReverbGetDelay(float&, float&, float&) const override {}
    void ReverbGetFrequencies(float&, float&, float&) const override {}
    float ReverbGetDiffusion() const override { return 0.0f; }
    float ReverbGetDensity() const override { return 0.0f; }
    void ReverbGetRoomEffect(float&, float&, float&) const override {}
    void ReverbSetActive(bool) override {}
    void ReverbSetPosition(float, float, float) override {}
    void ReverbSetRange(const std::pair<float, float>&) override {}
    void ReverbSetDecayTime(float) override {}
    void ReverbSetDelay(float, float, float) override {}
    void ReverbSetFrequencies(float, float, float) override {}
    void ReverbSetDiffusion(float) override {}
    void ReverbSetDensity(float) override {}
    void ReverbSetRoomEffect(float, float, float) override {}
    void AddEffectToVoice(const std::shared_ptr<Voice>&, SoundEffectType) override {}
};

// Sound component whose Update journals its own name, so the order of component updates shows up
// in the journal.
class JournalSoundCmp : public SoundCmp
{
public:
    RTTI_DECLARE_TYPE;
    explicit JournalSoundCmp(std::string name = "") : mName(std::move(name)) {}
    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "JournalSoundCmp"; }
    void Update() override { Journal().push_back(mName + ".update"); }

private:
    std::string mName;
};
// Registers the type under the given name with SoundCmp as its base.
RTTI_DEFINE_TYPE(JournalSoundCmp, "class JournalSoundCmp", SoundCmp);

class SoundSystemTest : public EngineBusTest
{
protected:
    // No back end is installed here; each test installs its own, or none.
    void SetUp() override
    {
        EngineBusTest::SetUp();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<SoundSystem>::InitializeInstance();
        Journal().clear();
    }
    void TearDown() override
    {
        // Some tests shut the system down themselves, so shutdown runs only if an instance
        // remains.
        if (ISingleton<SoundSystem>::hasInstance())
            ISingleton<SoundSystem>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    static SoundSystem& System() { return ISingleton<SoundSystem>::getInstance(); }
};

// The cases run in order on one system, so each sees the result of the ones before: a null is
// refused while no back end is set, the first is accepted, and then both a second back end and a
// null get the "already" message, so that check is made before the null check.
TEST_F(SoundSystemTest, InitializeAPIRefusesAnEmptyOrASecondBackEnd)
{
    const std::shared_ptr<SoundAPIs::ISoundAPI> first = std::make_shared<FakeAPI>();
    struct Case
    {
        std::shared_ptr<SoundAPIs::ISoundAPI> api;
        const char* error; // null: accepted
    } cases[] = {
        {nullptr, "The API should not be nullptr!!"},
        {first, nullptr},
        {std::make_shared<FakeAPI>(), "The SoundSystem has already an API!!"},
        {nullptr, "The SoundSystem has already an API!!"},
    };
    for (const Case& c : cases)
    {
        // Recorded before each attempt so a refusal can be checked to leave the installed back end
        // unchanged.
        const std::shared_ptr<SoundAPIs::ISoundAPI> before = System().getAPI();
        if (c.error == nullptr)
        {
            EXPECT_NO_THROW(System().InitializeAPI(c.api));
            EXPECT_EQ(System().getAPI(), c.api);
            continue;
        }
        try
        {
            System().InitializeAPI(c.api);
            ADD_FAILURE() << "no exception for " << c.error;
        }
        catch (const SoundSystemException& e)
        {
            EXPECT_STREQ(e.what(), c.error);
            EXPECT_EQ(e.getKind(), 3);
        }
        EXPECT_EQ(System().getAPI(), before) << c.error; // a refused back end changes nothing
    }
    EXPECT_EQ(System().getAPI(), first);
}

// Expects components in registration order, then the back end's update, then the release of
// finished voices.
TEST_F(SoundSystemTest, UpdateRunsComponentsThenTheBackEndThenReleasesFinishedVoices)
{
    System().InitializeAPI(std::make_shared<FakeAPI>());
    std::vector<std::shared_ptr<Entity>> entities;
    for (const char* name : {"listener", "emitter"})
    {
        entities.push_back(Memory::MakeShared<Entity>());
        entities.back()->AddComponent(Memory::MakeShared<JournalSoundCmp>(name));
    }
    std::shared_ptr<FakeVoice> a = std::make_shared<FakeVoice>("a");
    std::shared_ptr<FakeVoice> b = std::make_shared<FakeVoice>("b");
    std::shared_ptr<FakeVoice> c = std::make_shared<FakeVoice>("c");
    // Starting from {a, null, b, c} with b stopped, only b journals a release, the null slot is
    // dropped silently, and the list closes up to {a, c}.
    System().getVoices() = {a, nullptr, b, c};
    b->StopPlayback();

    System().Update();
    EXPECT_EQ(Journal(),
              (std::vector<std::string>{"listener.update", "emitter.update", "api.update", "release b"}));
    ASSERT_EQ(System().getUsedVoiceNum(), 2u);
    EXPECT_EQ(System().getVoices()[0], a);
    EXPECT_EQ(System().getVoices()[1], c);

    // An unregistered component is no longer updated; unregistering it again changes nothing.
    Journal().clear();
    // The second Unregister must change nothing; the following update still runs the emitter.
    entities[0]->getComponents()[0]->Unregister();
    entities[0]->getComponents()[0]->Unregister();
    System().Update();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"emitter.update", "api.update"}));
}

TEST_F(SoundSystemTest, BackEndStartsWithoutAnAudioDevice)
{
    ::setenv("SDL_AUDIODRIVER", "dummy", 0);
    std::shared_ptr<SoundAPIs::Audio::AudioAPI> api = Memory::MakeShared<SoundAPIs::Audio::AudioAPI>();
    // Constructing the back end publishes it as spInstance.
    EXPECT_EQ(SoundAPIs::Audio::AudioAPI::spInstance, api.get());
    EXPECT_EQ(api->getVoiceLimit(), 100u);
    EXPECT_EQ(api->LoadSound("missing.wav", 0x22), nullptr);
    System().InitializeAPI(api);
    // Dropping the test's reference leaves the system holding the back end, so the update still
    // has one to use.
    api.reset();
    System().Update();
    ISingleton<SoundSystem>::ShutdownInstance(); // releases the back end
    // spInstance is cleared only once the system's shutdown has let go of the last reference.
    EXPECT_EQ(SoundAPIs::Audio::AudioAPI::spInstance, nullptr);
}

TEST_F(SoundSystemTest, AudioFilesBecomeSoundResourcesUnloadedWithTheSystem)
{
    const std::string folder = mHome.path() + "/data";
    std::filesystem::create_directories(folder);
    // Each file holds only "x"; the extension alone decides whether a sound resource is created.
    for (const char* file : {"a.mp3", "b.wav", "c.ogg", "d.WAV"})
        std::ofstream(folder + "/" + file) << "x";
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    resources.ScanAndCreateResources(folder.c_str());
    ResourceManager::ResourceCollection* sounds =
        resources.getResourceCollection(SoundAPIs::Audio::AudioSound::scType);
    ASSERT_NE(sounds, nullptr);
    EXPECT_EQ(sounds->size(), 3u); // ".WAV" has no importer

    // A sound no file could give (these files hold no audio) is filed by hand.
    resources.AddResource<SoundAPIs::Audio::AudioSound>("b.wav",
                                                        std::make_shared<SoundAPIs::Audio::AudioSound>());
    ASSERT_TRUE(resources.get(SoundAPIs::Audio::AudioSound::scType, "b.wav")->isLoaded());
    ISingleton<SoundSystem>::ShutdownInstance();
    // Shutting down the sound system is expected to unload the sound resources it created.
    EXPECT_FALSE(resources.get(SoundAPIs::Audio::AudioSound::scType, "b.wav")->isLoaded());
}

} // namespace
