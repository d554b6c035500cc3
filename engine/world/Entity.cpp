/*
 * Builds entities from entity documents and archetype overrides, deep-copies them, searches and
 * walks their hierarchy, keeps each world transform cached behind a dirty flag, routes events up
 * and down the tree, and drives the component and child life cycle. Loading only fills names,
 * transforms, tags, components and children; owner, parent and space links and component
 * registration wait for InternalInit. The space then runs InternalInit and LogicInit, and at the
 * end InternalDestroy and UnregisterAll. Destroy marks a subtree dead and hands it, children
 * first, to the space's DestroyEntity. Most walks iterate over copies of the component and child
 * lists, so callbacks may change them.
 */
#include "world/Entity.h"

#include <algorithm>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/Console.h"
#include "core/Factory.h"
#include "core/JsonMemberIndex.h"
#include "core/LoadContext.h"
#include "core/PropertySystem.h"
#include "core/TypeSerializer.h"
#include "world/Archetype.h"
#include "world/ComponentType.h"
#include "world/Space.h"

// Registers Entity's run-time type under the name "class Entity" with IClonable as its base;
// LoadOverrides looks up the override member named by scType.name().
RTTI_DEFINE_TYPE(Entity, "class Entity", IClonable);
RTTI_DEFINE_TYPE(EntityDestructionEvent, "struct EntityDestructionEvent", Messaging::Event);

namespace
{

// The "id" override: an unsigned 32-bit number; the -1 of the data files (any negative number) is
// taken as its 32-bit pattern, so -1 reads as Entity::INVALID_ID instead of failing the load.
class EntityIdProperty : public Property::detail::MemberProperty<Entity, std::uint32_t>
{
public:
    using MemberProperty::MemberProperty;

    // When the object lacks the member it reads as null, which leaves the id unchanged.
    void Load(IBase& object, const Json::Value& value, bool flag) const override
    {
        LoadFound(object, value, value[mName], flag);
    }
    void LoadFound(IBase& object, const Json::Value&, const Json::Value& id, bool) const override
    {
        const Json::ValueType type = id.type();
        if (type == Json::nullValue)
            return;
        // Worked case: -5 is an int within range and is stored as 4294967291; 3000000000 also fits
        // and keeps its value.
        if (type == Json::intValue)
        {
            // The parser's form of every whole number up to the largest int: read once.
            const Json::Int64 number = id.asInt64();
            if (number >= std::numeric_limits<std::int32_t>::min() &&
                number <= static_cast<Json::Int64>(std::numeric_limits<std::uint32_t>::max()))
            {
                member(object) = static_cast<std::uint32_t>(number); // a negative one wraps as an int would
                return;
            }
        }
        // Reached for other number kinds and out-of-range ints: a whole real such as -1.0 passes
        // isInt and wraps to INVALID_ID, and anything else goes through the library's unsigned
        // conversion, which may throw.
        if (id.isInt() && id.asInt() < 0)
            member(object) = static_cast<std::uint32_t>(id.asInt());
        else
            member(object) = id.asUInt();
    }
};

// Calls fn for each element of an array, or each member value of an object; anything else is logged.
template <typename Fn> void ForEachEntry(const Json::Value& list, const char* place, const char* what, Fn fn)
{
    if (list.isArray())
    {
        for (Json::ArrayIndex i = 0; i < list.size(); ++i)
            fn(list[i]);
    }
    else if (list.isObject())
    {
        // Object members are visited in the JSON library's iteration order of the members.
        for (const Json::Value& entry : list)
            fn(entry);
    }
    else if (!list.isNull())
        detail::LogWarning(place, "\"", what, "\" is neither an array nor an object; it is ignored.");
}

// True only for a non-negative tag number present in the entity's tag list; an entity with no list
// matches nothing.
bool MatchesTag(const Entity& entity, int tag)
{
    const std::shared_ptr<EntityTag::TagList>& tags = entity.getTags().getTags();
    return tag >= 0 && tags && std::find(tags->begin(), tags->end(), tag) != tags->end();
}

} // namespace

