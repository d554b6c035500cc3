#include "core/OrderedList.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{

using Item = std::shared_ptr<std::string>;
using List = OrderedList<std::vector<Item>>;

std::string Text(const List& list)
{
    std::string text;
    for (const Item& item : list.items())
        text += *item;
    return text;
}

// Removals in any order, with duplicates, additions and reads in between: the reader sees the list
// that find + erase would have left, and size() agrees with it.
TEST(OrderedListTest, RemovalsKeepTheOrderAndTakeTheFirstOccurrence)
{
    const Item a = std::make_shared<std::string>("a"), b = std::make_shared<std::string>("b"),
               c = std::make_shared<std::string>("c"), d = std::make_shared<std::string>("d");
    List list;
    for (const Item& item : {a, b, a, c, d, a})
        list.push_back(item);

    struct Step
    {
        const Item* remove; // null: push d
        bool found;
        const char* after;
    };
    const Step steps[] = {
        {&a, true, "bacda"}, {&a, true, "bcda"}, {&d, true, "bca"},    {nullptr, true, "bcad"},
        {&b, true, "cad"},   {&b, false, "cad"}, {&c, true, "ad"},     {&d, true, "a"},
        {&a, true, ""},      {&a, false, ""},    {nullptr, true, "d"},
    };
    for (const Step& step : steps)
    {
        if (step.remove)
        {
            EXPECT_EQ(list.EraseFirst(*step.remove), step.found) << step.after;
        }
        else
        {
            list.push_back(d);
        }
        EXPECT_EQ(list.size(), std::string(step.after).size()) << step.after;
        EXPECT_EQ(Text(list), step.after);
    }
}

// A tear-down removes front to back while reads may come in between; each removal releases the element
// at once, and nothing the list still holds is released.
TEST(OrderedListTest, FrontToBackTearDownReleasesEachElementAtItsRemoval)
{
    constexpr int kCount = 6;
    List list;
    std::vector<std::weak_ptr<std::string>> watch;
    for (int i = 0; i < kCount; ++i)
    {
        Item item = std::make_shared<std::string>(std::to_string(i));
        watch.push_back(item);
        list.push_back(std::move(item));
    }
    for (int i = 0; i < kCount; ++i)
    {
        const Item item = watch[i].lock();
        ASSERT_TRUE(list.EraseFirst(item));
        EXPECT_EQ(watch[i].use_count(), 1) << "only the test's copy is left";
        if (i % 2 == 0)
        {
            EXPECT_EQ(list.items().size(), static_cast<std::size_t>(kCount - i - 1));
        }
        EXPECT_EQ(list.size(), static_cast<std::size_t>(kCount - i - 1));
        for (int j = i + 1; j < kCount; ++j)
            EXPECT_FALSE(watch[j].expired());
    }
    EXPECT_TRUE(list.empty());
    EXPECT_TRUE(list.items().empty());
}

} // namespace
