#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>

// OrderedList: a vector of pointers (shared or raw) whose removals keep the order of the rest and cost
// O(1) when they run front to back, as a tear-down does.
//
// A removal empties the element's slot; the holes are squeezed out by the next read (items(), or any
// function that hands out the list), so a reader never sees one. The first occurrence is the one
// removed, as with find + erase: the holes at the front are skipped through a running count, so a
// removal from the front never searches. The list must never hold null pointers itself. The element
// stays owned until its slot is emptied, exactly when erase would have released it. Not thread-safe.
template <typename List> class OrderedList
{
public:
    using value_type = typename List::value_type;

    // The list without holes.
    const List& items() const
    {
        Squeeze();
        return mItems;
    }
    List& items()
    {
        Squeeze();
        return mItems;
    }
    std::size_t size() const { return mItems.size() - mHoles; }
    bool empty() const { return size() == 0; }

    void push_back(const value_type& item) { mItems.push_back(item); }
    void push_back(value_type&& item) { mItems.push_back(std::move(item)); }
    void reserve(std::size_t count) { mItems.reserve(count + mHoles); }

    // Removes the first element equal to item; false when there is none.
    bool EraseFirst(const value_type& item)
    {
        auto it = std::find(mItems.begin() + static_cast<std::ptrdiff_t>(mLeadingHoles), mItems.end(), item);
        if (it == mItems.end())
            return false;
        *it = value_type();
        ++mHoles;
        // Every slot before mLeadingHoles is a hole; the search may start there.
        while (mLeadingHoles < mItems.size() && !mItems[mLeadingHoles])
            ++mLeadingHoles;
        if (mHoles == mItems.size())
            Squeeze();
        return true;
    }

private:
    void Squeeze() const
    {
        if (mHoles == 0)
            return;
        mItems.erase(std::remove(mItems.begin(), mItems.end(), value_type()), mItems.end());
        mHoles = 0;
        mLeadingHoles = 0;
    }

    mutable List mItems;
    mutable std::size_t mHoles = 0;
    mutable std::size_t mLeadingHoles = 0;
};