// Entity's own properties: the name, the id through the wrapping reader above, and the transform,
// whose callback runs MarkDirty.
void Entity::_Register_Properties()
{
    Property::Register<Entity>("name", &Entity::mName);
    Property::detail::RegisterProperty(wkz::MakeUnique<EntityIdProperty>("id", &Entity::mID));
    Property::detail::RegisterProperty(
        Property::MakeProperty<Entity>("transform", &Entity::mTransform, [](Entity& e) { e.MarkDirty(); }));
}
void Entity::_Register_Properties_Checker()
{
    Property::detail::RegisterIfOwnType<Entity>();
}
// Initializing this static at start-up hands the checker, with an empty second function, to the
// property-tables module.
const bool Entity::_scbPropertiesRegistered = detail::Setup::AddModuleFunctions(
    &Entity::_Register_Properties_Checker, std::function<void()>(), detail::Setup::PropertyTablesModule);

// ---------------------------------------------------------------------------------------------------
// Copy

Entity::Entity(const Entity& other)
    : IClonable(other), IPersistable(other), Messaging::Listener(), std::enable_shared_from_this<Entity>(),
      mName(other.mName), mTransform(other.mTransform), mTags(other.mTags)
{
    // The listener base is built fresh, so the copy shares no event handler with the source;
    // components are cloned in order, and one whose Clone gives null is left out, so the copy can
    // hold fewer.
    mComponents.reserve(other.mComponents.size());
    for (const std::shared_ptr<Component>& component : other.mComponents)
    {
        if (std::shared_ptr<Component> clone = std::static_pointer_cast<Component>(component->Clone()))
            mComponents.push_back(std::move(clone));
    }
    if (other.mChildren.items().empty())
        return; // most prototypes have no children: not even the (out-of-line) reserve is called
    // Children are cloned recursively in order; the copies get parent links only in InternalInit.
    mChildren.items().reserve(other.mChildren.items().size());
    for (const std::shared_ptr<Entity>& child : other.mChildren.items())
        mChildren.items().push_back(std::static_pointer_cast<Entity>(child->Clone()));
}

Entity::~Entity() = default;

std::shared_ptr<IClonable> Entity::Clone()
{
    // Made through the engine allocator as a shared object, which shared_from_this and
    // weak_from_this in the life cycle need.
    return Memory::MakeShared<Entity>(*this);
}

// ---------------------------------------------------------------------------------------------------
// Loading

void Entity::Load(const Json::Value& value)
{
    // A null document is no entity data at all: nothing changes and nothing is logged.
    if (value.isNull())
        return;
    if (!value.isObject())
    {
        detail::LogWarning("Entity::Load", "An entity document must be an object; it is ignored.");
        return;
    }

    // Name first, so the scope opened next carries this entity's name for the rest of the load,
    // components and children included.
    TypeSerializer::Load(value["name"], mName);
    detail::LoadScope scope(detail::LoadScope::ENTITY, mName.c_str());
    if (value.isMember("transform"))
    {
        mTransform.Load(value["transform"]);
        // A loaded transform invalidates the cached world transform of this entity and its current
        // children.
        MarkDirty();
    }
    if (value.isMember("tags"))
        mTags.Load(value["tags"]);

    const Json::Value& cmps = value["cmps"];
    if (!cmps.isNull())
    {
        // A "cmps" that is neither null nor an object aborts the whole load with an exception.
        if (!cmps.isObject())
            throw std::runtime_error("in Json::Value::asCString(): requires stringValue");
        std::vector<std::string> names = cmps.getMemberNames();
        // Byte order of the class names decides the component order (and every life-cycle order).
        std::sort(names.begin(), names.end());
        // Components are appended after any already present, so loading a second document adds a
        // second set.
        mComponents.reserve(mComponents.size() + names.size());
        for (const std::string& name : names)
        {
            // Example: names {"B", "A"} are sorted to {"A", "B"}, so A is created first; a name
            // the factory cannot create gives null and is skipped while the rest still load.
            std::shared_ptr<Component> component =
                ISingleton<Factory>::getInstance().Create<Component>(name.c_str());
            if (!component)
                continue;
            // Components are only loaded here; owner links, registration and init come later in
            // InternalInit.
            component->Load(cmps[name]);
            mComponents.push_back(std::move(component));
        }
    }

    ForEachEntry(value["my_children"], "Entity::Load", "my_children",
                 [this](const Json::Value& entry) { LoadEntityData(entry); });
}

