#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/Memory.h"

// EntityTag: the set of tags of one entity. A tag is a number 0 to 31 naming an entry of the fixed
// table below ("Feet" is 0, "Player" 1, ... "MAX_TAGS" 31); a name not in the table is the number -1.
// Names compare byte for byte, case-sensitive.
//
// The set has no list until the first tag is added or it is loaded: hasAnyTag tells whether the list
// exists (an existing but empty list counts), and a set without a list matches nothing and equals no
// other set. The list keeps insertion order and never holds a number twice. Copies own their own list.
//
// JSON form: an array of tag names ("tags": ["Player", "Feet"]). Load replaces the list; Save writes
// the names in list order (null when there is no list) and leaves out numbers without a name.
// Main thread, like the entity that owns it.
class EntityTag : public IPersistable
{
public:
    using TagList = std::vector<std::int32_t, Memory::SizeAllocator<std::int32_t>>;

    static constexpr int TAG_COUNT = 32;

    EntityTag() = default;
    EntityTag(const EntityTag& other);
    EntityTag& operator=(const EntityTag& other);
    ~EntityTag() override;

    // The number of a tag name, or -1 when the table has no such name (or the name is null).
    static int getTagAsInt(const char* name);
    // The name of a tag number; an empty text (and a warning) for a number outside 0 to 31.
    static const char* getTagAsStr(int tag);

    void AddTag(int tag);
    void AddTag(const char* name);
    void RemoveTag(int tag);
    void RemoveTag(const char* name);

    bool hasTag(const char* name) const;
    bool hasTag(const Memory::String& name) const;
    // Every tag of `other` is in this set; false when either set has no list.
    bool hasTags(const EntityTag& other) const;
    bool hasAnyTag() const { return static_cast<bool>(mpTags); }

    // Same numbers in both (order aside); two sets without lists are not equal.
    bool operator==(const EntityTag& other) const;
    bool operator!=(const EntityTag& other) const { return !(*this == other); }

    // Null leaves the set alone; otherwise the value is read as an array of names (a null element is
    // an unknown name) and replaces the list. An element that is not a string raises the JSON
    // library's error before anything changes.
    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    // The tag list, null when the set has none.
    const std::shared_ptr<TagList>& getTags() const { return mpTags; }

private:
    bool hasTags(const TagList& tags) const;
    void AllocTags();

    std::shared_ptr<TagList> mpTags;
};
