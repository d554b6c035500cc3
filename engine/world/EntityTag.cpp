/*
 * Maps tag names to their indices in a fixed table of 32 names, and keeps each EntityTag's tags as
 * a lazily allocated list of those numbers. Adding and loading skip duplicates, so each number
 * appears in a list at most once. Lookups by name go through getTagAsInt, where an unknown name
 * becomes -1. Copies get their own list instead of sharing the source's, and Save writes back the
 * names of only those numbers that are in the table.
 */
#include "world/EntityTag.h"

#include <algorithm>
#include <cstring>

#include "core/Console.h"

namespace
{
// A tag's number is its index. "MAX_TAGS" closes the table but is a valid name too.
// clang-format off
const char* const cTagNames[EntityTag::TAG_COUNT] = {
    "Feet", "Player", "Minion", "Enemy", "Pushing", "Block", "Tile", "Floor",                    // 0-7
    "Wall", "Door", "Checkpoint", "Collectible", "Fragile", "Slope", "Stairs", "Bars",            // 8-15
    "Lava", "Particles", "Scale", "ScalePlatformAxis", "ScalePlatform", "Hole",                    // 16-21
    "AntiExplosiveBall", "Moving_wall", "Platform", "LevelMusic", "NodeWithSoundEmitter",         // 22-26
    "ExplosiveBall", "BallExploder", "Water", "Phantom", "MAX_TAGS"};                             // 27-31
// clang-format on

bool isTagInTable(int tag)
{
    return tag >= 0 && tag < EntityTag::TAG_COUNT;
}

bool contains(const EntityTag::TagList& tags, int tag)
{
    return std::find(tags.begin(), tags.end(), tag) != tags.end();
}
} // namespace

EntityTag::EntityTag(const EntityTag& other) : IPersistable(other)
{
    // A source without a list leaves this one unallocated, so no empty list is created.
    if (other.mpTags)
        mpTags = Memory::MakeSharedSized<TagList>(*other.mpTags);
}

EntityTag& EntityTag::operator=(const EntityTag& other)
{
    if (this == &other)
        return *this;
    if (other.mpTags)
        mpTags = Memory::MakeSharedSized<TagList>(*other.mpTags);
    else
        mpTags.reset();
    return *this;
}

EntityTag::~EntityTag() = default;

int EntityTag::getTagAsInt(const char* name)
{
    if (name == nullptr)
        return -1;
    // Case-sensitive linear search over every name; a name with no match gives -1.
    for (int i = 0; i < TAG_COUNT; ++i)
        if (std::strcmp(cTagNames[i], name) == 0)
            return i;
    return -1;
}

const char* EntityTag::getTagAsStr(int tag)
{
    if (!isTagInTable(tag))
    {
        detail::LogWarning("EntityTag::getTagAsStr", "the tag number ", tag, " has no name.");
        return "";
    }
    return cTagNames[tag];
}

void EntityTag::AddTag(int tag)
{
    // An unknown name reaches here as -1 and is stored like any other number; Save later skips it
    // with a warning.
    if (mpTags && contains(*mpTags, tag))
        return;
    if (!mpTags)
        AllocTags();
    mpTags->push_back(tag);
}

void EntityTag::AddTag(const char* name)
{
    AddTag(getTagAsInt(name));
}

void EntityTag::RemoveTag(int tag)
{
    if (!mpTags)
        return;
    // Erase-remove drops every copy of the number; the list stays allocated even when it becomes
    // empty.
    mpTags->erase(std::remove(mpTags->begin(), mpTags->end(), tag), mpTags->end());
}

void EntityTag::RemoveTag(const char* name)
{
    RemoveTag(getTagAsInt(name));
}

bool EntityTag::hasTag(const char* name) const
{
    return mpTags && contains(*mpTags, getTagAsInt(name));
}

bool EntityTag::hasTag(const Memory::String& name) const
{
    return hasTag(name.c_str());
}

bool EntityTag::hasTags(const EntityTag& other) const
{
    if (!other.mpTags)
        return false;
    return hasTags(*other.mpTags);
}

bool EntityTag::hasTags(const TagList& tags) const
{
    // When a list is present, an empty `tags` gives true.
    if (!mpTags)
        return false;
    for (int tag : tags)
        if (!contains(*mpTags, tag))
            return false;
    return true;
}

bool EntityTag::operator==(const EntityTag& other) const
{
    // Two EntityTags that both lack a list compare unequal. With equal sizes and lists free of
    // duplicates, containment proves the two hold the same set.
    if (!mpTags || !other.mpTags || mpTags->size() != other.mpTags->size())
        return false;
    return hasTags(*other.mpTags);
}

void EntityTag::AllocTags()
{
    mpTags = Memory::MakeSharedSized<TagList>();
}

void EntityTag::Load(const Json::Value& value)
{
    if (value.isNull())
        return;

    // Read every name first, so a bad element raises before the current list is touched.
    TagList tags;
    for (Json::ArrayIndex i = 0; i < value.size(); ++i)
    {
        const Json::Value& element = value[i];
        // A null element is treated as an unknown name: it is logged below and kept as -1.
        const char* name = element.isNull() ? "" : element.asCString();
        int tag = getTagAsInt(name);
        if (tag < 0)
            detail::LogWarning("EntityTag::Load", "unknown tag name \"", name, "\".");
        if (!contains(tags, tag))
            tags.push_back(tag);
    }

    // A new list replaces the old one even for an empty array, so Save then writes an empty array
    // rather than null.
    AllocTags();
    *mpTags = std::move(tags);
}

Json::Value EntityTag::Save()
{
    // A tag with no list saves as null, which Load reads as no change.
    if (!mpTags)
        return Json::Value();
    Json::Value value(Json::arrayValue);
    for (int tag : *mpTags)
    {
        if (!isTagInTable(tag))
        {
            detail::LogWarning("EntityTag::Save", "the tag number ", tag, " has no name; it is not saved.");
            continue;
        }
        value.append(cTagNames[tag]);
    }
    return value;
}