void Entity::LoadEntityData(const Json::Value& entry)
{
    if (!entry.isObject())
    {
        detail::LogWarning("Entity::LoadEntityData", "A child entry of \"", mName,
                           "\" is not an object; it is skipped.");
        return;
    }
    // Archetype entry: clone the named archetype, apply its overrides with the flag off, attach
    // it, then treat the entry's "my_children" as further child entries of that clone.
    if (entry.isMember("archetype"))
    {
        const char* name = entry["archetype"].asCString();
        std::shared_ptr<Entity> child = Archetype::InstantiateByName(name, "Entity::LoadEntityData");
        // An unknown archetype gives null, so the entry and its nested children are dropped.
        if (!child)
            return;
        child->LoadProperties(entry["properties"], false);
        AddChild(child);
        ForEachEntry(entry["my_children"], "Entity::LoadEntityData", "my_children",
                     [&child](const Json::Value& grandChild) { child->LoadEntityData(grandChild); });
        return;
    }
    // Otherwise the entry is a nested entity document, loaded fully, its own children included,
    // before it is attached.
    std::shared_ptr<Entity> child = Memory::MakeShared<Entity>();
    child->Load(entry);
    AddChild(child);
}

void Entity::LoadProperties(const Json::Value& value, bool flag)
{
    // Only a top-level null is silent; a null reached through a nested "properties" member ends
    // the loop and is logged below.
    if (value.type() == Json::nullValue)
        return;
    const Json::Value* overrides = &value;
    // Descends through nested "properties" members: {"properties":{"properties":{X}}} ends at X,
    // and X itself is applied.
    while (overrides->isObject())
    {
        const JsonMemberIndex members(*overrides);
        if (const Json::Value* inner = members.find("properties"))
        {
            overrides = inner;
            continue;
        }
        LoadOverrides(members, flag);
        return;
    }
    detail::LogWarning("Entity::LoadProperties", "Property overrides of \"", mName,
                       "\" must be an object; they are ignored.");
}

void Entity::LoadOverrides(const JsonMemberIndex& overrides, bool flag)
{
    // The entity as the data names it: an override may rename it.
    const JsonMemberIndex own(overrides.get(scType.name(), scType.nameLength()));
    // The entity's own level is the member keyed by its type name; its "name" counts only when
    // that level is an object.
    const Json::Value* name = own.getValue().isObject() ? own.find("name") : nullptr;
    if (name != nullptr && name->type() == Json::stringValue)
    {
        // The new name, read in place: the document stays as it is while the scope lasts.
        const char* begin = nullptr;
        const char* end = nullptr;
        name->getString(&begin, &end);
        // The scope points into the document's own string with an explicit length, so nothing is
        // copied and embedded zeros are kept.
        const detail::LoadScope scope(detail::LoadScope::ENTITY, begin,
                                      static_cast<std::size_t>(end - begin));
        // Both branches keep the same order: this entity and its components first, then its
        // children.
        LoadOwnProperties(overrides, own, flag);
        LoadChildProperties(own, flag);
        return;
    }
    // Not renamed (no name, or one that is not a string): the name it has, up to its first zero, copied
    // (the load may change it).
    const detail::LoadScope scope(detail::LoadScope::ENTITY, std::string(mName.c_str()));
    LoadOwnProperties(overrides, own, flag);
    LoadChildProperties(own, flag);
}

void Entity::LoadOwnProperties(const Json::Value& value, bool flag)
{
    if (!value.isObject())
        return;
    // The members are gathered once and then shared by the entity and every component.
    LoadOwnProperties(JsonMemberIndex(value), flag);
}

