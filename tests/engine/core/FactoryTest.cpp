/*
 * Tests the factory singleton that maps names to object creators. Each test starts with a fresh
 * memory manager and a factory holding one Widget creator under "Widget", and tears both down in
 * reverse order. Names are looked up through the untyped Create, the typed Create<T> and
 * getTypeRTTI, and the console output is captured so warnings can be compared word for word. Two
 * hand-written creator specialisations probe the edges: one reports Widget as its type but builds
 * a Gadget, and the other counts its own destructions so that replacement and shutdown become
 * visible.
 */
#include "core/Factory.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/TempHome.h"
#include "core/Memory.h"
#include "support/ConsoleCapture.h"

namespace factorytest
{
// Derives from enable_shared_from_this so a later test can check that pool-made objects have that
// base connected; value 42 shows the default member initialiser ran.
class Widget : public IBase, public std::enable_shared_from_this<Widget>
{
public:
    RTTI_DECLARE_TYPE;
    int value = 42;
};

class Gadget : public IBase
{
public:
    RTTI_DECLARE_TYPE;
};

// A class whose creator counts its own destruction.
class Counted : public IBase
{
public:
    RTTI_DECLARE_TYPE;
};

RTTI_DEFINE_TYPE(Widget, "class Widget", IBase);
RTTI_DEFINE_TYPE(Gadget, "class Gadget", IBase);
RTTI_DEFINE_TYPE(Counted, "class Counted", IBase);

// A global that the Counted creator's destructor increments and that tests read; each test that
// reads it resets it to zero first, because its value would otherwise carry over between tests.
int sCountedCreatorsDestroyed = 0;

// Names a creator whose record says Widget but which makes a Gadget.
struct Mislabelled
{
};
} // namespace factorytest

// Specialising TCreator for a tag type gives a creator whose record says Widget while Create
// returns a Gadget; typed creation must refuse it, and the expected warning names the object's
// real type, not the record's.
template <> class Factory::TCreator<factorytest::Mislabelled> : public Factory::ICreator
{
public:
    std::shared_ptr<IBase> Create() const override { return Memory::MakeShared<factorytest::Gadget>(); }
    const RTTI& getTypeRTTI() const override { return factorytest::Widget::scType; }
};

template <> class Factory::TCreator<factorytest::Counted> : public Factory::ICreator
{
public:
    // Each destruction of this creator is counted, so a test can see exactly when the factory
    // drops it.
    ~TCreator() override { ++factorytest::sCountedCreatorsDestroyed; }
    std::shared_ptr<IBase> Create() const override { return Memory::MakeShared<factorytest::Counted>(); }
    const RTTI& getTypeRTTI() const override { return factorytest::Counted::scType; }
};

using namespace factorytest;

namespace
{
// Memory and log in a temporary home, and a factory knowing "Widget".
class FactoryTest : public ::testing::Test
{
protected:
    // The memory manager is initialised first because created objects come from its pools; then
    // the factory is built and given the "Widget" creator that every test relies on.
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        ISingleton<Factory>::InitializeInstance().AddCreator<Widget>("Widget");
    }
    void TearDown() override
    {
        // This reverses the SetUp order, so the factory and its creators go away before the memory
        // manager behind them shuts down.
        ISingleton<Factory>::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    static Factory& factory() { return ISingleton<Factory>::getInstance(); }

    // Runs `action` and returns what it wrote to the console.
    template <typename F> static std::string Logged(F action)
    {
        ::testing::internal::CaptureStdout();
        action();
        // Everything printed between the two capture calls is returned, so callers can compare
        // exact warning lines.
        return ::testing::internal::GetCapturedStdout();
    }

    TempHome mHome;
};
} // namespace

