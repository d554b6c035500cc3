// Renderable groups and their 150-slot instance pools: how slots are handed out over frames, what
// invisible renderables point at, the order left by a removal, and the renderable's own defaults.

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "core/Memory.h"
#include "gfx/Camera3D.h"
#include "gfx/RenderableCmp.h"
#include "gfx/RenderableCmpGroup.h"

#include "support/EngineBusTest.h"

namespace
{

class RenderableCmpGroupTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        // An orthographic camera: no frustum culling, every visible renderable gets a slot.
        mCamera = Memory::MakeShared<Camera3D>();
        mCamera->setOrtho(true);
    }
    void TearDown() override
    {
        mGroupHolder.reset();
        mCamera.reset();
        EngineBusTest::TearDown();
    }

    // A fresh group of `count` renderables (the pools come from the memory manager of this test).
    void Fill(unsigned count)
    {
        mGroupHolder = std::make_unique<Gfx::RenderableCmpGroup>();
        for (unsigned i = 0; i < count; ++i)
            Group().Add(Memory::MakeShared<RenderableCmp>());
    }
    std::vector<std::uint32_t> Counts() const
    {
        std::vector<std::uint32_t> counts;
        for (const auto& pool : Group().getPools().getPools())
            counts.push_back(pool->count);
        return counts;
    }

    std::shared_ptr<Camera3D> mCamera;
    Gfx::RenderableCmpGroup& Group() const { return *mGroupHolder; }
    std::unique_ptr<Gfx::RenderableCmpGroup> mGroupHolder;
};

TEST_F(RenderableCmpGroupTest, PoolsHoldAtMost150InstancesAndStayForLaterFrames)
{
    const struct
    {
        unsigned renderables;
        std::vector<std::uint32_t> counts;
    } cases[] = {{150, {150}}, {151, {150, 1}}, {300, {150, 150}}, {301, {150, 150, 1}}};
    for (const auto& c : cases)
    {
        Fill(c.renderables);
        Group().Prepare(*mCamera);
        EXPECT_EQ(Counts(), c.counts) << c.renderables;
    }

    // The next frame with 10 renderables uses pool 0 only and keeps the others, empty.
    Fill(151);
    Group().Prepare(*mCamera);
    while (Group().size() > 10)
        Group().Remove(Group().getRenderables().back());
    Group().Prepare(*mCamera);
    EXPECT_EQ(Counts(), (std::vector<std::uint32_t>{10, 0}));
    EXPECT_EQ(Group().getPools().getCurrent(), 0u);
}

TEST_F(RenderableCmpGroupTest, SlotsCarryColourAndEmissiveAndInvisibleOnesPointAtTheDummy)
{
    Fill(3);
    const auto& r = Group().getRenderables();
    r[0]->getColor() = glm::vec3(0.25f, 0.5f, 0.75f);
    r[0]->getEmissIntensity() = 3.0f;
    r[1]->setVisible(false);
    Group().Prepare(*mCamera);
    const Gfx::MatrixPool& pool = *Group().getPools().getPools()[0];
    EXPECT_EQ(pool.count, 2u);
    EXPECT_EQ(pool.colors[0], glm::vec3(0.25f, 0.5f, 0.75f));
    EXPECT_EQ(pool.emissive[0], 3.0f);
    EXPECT_EQ(r[0]->getRenderMatrixSlot(), &pool.matrices[0]);
    EXPECT_EQ(r[1]->getRenderMatrixSlot(), &RenderableCmp::mDummyMatrix);
    EXPECT_FALSE(r[1]->isPrepared());
    EXPECT_EQ(r[2]->getRenderMatrixSlot(), &pool.matrices[1]);

    // Shadow casters: visible ones casting shadows only.
    Group().PrepareShadowCasters();
    EXPECT_EQ(Group().getPools().getPools()[0]->count, 2u);
    EXPECT_EQ(r[1]->getRenderMatrixSlot(), &RenderableCmp::mDummyMatrix);
    EXPECT_FALSE(r[1]->isShadowCaster());
}

TEST_F(RenderableCmpGroupTest, RemovingTheFirstOfThreeLeavesThirdThenSecond)
{
    Fill(3);
    const std::vector<std::shared_ptr<RenderableCmp>> before = Group().getRenderables();
    Group().Remove(before[0]);
    EXPECT_EQ(Group().getRenderables(), (std::vector<std::shared_ptr<RenderableCmp>>{before[2], before[1]}));
    Group().Remove(before[0]); // absent: nothing happens
    EXPECT_EQ(Group().size(), 2u);
}

TEST_F(RenderableCmpGroupTest, ARenderableLoadedFromNothingKeepsItsDefaults)
{
    auto renderable = Memory::MakeShared<RenderableCmp>();
    renderable->Load(Json::Value(Json::objectValue));
    EXPECT_EQ(renderable->getLayerName(), "World");
    EXPECT_EQ(renderable->getRendererName(), "InstancedRenderer");
    EXPECT_TRUE(renderable->isVisible());
    EXPECT_TRUE(renderable->isShadowCaster());
    EXPECT_EQ(renderable->getColor(), glm::vec3(1.0f));
    EXPECT_EQ(renderable->getEmissIntensity(), 1.0f);

    Json::Value document;
    document["color"].append(0.5);
    document["visible"] = false;
    renderable->Load(document);
    EXPECT_EQ(renderable->getColor(), glm::vec3(0.5f));
    EXPECT_FALSE(renderable->isShadowCaster()) << "an invisible renderable casts no shadow";

    // A clone copies the values but is registered nowhere.
    const auto clone = std::static_pointer_cast<RenderableCmp>(renderable->Clone());
    EXPECT_EQ(clone->getColor(), glm::vec3(0.5f));
    EXPECT_FALSE(clone->isVisible());
    EXPECT_FALSE(clone->getRegisteredRenderer());
}

} // namespace
