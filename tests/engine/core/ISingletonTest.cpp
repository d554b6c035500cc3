/*
 * Tests the ISingleton template through Recorder, which logs its construction, Initialize,
 * Shutdown and destruction to gEvents, together with whether the holder has an instance at that
 * moment. The exact event lists fix the order: the instance is registered before Initialize and
 * cleared only after Shutdown. A second InitializeInstance constructs the new object before
 * destroying the old one, and the old one gets no shutdown. Quiet checks the base's default hooks
 * and record, and the last test covers a missing instance in debug and release builds.
 */
#include "core/ISingleton.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/Memory.h"
#include "support/TempHome.h"

namespace
{

// Shared by every Recorder and cleared in SetUp, so each test compares only its own events.
std::vector<std::string> gEvents;

// A system that records its life cycle and what it sees of the holder at each step.
class Recorder : public ISingleton<Recorder>
{
public:
    RTTI_DECLARE_TYPE;
    // Ids come from the pre-incremented counter, so after SetUp resets it the first instance is 1
    // and the next is 2.
    explicit Recorder() : mId(++sCreated) { Note("construct"); }
    ~Recorder() override { Note("destroy"); }

    int mId;
    static int sCreated;

private:
    // If getInstance returned a different object here, an extra event would be pushed and the
    // exact list comparisons would fail.
    void Initialize() override
    {
        Note("initialize");
        // Already reachable while starting.
        if (&getInstance() != this)
            gEvents.push_back("initialize sees another instance");
    }
    void Shutdown() override { Note("shutdown"); }

    // Appends e.g. "construct 1 free" when the first Recorder is built before the holder has any
    // instance, or "initialize 1 held" once it does.
    void Note(const char* what) const
    {
        gEvents.push_back(std::string(what) + " " + std::to_string(mId) +
                          (hasInstance() ? " held" : " free"));
    }
};
int Recorder::sCreated = 0;

// A system that keeps the base's empty start and stop.
class Quiet : public ISingleton<Quiet>
{
};

} // namespace

// Recorder's own record names ISingleton<Recorder> as its base, giving the chain Recorder, then
// ISingleton<Recorder>, then IBase that a later test checks.
RTTI_DEFINE_SINGLETON_TYPE(Recorder, "class ISingleton<class Recorder>");
RTTI_DEFINE_TYPE(Recorder, "class Recorder", ISingleton<Recorder>);
// Quiet gets only the singleton record, so its getRTTI returns ISingleton<Quiet>'s record.
RTTI_DEFINE_SINGLETON_TYPE(Quiet, "class ISingleton<class Quiet>");

namespace
{

class ISingletonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEvents.clear();
        // Resetting the counter makes ids predictable: the first Recorder of every test is 1.
        Recorder::sCreated = 0;
        Memory::MemoryManager::Initialize();
    }
    void TearDown() override
    {
        // Tests may end with or without an instance; shutting down only when one exists avoids the
        // warning that MissingInstanceFailsLoudly expects.
        if (Recorder::hasInstance())
            Recorder::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    TempHome mHome;
};

TEST_F(ISingletonTest, LifeCycle)
{
    EXPECT_FALSE(Recorder::hasInstance());
    Recorder& instance = Recorder::InitializeInstance();
    EXPECT_TRUE(Recorder::hasInstance());
    EXPECT_EQ(&Recorder::getInstance(), &instance);
    Recorder::ShutdownInstance();
    EXPECT_FALSE(Recorder::hasInstance());

    // The holder is set between construction and Initialize and cleared between Shutdown and
    // destruction, as the held/free markers show.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"construct 1 free", "initialize 1 held", "shutdown 1 held",
                                                 "destroy 1 free"}));
}

TEST_F(ISingletonTest, SecondInitializeReplacesTheFirstWithoutShuttingItDown)
{
    Recorder::InitializeInstance();
    Recorder& second = Recorder::InitializeInstance();
    EXPECT_EQ(second.mId, 2);
    EXPECT_EQ(&Recorder::getInstance(), &second);
    // Instance 2 is built while 1 is still held; 1 is destroyed with no shutdown event while the
    // holder is occupied, and only then is 2 initialised.
    EXPECT_EQ(gEvents, (std::vector<std::string>{"construct 1 free", "initialize 1 held", "construct 2 held",
                                                 "destroy 1 held", "initialize 2 held"}));
}

TEST_F(ISingletonTest, SystemRecordSitsBelowItsSingletonRecord)
{
    Recorder& instance = Recorder::InitializeInstance();
    const IBase& asBase = instance;
    EXPECT_EQ(&asBase.getRTTI(), &Recorder::scType);
    EXPECT_EQ(Recorder::scType.getBaseType(), &ISingleton<Recorder>::scType);
    EXPECT_EQ(ISingleton<Recorder>::scType.getBaseType(), &IBase::scType);
    EXPECT_STREQ(ISingleton<Recorder>::scType.name(), "class ISingleton<class Recorder>");

    Quiet& quiet = Quiet::InitializeInstance();
    EXPECT_EQ(&quiet.getRTTI(), &ISingleton<Quiet>::scType);
    Quiet::ShutdownInstance();
    EXPECT_FALSE(Quiet::hasInstance());
}

TEST_F(ISingletonTest, MissingInstanceFailsLoudly)
{
    testing::internal::CaptureStdout();
    // ShutdownInstance with no instance does nothing except print one warning naming the singleton
    // record.
    Recorder::ShutdownInstance(); // ignored, with a warning
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING ISingleton::ShutdownInstance: No instance of class ISingleton<class Recorder> to shut "
              "down.\n");

#ifdef NDEBUG
    // Release builds log an error and throw logic_error; debug builds stop with an assertion
    // message, which is checked as a death test.
    testing::internal::CaptureStdout();
    EXPECT_THROW(Recorder::getInstance(), std::logic_error);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ERROR ISingleton::getInstance: No instance of class ISingleton<class Recorder>.\n");
#else
    EXPECT_DEATH(Recorder::getInstance(), "ISingleton::getInstance without an instance");
#endif
}

} // namespace