void Entity::LoadOwnProperties(const JsonMemberIndex& value, bool flag)
{
    // Each object picks its own members from the same index: the entity first, then the components
    // in list order.
    Property::LoadProperties(*this, value, flag);
    for (const std::shared_ptr<Component>& component : mComponents)
        Property::LoadProperties(*component, value, flag);
}

void Entity::LoadOwnProperties(const JsonMemberIndex& value, const JsonMemberIndex& own, bool flag)
{
    // Compares type identities: a class derived from Entity takes the general route so all its
    // levels are resolved; only an exact Entity reuses the gathered own level.
    if (&getRTTI() != &scType)
    {
        LoadOwnProperties(value, flag);
        return;
    }
    Property::LoadOwnLevel(*this, own, flag);
    // Components still receive the whole override object, not just the entity's own level.
    for (const std::shared_ptr<Component>& component : mComponents)
        Property::LoadProperties(*component, value, flag);
}

void Entity::LoadChildProperties(const JsonMemberIndex& own, bool flag)
{
    // Only an object own level can hold "my_children"; without one, the children stay untouched.
    const Json::Value* found = own.getValue().isObject() ? own.find("my_children") : nullptr;
    if (found == nullptr)
        return;
    const Json::Value& list = *found;
    if (!list.isArray())
    {
        detail::LogWarning("Entity::LoadChildProperties", "\"my_children\" overrides of \"", mName,
                           "\" must be an array; they are ignored.");
        return;
    }

    // Existing children, from Load or an archetype clone, are overridden by position rather than
    // created.
    if (!mChildren.items().empty())
    {
        // Element i overrides child i; extra elements are ignored.
        const Json::ArrayIndex count = std::min<Json::ArrayIndex>(list.size(), mChildren.items().size());
        for (Json::ArrayIndex i = 0; i < count; ++i)
            mChildren.items()[i]->LoadProperties(list[i], flag);
        return;
    }

    // A childless entity builds its children from the list; the reserve is an upper bound, since
    // invalid entries are skipped.
    mChildren.items().reserve(list.size());
    for (Json::ArrayIndex i = 0; i < list.size(); ++i)
    {
        const Json::Value& entry = list[i];
        // Entries without a string "archetype" are skipped without a warning.
        if (!entry.isObject() || !entry["archetype"].isString())
            continue;
        std::shared_ptr<Entity> child =
            Archetype::InstantiateByName(entry["archetype"].asString(), "Entity::LoadChildProperties");
        if (!child)
            continue;
        // Unlike LoadEntityData, the caller's flag is passed on to the created child's overrides.
        child->LoadProperties(entry["properties"], flag);
        AddChild(child);
    }
}

// ---------------------------------------------------------------------------------------------------
// Identity and hierarchy

void Entity::setActive(bool active)
{
    // Iterates a copy, so a component's setActive may add or remove components without disturbing
    // the loop.
    const ComponentList components = mComponents;
    for (const std::shared_ptr<Component>& component : components)
        component->setActive(active);
}

void Entity::Prefetch() const
{
    const char* self = reinterpret_cast<const char*>(this);
    // One hint per 64 bytes from the object's start: a 200-byte object would get hints at offsets
    // 0, 64, 128 and 192.
    for (std::size_t offset = 0; offset < sizeof(Entity); offset += 64)
        __builtin_prefetch(self + offset);
}

void Entity::PrefetchComponents() const
{
    // One hint per component, at the address the pointer holds.
    for (const std::shared_ptr<Component>& component : mComponents)
        __builtin_prefetch(component.get());
}

std::shared_ptr<Entity> Entity::FindChild(const Predicate& match, unsigned depth) const
{
    // Pre-order: a child is tested before its subtree, and its whole subtree before the next
    // sibling.
    for (const std::shared_ptr<Entity>& child : mChildren.items())
    {
        if (match(*child))
            return child;
        // depth counts levels below the direct children: 0 stops here, 1 adds grandchildren;
        // ALL_LEVELS is passed on unchanged, so it never runs out.
        if (depth != 0)
        {
            if (std::shared_ptr<Entity> found =
                    child->FindChild(match, depth == ALL_LEVELS ? depth : depth - 1))
                return found;
        }
    }
    return nullptr;
}

