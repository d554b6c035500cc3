// The animation system: registration order, unordered removal, and which components it advances.

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/AnimationCmp.h"
#include "anim/AnimationSystem.h"
#include "anim/Animation.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"

#include "support/TempHome.h"

namespace
{

class AnimationSystemTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Memory::MemoryManager::Initialize();
        Messaging::EventDispatcher::InitializeInstance();
        Messaging::detail::EventSystem::InitializeInstance();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<AnimationSystem>::InitializeInstance();
    }
    void TearDown() override
    {
        mEntities.clear();
        ISingleton<AnimationSystem>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        Messaging::detail::EventSystem::ShutdownInstance();
        Messaging::EventDispatcher::ShutdownInstance();
        Memory::MemoryManager::Shutdown();
    }

    static AnimationSystem& System() { return ISingleton<AnimationSystem>::getInstance(); }

    std::shared_ptr<AnimationCmp> MakeAnimated()
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        std::shared_ptr<AnimationCmp> animation = Memory::MakeShared<AnimationCmp>();
        entity->AddComponent(animation);
        mEntities.push_back(entity);
        return animation;
    }

    TempHome mHome;
    std::vector<std::shared_ptr<Entity>> mEntities;
};

TEST_F(AnimationSystemTest, UnregisterMovesTheLastComponentIntoTheGap)
{
    std::shared_ptr<AnimationCmp> a = MakeAnimated(), b = MakeAnimated(), c = MakeAnimated(),
                                  d = MakeAnimated();
    b->Unregister();
    EXPECT_EQ(System().getComponents(), (AnimationSystem::ComponentList{a, d, c}));

    // A component listed twice loses the occurrence nearer the end; an absent one changes nothing.
    System().Register(a);
    System().Unregister(a);
    EXPECT_EQ(System().getComponents(), (AnimationSystem::ComponentList{a, d, c}));
    System().Unregister(b);
    EXPECT_EQ(System().getComponents(), (AnimationSystem::ComponentList{a, d, c}));
}

TEST_F(AnimationSystemTest, UpdateAdvancesActivePlayingComponentsWhileTheSystemIsActive)
{
    std::shared_ptr<AnimationCmp> playing = MakeAnimated();
    std::shared_ptr<AnimationCmp> inactive = MakeAnimated();
    std::shared_ptr<AnimationCmp> paused = MakeAnimated();
    playing->Play();
    inactive->Play();
    inactive->setActive(false);
    playing->setSpeed(2.0f);

    System().Update(0.25f);
    EXPECT_FLOAT_EQ(playing->getEllapsedTime(), 0.5f);
    EXPECT_EQ(inactive->getEllapsedTime(), 0.0f);
    EXPECT_EQ(paused->getEllapsedTime(), 0.0f);
    EXPECT_TRUE(paused->isPaused());

    System().setActive(false);
    System().Update(0.25f);
    EXPECT_FLOAT_EQ(playing->getEllapsedTime(), 0.5f);
}

TEST_F(AnimationSystemTest, AnimFilesBecomeAnimationResources)
{
    const std::string folder = mHome.path() + "/data";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/Walk.anim") << "x";
    ResourceManager& resources = ISingleton<ResourceManager>::getInstance();
    resources.ScanAndCreateResources(folder.c_str());
    ASSERT_NE(resources.get(Anim::Animation::scType, "walk.anim"), nullptr);
}

} // namespace
