/*
 * Checks that the MoveContactsCmp on the level's "carrier" moves what touches it along with its
 * root "carrier_root". Tests move the root by hand, run frames and compare the carried button's x.
 * Contacts are delivered by hand, and the contact count shows which touching entities the
 * component accepts.
 */
#include "hazards/MoveContactsCmp.h"

#include "HazardTestLevel.h"

namespace
{
class MoveContactsCmpTest : public HazardTestLevel
{
protected:
    void SetUp() override
    {
        HazardTestLevel::SetUp();
        if (IsSkipped())
            return;
        root = Find("carrier_root");
        carrier = Find("carrier");
        ASSERT_TRUE(root && carrier);
        cmp = carrier->getComponent<MoveContactsCmp>();
        ASSERT_TRUE(cmp);
        button = Find("carried_button");
        ASSERT_TRUE(button);
    }

    float ButtonX() const { return button->getTransform().getTranlation().x; }

    std::shared_ptr<Entity> root;
    std::shared_ptr<Entity> carrier;
    std::shared_ptr<MoveContactsCmp> cmp;
    std::shared_ptr<Entity> button;
};

TEST_F(MoveContactsCmpTest, ButtonOnTheColliderFollowsTheRoot)
{
    EXPECT_EQ(cmp->getRootEntity(), root);
    // The contact comes from the button's collider child, yet it is the button that follows the
    // root.
    Contact<CollisionStartedEvent>(carrier, button->getChild("reactive_button_collider"));
    ASSERT_EQ(cmp->getContactCount(), 1u);

    float x = ButtonX();
    root->getTransform().getTranlation().x += 0.5f;
    engine->RunFrames(1);
    EXPECT_NEAR(ButtonX() - x, 0.5f, 1e-5f);

    // Creeping below the threshold adds up until it passes it.
    x = ButtonX();
    // Each 0.00006 step lies below the move threshold, so the first leaves the button still; the
    // second brings the sum to 0.00012, and the button then moves by the whole sum.
    root->getTransform().getTranlation().x += 0.00006f;
    engine->RunFrames(1);
    EXPECT_EQ(ButtonX(), x);
    root->getTransform().getTranlation().x += 0.00006f;
    engine->RunFrames(1);
    EXPECT_NEAR(ButtonX() - x, 0.00012f, 1e-5f);

    Contact<CollisionEndedEvent>(carrier, button->getChild("reactive_button_collider"));
    EXPECT_EQ(cmp->getContactCount(), 0u);
}

TEST_F(MoveContactsCmpTest, OnlyRootsAreCarriedOnceEach)
{
    std::shared_ptr<Entity> feet = Find("feet");
    // Neither the carrier's own root nor a child part is counted, and a second start from the same
    // root adds no second entry.
    Contact<CollisionStartedEvent>(carrier, root);
    EXPECT_EQ(cmp->getContactCount(), 0u) << "its own root is not carried";
    Contact<CollisionStartedEvent>(carrier, feet->getChild("body"));
    EXPECT_EQ(cmp->getContactCount(), 0u) << "a part is never carried";
    Contact<CollisionStartedEvent>(carrier, feet);
    Contact<CollisionStartedEvent>(carrier, feet);
    EXPECT_EQ(cmp->getContactCount(), 1u);
    Contact<CollisionEndedEvent>(carrier, feet);
    EXPECT_EQ(cmp->getContactCount(), 0u);

    const std::size_t from = LogSize();
    std::shared_ptr<Entity> orphan = engine->FindByPrevID(390); // a "reactive_button_collider" of no button
    ASSERT_TRUE(orphan);
    // Two starts from a collider that belongs to no button must log one warning and count nothing.
    Contact<CollisionStartedEvent>(carrier, orphan);
    Contact<CollisionStartedEvent>(carrier, orphan);
    EXPECT_EQ(cmp->getContactCount(), 0u);
    EXPECT_EQ(LogCount("\"reactive_button_collider\" without a button", from), 1u);
}
} // namespace