void Entity::FindAllChilds(const Predicate& match, unsigned depth, EntityList& out) const
{
    for (const std::shared_ptr<Entity>& child : mChildren.items())
    {
        // Every match is appended, a node before its descendants; out is only appended to, never
        // cleared.
        if (match(*child))
            out.push_back(child);
        if (depth != 0)
            child->FindAllChilds(match, depth == ALL_LEVELS ? depth : depth - 1, out);
    }
}

std::shared_ptr<Entity> Entity::FindParent(const Predicate& match) const
{
    // Climbs the weak parent links; an unset or expired link ends the walk, and the entity itself
    // is never tested.
    for (std::shared_ptr<Entity> parent = getParent(); parent; parent = parent->getParent())
    {
        if (match(*parent))
            return parent;
    }
    return nullptr;
}

void Entity::FindAllParents(const Predicate& match, EntityList& out) const
{
    for (std::shared_ptr<Entity> parent = getParent(); parent; parent = parent->getParent())
    {
        if (match(*parent))
            out.push_back(parent);
    }
}

std::shared_ptr<Entity> Entity::getChild(std::string_view name, unsigned depth) const
{
    // Names compare by bytes and length, so a name holding a zero byte matches only the same full
    // name.
    return FindChild(
        [name](const Entity& e) { return std::string_view(e.mName.data(), e.mName.size()) == name; }, depth);
}

Entity::EntityList Entity::getAllChilds(std::string_view name, unsigned depth) const
{
    EntityList out;
    getAllChilds(name, depth, out);
    return out;
}

void Entity::getAllChilds(std::string_view name, unsigned depth, EntityList& out) const
{
    FindAllChilds([name](const Entity& e)
                  { return std::string_view(e.mName.data(), e.mName.size()) == name; },
                  depth, out);
}

std::shared_ptr<Entity> Entity::getChildByTag(const char* tagName, unsigned depth) const
{
    // The tag name is turned into a number once, not per visited entity; a negative number matches
    // nothing.
    const int tag = EntityTag::getTagAsInt(tagName);
    return FindChild([tag](const Entity& e) { return MatchesTag(e, tag); }, depth);
}

Entity::EntityList Entity::getAllChildsByTag(const char* tagName, unsigned depth) const
{
    EntityList out;
    getAllChildsByTag(tagName, depth, out);
    return out;
}

void Entity::getAllChildsByTag(const char* tagName, unsigned depth, EntityList& out) const
{
    const int tag = EntityTag::getTagAsInt(tagName);
    FindAllChilds([tag](const Entity& e) { return MatchesTag(e, tag); }, depth, out);
}

std::shared_ptr<Entity> Entity::getChild(const EntityTag& tags, unsigned depth) const
{
    return FindChild([&tags](const Entity& e) { return e.mTags.hasTags(tags); }, depth);
}

Entity::EntityList Entity::getAllChilds(const EntityTag& tags, unsigned depth) const
{
    EntityList out;
    getAllChilds(tags, depth, out);
    return out;
}

void Entity::getAllChilds(const EntityTag& tags, unsigned depth, EntityList& out) const
{
    FindAllChilds([&tags](const Entity& e) { return e.mTags.hasTags(tags); }, depth, out);
}

std::size_t Entity::getAllChildNum() const
{
    // Counts every descendant but not this entity: one child with two children of its own gives 3.
    std::size_t count = mChildren.items().size();
    for (const std::shared_ptr<Entity>& child : mChildren.items())
        count += child->getAllChildNum();
    return count;
}

std::shared_ptr<Entity> Entity::getRootParent() const
{
    // The const is cast away to return a mutable handle; shared_from_this requires the entity to
    // be held by a shared_ptr, otherwise it throws bad_weak_ptr.
    std::shared_ptr<Entity> root = std::const_pointer_cast<Entity>(shared_from_this());
    while (std::shared_ptr<Entity> parent = root->getParent())
        root = std::move(parent);
    return root;
}