TEST_F(FactoryTest, NamesAreExactAndUnknownNamesGiveEmptyResultsWithOneWarning)
{
    struct Case
    {
        const char* name;
        bool found;
        int warnings;
    } const cases[] = {
        {"Widget", true, 0},
        {"widget", false, 1}, // case-sensitive
        {"WIDGET", false, 1},
        {"class Widget", false, 1}, // the plain class name, not the record's name
        {"Widget ", false, 1},
        {"", false, 1},
        {"EditorRenderableCmp", false, 0}, // never registered, never reported
    };
    // Each name goes through all three lookup paths, each with its own capture, so every path must
    // print exactly the expected number of warnings by itself.
    for (const Case& c : cases)
    {
        std::shared_ptr<IBase> object;
        std::shared_ptr<Widget> typed;
        const RTTI* type = nullptr;
        const std::string log = Logged([&] { object = factory().Create(c.name); });
        const std::string typedLog = Logged([&] { typed = factory().Create<Widget>(c.name); });
        const std::string typeLog = Logged([&] { type = factory().getTypeRTTI(c.name); });

        EXPECT_EQ(object != nullptr, c.found) << c.name;
        EXPECT_EQ(typed != nullptr, c.found) << c.name;
        // A found name must resolve to Widget's own record by address, not just to a record with
        // an equal name.
        EXPECT_EQ(type, c.found ? &Widget::scType : nullptr) << c.name;
        for (const std::string* text : {&log, &typedLog, &typeLog})
        {
            EXPECT_EQ(CountOf(*text, "WARNING "), c.warnings) << c.name << ": " << *text;
            if (c.warnings == 1)
            {
                // A single warning must be the whole output, with the requested name quoted; for
                // "" that gives two adjacent quote marks.
                EXPECT_EQ(*text, std::string(
                                     "WARNING Factory::getCreator: Trying to get a non existing creator \"") +
                                     c.name + "\"\n");
            }
        }
    }
}

TEST_F(FactoryTest, TypedCreationRefusesAClassOfAnotherKind)
{
    factory().AddCreator<Gadget>("Gadget");
    factory().AddCreator<Mislabelled>("Mislabelled");
    std::shared_ptr<Widget> typed;
    // Gadget is registered, but it is not derived from Widget, so the typed form returns null and
    // the warning shows the requested name, the actual type and the wanted type.
    const std::string log = Logged([&] { typed = factory().Create<Widget>("Gadget"); });
    EXPECT_EQ(typed, nullptr);
    EXPECT_EQ(log, "WARNING Factory::Create: The class \"Gadget\" (class Gadget) is not a class Widget; "
                   "nothing is created.\n");

    // A base type accepts every class derived from it; the untyped form is unchanged.
    EXPECT_NE(factory().Create<IBase>("Gadget"), nullptr);
    // Registering Gadget and Mislabelled left the original Widget creator working.
    EXPECT_NE(factory().Create<Widget>("Widget"), nullptr);
    EXPECT_NE(factory().Create("Gadget"), nullptr);
    // A creator whose object disagrees with its record is refused too.
    EXPECT_EQ(Logged([&] { EXPECT_EQ(factory().Create<Widget>("Mislabelled"), nullptr); }),
              "WARNING Factory::Create: The class \"Mislabelled\" (class Gadget) is not a class Widget; "
              "nothing is created.\n");
}

TEST_F(FactoryTest, EachCreateMakesANewObjectFromTheClassPool)
{
    std::shared_ptr<Widget> first = factory().Create<Widget>("Widget");
    std::shared_ptr<Widget> second = factory().Create<Widget>("Widget");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Two calls give two distinct objects, not a shared cached one.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->value, 42);
    EXPECT_EQ(&first->getRTTI(), &Widget::scType);
    EXPECT_EQ(first->shared_from_this(), first) << "the shared-from-this base must be connected";
#ifndef LARKSPUR_POOLS_ON_HEAP
    // With pools enabled, the memory manager holds an allocator keyed by Widget's type_index,
    // which shows that creation went through the type pools; heap builds skip this check.
    EXPECT_EQ(Memory::MemoryManager::sTypeAllocators.count(std::type_index(typeid(Widget))), 1u);
#endif
}

TEST_F(FactoryTest, ASecondCreatorUnderANameReplacesTheFirstAtOnce)
{
    sCountedCreatorsDestroyed = 0;
    // The counter stays at 0 while this first creator for "Thing" is alive.
    factory().AddCreator<Counted>("Thing");
    EXPECT_EQ(factory().getTypeRTTI("Thing"), &Counted::scType);
    // Registering under a name already in use destroys the previous creator inside this call, so
    // the counter reads 1 right afterwards and every later lookup sees Gadget.
    factory().AddCreator<Gadget>("Thing");
    EXPECT_EQ(sCountedCreatorsDestroyed, 1);
    EXPECT_EQ(factory().getTypeRTTI("Thing"), &Gadget::scType);
    EXPECT_EQ(&factory().Create("Thing")->getRTTI(), &Gadget::scType);
}

TEST_F(FactoryTest, ShutdownDestroysTheCreators)
{
    sCountedCreatorsDestroyed = 0;
    factory().AddCreator<Counted>("Counted");
    // Shutting the singleton down destroys its creators, which moves the counter from 0 to 1.
    ISingleton<Factory>::ShutdownInstance();
    EXPECT_EQ(sCountedCreatorsDestroyed, 1);
    // TearDown calls ShutdownInstance, which would print a "no instance" warning if no factory
    // existed.
    ISingleton<Factory>::InitializeInstance(); // for TearDown
}
