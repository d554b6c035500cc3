// Power slots, piece hiding and the scene presets of the protagonist's container.

#include "PlayerTestLevel.h"
#include "framework/CheckpointRecords.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionCmp.h"
#include "world/Space.h"

class PowerContainerTest : public PlayerTestLevel
{
protected:
    // A missing part adds a failure naming the part and returns false instead of using a null
    // entity.
    bool Visible(const std::shared_ptr<Entity>& character, const char* part) const
    {
        std::shared_ptr<Entity> entity = character->getChild(part);
        EXPECT_TRUE(entity) << part;
        return entity && entity->getComponent<RenderableCmp>()->isVisible();
    }

    // Switches to the named scene and returns the new protagonist's container.
    void SwitchTo(const char* scene)
    {
        // The scene is switched during a frame, then three frames run before the new root is
        // looked up; only root and container are re-read, while the other fixture members keep the
        // objects of the first scene.
        engine->DuringNextFrame([this, scene] { engine->app().setScene(scene); });
        engine->RunFrames(3);
        root = engine->FindByName("Dirozurad_feet");
        ASSERT_TRUE(root);
        container = root->getChild("body")->getComponent<PowerContainerCmp>();
    }
};

TEST_F(PowerContainerTest, SlotStatesDecideWhatIsHeldAvailableAndShown)
{
    using P = PowerContainerCmp;
    EXPECT_EQ(container->slots[P::RUN].name, "run");
    EXPECT_EQ(container->slots[P::STRONG].name, "strong");
    EXPECT_EQ(container->slots[P::MIGHT].name, "might");
    // The JUMP slot has no name in this level.
    EXPECT_EQ(container->slots[P::JUMP].name, "");
    EXPECT_EQ(container->slots[P::STRONG].parts.size(), 4u);
    for (const char* part : {"Speed", "Strong_Top_Left_Pt", "Weight_Right", "Might"})
        EXPECT_FALSE(Visible(root, part)) << part << " starts hidden";

    // State 1 counts as held but not available, and its parts stay hidden.
    container->setPowerState(P::STRONG, 1);
    EXPECT_TRUE(container->hasPower(P::STRONG));
    EXPECT_FALSE(container->isPowerAvailable(P::STRONG));
    EXPECT_FALSE(Visible(root, "Weight_Left")) << "in use: held but hidden";

    // State 2 makes STRONG available and shows all four of its parts, while the untouched MIGHT
    // part stays hidden.
    container->setPowerState(P::STRONG, 2);
    EXPECT_TRUE(container->isPowerAvailable(P::STRONG));
    for (const char* part : {"Strong_Top_Left_Pt", "Strong_Top_Right_Pt", "Weight_Left", "Weight_Right"})
        EXPECT_TRUE(Visible(root, part)) << part;
    EXPECT_FALSE(Visible(root, "Might"));

    // Even at state 2, JUMP and HEAVY count as held but never as available.
    for (P::PowerIndex index : {P::JUMP, P::HEAVY})
    {
        container->setPowerState(index, 2);
        EXPECT_TRUE(container->hasPower(index));
        EXPECT_FALSE(container->isPowerAvailable(index));
    }
    // Index 5 is past the named slots; setting it has no effect and both queries return false.
    const P::PowerIndex none = static_cast<P::PowerIndex>(5);
    container->setPowerState(none, 2);
    EXPECT_FALSE(container->hasPower(none));
    EXPECT_FALSE(container->isPowerAvailable(none));
    EXPECT_FALSE(controller->hasPower(P::JUMP)) << "the controller never reports JUMP";
}

TEST_F(PowerContainerTest, CheckpointsSaveStatesAsZeroOneTwoAndRestoreThem)
{
    using P = PowerContainerCmp;
    // Raw state 7 is saved as 1, 2 stays 2 and an untouched 0 stays 0, which shows that stored
    // states are brought down to 0, 1 or 2.
    container->slots[P::RUN].setState(7);
    container->slots[P::STRONG].setState(2);
    CheckpointTakenEvent taken(Json::Value(Json::objectValue), root, glm::vec3(0.0f));
    Messaging::trigger_event(taken);
    const Json::Value& entry = CheckpointRecords::getEntityData(taken.data, "active_powers", *body);
    ASSERT_TRUE(entry.isObject()) << taken.data.toStyledString();
    EXPECT_EQ(entry["run"], Json::Value(1));
    EXPECT_EQ(entry["strong"], Json::Value(2));
    EXPECT_EQ(entry["might"], Json::Value(0));

    Json::Value document(Json::objectValue);
    Json::Value saved(Json::objectValue);
    saved["run"] = 2;
    saved["might"] = 2;
    // A string where an integer belongs leaves STRONG at the 2 it had before loading.
    saved["strong"] = "two"; // malformed: that slot stays as it is
    // Entries are keyed under "active_powers" by the body's EntityKey, as the save above used.
    document["active_powers"][CheckpointRecords::EntityKey(*body)] = saved;
    Messaging::trigger_event(CheckpointLoadEvent(document));
    EXPECT_EQ(container->slots[P::RUN].state, 2);
    EXPECT_EQ(container->slots[P::MIGHT].state, 2);
    EXPECT_EQ(container->slots[P::STRONG].state, 2);
    // Restored states also update the visible parts.
    EXPECT_TRUE(Visible(root, "Speed"));
    EXPECT_TRUE(Visible(root, "Might"));
}

TEST_F(PowerContainerTest, WaterTestSceneGivesTheProtagonistItsPowersButNotTheMinionNorAHiddenOne)
{
    // The water test scene's preset makes RUN, STRONG and MIGHT available on its protagonist.
    SwitchTo("water_test.scene");
    using P = PowerContainerCmp;
    for (P::PowerIndex index : {P::RUN, P::STRONG, P::MIGHT})
        EXPECT_TRUE(container->isPowerAvailable(index)) << index;
    EXPECT_TRUE(Visible(root, "Speed"));
    EXPECT_TRUE(Visible(root, "Might"));

    // An instantiated minion holds no RUN, has one hidden run part and its ground checker is in
    // the "Minion" group.
    std::shared_ptr<Entity> minion = root->getSpace()->InstantiateArchetype("minion.arche");
    ASSERT_TRUE(minion);
    std::shared_ptr<PowerContainerCmp> minionPowers =
        minion->getChild("body")->getComponent<PowerContainerCmp>();
    EXPECT_FALSE(minionPowers->hasPower(P::RUN));
    EXPECT_EQ(minionPowers->slots[P::RUN].parts.size(), 1u);
    EXPECT_FALSE(Visible(minion, "Minion_Speed"));
    EXPECT_EQ(minion->getChild("ground_checker")->getComponent<CollisionCmp>()->getCollGroup(), "Minion");

    // The hidden protagonist archetype keeps every slot at 0, even in this scene.
    std::shared_ptr<Entity> hidden = root->getSpace()->InstantiateArchetype("protagonist_hidden.arche");
    ASSERT_TRUE(hidden);
    std::shared_ptr<PowerContainerCmp> hiddenPowers =
        hidden->getChild("body")->getComponent<PowerContainerCmp>();
    for (const PowerContainerCmp::PowerSlot& slot : hiddenPowers->slots)
        EXPECT_EQ(slot.state, 0);
    EXPECT_FALSE(Visible(hidden, "Speed"));
}