std::shared_ptr<Entity> Entity::getParent(std::string_view name) const
{
    return FindParent([name](const Entity& e)
                      { return std::string_view(e.mName.data(), e.mName.size()) == name; });
}

std::shared_ptr<Entity> Entity::getParentByTag(const char* tagName) const
{
    const int tag = EntityTag::getTagAsInt(tagName);
    return FindParent([tag](const Entity& e) { return MatchesTag(e, tag); });
}

std::shared_ptr<Entity> Entity::getParent(const EntityTag& tags) const
{
    return FindParent([&tags](const Entity& e) { return e.mTags.hasTags(tags); });
}

Entity::EntityList Entity::getAllParents(std::string_view name) const
{
    EntityList out;
    getAllParents(name, out);
    return out;
}

void Entity::getAllParents(std::string_view name, EntityList& out) const
{
    FindAllParents(
        [name](const Entity& e) { return std::string_view(e.mName.data(), e.mName.size()) == name; }, out);
}

Entity::EntityList Entity::getAllParents(const EntityTag& tags) const
{
    EntityList out;
    getAllParents(tags, out);
    return out;
}

void Entity::getAllParents(const EntityTag& tags, EntityList& out) const
{
    FindAllParents([&tags](const Entity& e) { return e.mTags.hasTags(tags); }, out);
}

void Entity::ApplyToChilds(const EntityFunction& fn, unsigned depth) const
{
    // The walk runs over the subtree as it was when it started: callbacks may add or remove children
    // (or destroy entities) without invalidating the walk or making it endless.
    EntityList snapshot;
    // The snapshot is in pre-order and holds strong references, so an entity removed by an earlier
    // callback is still passed to fn.
    FindAllChilds([](const Entity&) { return true; }, depth, snapshot);
    for (const std::shared_ptr<Entity>& child : snapshot)
        fn(child);
}

void Entity::ApplyToParents(const EntityFunction& fn, unsigned depth) const
{
    std::shared_ptr<Entity> parent = getParent();
    // depth counts extra levels: 0 calls fn for the parent only, 2 for parent, grandparent and
    // great-grandparent.
    for (unsigned level = 0; parent; ++level)
    {
        fn(parent);
        if (depth != ALL_LEVELS && level >= depth)
            break;
        parent = parent->getParent();
    }
}

void Entity::AddChild(const std::shared_ptr<Entity>& child)
{
    // A null child is refused with a warning; a non-null one is appended without a duplicate
    // check.
    if (!child)
    {
        detail::LogWarning("Entity::AddChild", "Trying to add a null child to \"", mName, "\".");
        return;
    }
    // Parent and space links are left for InternalInit, so the child's getParent stays empty until
    // then.
    mChildren.push_back(child);
}

void Entity::RemoveChild(const std::shared_ptr<Entity>& child)
{
    // Only the child list changes; the child's own parent link is not cleared here.
    mChildren.EraseFirst(child);
}

// ---------------------------------------------------------------------------------------------------
// Components

void Entity::AddComponent(const std::shared_ptr<Component>& component)
{
    if (!component)
    {
        detail::LogWarning("Entity::AddComponent", "Trying to add a null component to \"", mName, "\".");
        return;
    }
    // Appended before the init calls, so lookups during Register or init already find it; unlike
    // Load, the component is brought up at once.
    mComponents.push_back(component);
    component->mOwner = weak_from_this();
    component->mpOwner = this;
    component->Register();
    component->InternalInit();
    component->LogicInit();
}

std::shared_ptr<Component> Entity::getExactComponentInternal(const RTTI& type) const
{
    for (const std::shared_ptr<Component>& component : mComponents)
    {
        // Exact match by RTTI equality; the first in list order wins.
        if (component->getRTTI() == type)
            return component;
    }
    return nullptr;
}

