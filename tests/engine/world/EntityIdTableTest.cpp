#include "world/EntityIdTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <random>

#include "world/Entity.h"

namespace
{

// Random registrations, replacements and removals, with ids that share home slots (multiples of the
// capacities), wrap around the end of the slots and run consecutively: the table always answers as a
// plain map does, through every growth.
TEST(EntityIdTableTest, AnswersAsAMapThroughCollisionsRemovalsAndGrowth)
{
    std::mt19937 random(7);
    EntityIdTable table;
    std::map<std::uint32_t, std::shared_ptr<Entity>> expected;
    const auto check = [&](std::uint32_t id)
    {
        const std::shared_ptr<Entity>* found = table.Find(id);
        auto it = expected.find(id);
        ASSERT_EQ(found != nullptr, it != expected.end()) << id;
        if (found)
        {
            EXPECT_EQ(*found, it->second) << id;
        }
    };
    for (int step = 0; step < 20000; ++step)
    {
        const int kind = static_cast<int>(random() % 4);
        std::uint32_t id = 0;
        if (kind == 0)
            id = static_cast<std::uint32_t>(random() % 64) * 1024u; // one home slot for many ids
        else if (kind == 1)
            id = 0xFFFFFFF0u + static_cast<std::uint32_t>(random() % 16); // the end of the slots
        else
            id = static_cast<std::uint32_t>(step / 3 + random() % 8); // consecutive, as handed out
        if (random() % 3 == 0)
        {
            table.Erase(id);
            expected.erase(id);
        }
        else
        {
            auto entity = std::make_shared<Entity>();
            table.Assign(id, entity);
            expected[id] = entity;
        }
        ASSERT_EQ(table.size(), expected.size());
        check(id);
        check(id + 1);
        check(id ^ 1024u);
    }
    for (const auto& entry : expected)
        check(entry.first);

    // A null entity is never stored; removing what is not there changes nothing.
    table.Assign(123456789u, nullptr);
    table.Erase(987654321u);
    EXPECT_EQ(table.size(), expected.size());
    EXPECT_EQ(table.Find(123456789u), nullptr);
}

} // namespace