std::shared_ptr<Component> Entity::getComponentInternal(const RTTI& type) const
{
    // Two passes so an exact match beats an earlier derived one: with [D, T], where D derives from
    // T, asking for T returns the second.
    if (std::shared_ptr<Component> exact = getExactComponentInternal(type))
        return exact;
    for (const std::shared_ptr<Component>& component : mComponents)
    {
        if (component->getRTTI().isDerivedOf(type))
            return component;
    }
    return nullptr;
}

std::shared_ptr<Component> Entity::getCmp(const ComponentType& type) const
{
    // A ComponentType whose name did not resolve holds no type and finds nothing.
    return type.getType() ? getComponentInternal(*type.getType()) : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Transforms

void Entity::MarkDirty() const
{
    // Recurses over the whole subtree, one visit per descendant; the mutable flag lets const code
    // invalidate the cache.
    mbDirty = true;
    for (const std::shared_ptr<Entity>& child : mChildren.items())
        child->MarkDirty();
}

Transform3D& Entity::getTransform()
{
    // Marked before the caller writes, even when the caller only reads through the reference.
    MarkDirty();
    return mTransform;
}

void Entity::setTransform(const Transform3D& transform)
{
    MarkDirty();
    mTransform.getTranlation() = transform.getTranlation();
    mTransform.getScale() = transform.getScale();
    mTransform.getOrientation() = transform.getOrientation();
}

void Entity::ComputeWorldTransform() const
{
    // Refreshes the parent first, which recurses up to the first clean ancestor, then composes the
    // parent's world transform with the local one.
    if (std::shared_ptr<Entity> parent = getParent())
    {
        parent->RefreshWorldTransform();
        mWorldTransform = parent->mWorldTransform + mTransform;
    }
    else
        mWorldTransform = mTransform;
}

void Entity::RefreshWorldTransform() const
{
    // A clean entity returns at once; the flag clears only after the recompute.
    if (!mbDirty)
        return;
    ComputeWorldTransform();
    mbDirty = false;
}

const Transform3D& Entity::getWorldTransform() const
{
    RefreshWorldTransform();
    return mWorldTransform;
}

glm::vec3 Entity::getWorldPosInLocal(const glm::vec3& p) const
{
    RefreshWorldTransform();
    // The inverse world matrix applied to p with w = 1, so translation counts: under an identity
    // world transform p comes back unchanged.
    return glm::vec3(glm::inverse(mWorldTransform.getMtx()) * glm::vec4(p, 1.0f));
}

void Entity::setWorldPosInLocal(const glm::vec3& p)
{
    if (std::shared_ptr<Entity> parent = getParent())
    {
        // The parent's world transform must be current before its inverse is used; for a root, the
        // local translation is the world position itself.
        parent->RefreshWorldTransform();
        mTransform.getTranlation() =
            glm::vec3(glm::inverse(parent->mWorldTransform.getMtx()) * glm::vec4(p, 1.0f));
    }
    else
        mTransform.getTranlation() = p;
    // Dirty after the change so this entity and its descendants recompute.
    MarkDirty();
}

void Entity::setWorldScaleInLocal(const glm::vec3& s)
{
    if (std::shared_ptr<Entity> parent = getParent())
    {
        parent->RefreshWorldTransform();
        // Component-wise: a parent world scale of (2, 2, 2) and s of (4, 1, 1) give a local scale
        // of (2, 0.5, 0.5).
        mTransform.getScale() = s / parent->mWorldTransform.getScale();
    }
    else
        mTransform.getScale() = s;
    MarkDirty();
}

// ---------------------------------------------------------------------------------------------------
// Events

void Entity::DispatchUp(const Messaging::Event& event, unsigned levels, bool includeSelf) const
{
    // Example: levels 2 with includeSelf reaches this entity, its parent and its grandparent;
    // ancestors are always included.
    if (includeSelf)
        HandleEvent(event);
    // levels 0 ends after this entity; a missing parent ends the climb early.
    if (levels == 0)
        return;
    if (std::shared_ptr<Entity> parent = getParent())
        parent->DispatchUp(event, levels - 1, true);
}

void Entity::DispatchDown(const Messaging::Event& event, unsigned levels, bool includeSelf) const
{
    if (includeSelf)
        HandleEvent(event);
    if (levels == 0)
        return;
    // Runs over a copy of the child list, so handlers may add or remove children; a child removed
    // during the walk still receives the event.
    const EntityList children = mChildren.items();
    for (const std::shared_ptr<Entity>& child : children)
        child->DispatchDown(event, levels - 1, true);
}

// ---------------------------------------------------------------------------------------------------
// Life cycle

void Entity::Initialize(bool logicInit, bool active)
{
    InternalInit();
    if (logicInit)
        LogicInit();
    if (!active)
    {
        // Deactivation comes after init, so components first register and init and are then
        // switched off: this entity's first, then every descendant's.
        setActive(false);
        ApplyToAllChilds([](const std::shared_ptr<Entity>& child) { child->setActive(false); });
    }
}

void Entity::InternalInit()
{
    // weak_from_this is empty unless the entity is held by a shared_ptr, in which case the owner
    // and parent links set below stay empty.
    const std::weak_ptr<Entity> self = weak_from_this();
    const ComponentList components = mComponents;
    // Copy of the list, so Register or InternalInit may add or remove components without breaking
    // the loop.
    for (const std::shared_ptr<Component>& component : components)
    {
        component->mOwner = self;
        component->mpOwner = this;
        component->Register();
        component->InternalInit();
    }
    // Parent and space links are set right before each child's InternalInit, so the child can pass
    // the space on to its own children.
    const std::shared_ptr<Space> space = getSpace();
    const EntityList children = mChildren.items();
    for (const std::shared_ptr<Entity>& child : children)
    {
        child->mParent = self;
        child->mSpace = space;
        child->InternalInit();
    }
}

void Entity::LogicInit()
{
    // The world transform is computed before any component's LogicInit; the dirty flag is left as
    // it is, so a later getWorldTransform recomputes while it is set.
    ComputeWorldTransform();
    const ComponentList components = mComponents;
    for (const std::shared_ptr<Component>& component : components)
        component->LogicInit();
    // Children after this entity's components, so a parent's logic init runs before its
    // children's.
    const EntityList children = mChildren.items();
    for (const std::shared_ptr<Entity>& child : children)
        child->LogicInit();
}

void Entity::InternalDestroy()
{
    // Post-order: the deepest descendants are destroyed first.
    const EntityList children = mChildren.items();
    for (const std::shared_ptr<Entity>& child : children)
        child->InternalDestroy();
    // The event reaches this entity's handler before its components' LogicDestroy runs.
    HandleEvent(EntityDestructionEvent(weak_from_this()));
    const ComponentList components = mComponents;
    for (const std::shared_ptr<Component>& component : components)
        component->LogicDestroy();
}

void Entity::UnregisterAll()
{
    // Children first, like InternalDestroy.
    const EntityList children = mChildren.items();
    for (const std::shared_ptr<Entity>& child : children)
        child->UnregisterAll();
    const ComponentList components = mComponents;
    for (const std::shared_ptr<Component>& component : components)
        component->Unregister();
}

void Entity::Destroy()
{
    // A second call does nothing because DestroyInto clears the alive flag before queuing.
    if (!mbAlive)
        return;
    std::shared_ptr<Space> space = getSpace();
    if (!space)
    {
        detail::LogWarning("Entity::Destroy", "The entity \"", mName,
                           "\" belongs to no space; it is not destroyed.");
        return;
    }
    // This entity's space becomes the fallback for every descendant.
    DestroyInto(space);
}

void Entity::DestroyInto(const std::shared_ptr<Space>& fallback)
{
    if (!mbAlive)
        return;
    // Children first, so each is queued before its parent.
    const EntityList children = mChildren.items();
    for (const std::shared_ptr<Entity>& child : children)
        child->DestroyInto(fallback);
    // Cleared before queuing, so a repeated or re-entrant call on the same entity returns early.
    mbAlive = false;
    // A descendant with no space link of its own (InternalInit has not set it) is queued into the
    // fallback space.
    std::shared_ptr<Space> space = getSpace();
    (space ? space : fallback)->DestroyEntity(shared_from_this());
}
