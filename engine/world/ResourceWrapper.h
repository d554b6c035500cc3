#pragma once
// ResourceWrapper<T>: a handle naming a resource of content type T without owning it.
//
// Assigned by resource name (from code or from a JSON string), it holds the resource weakly: the
// ResourceManager owns it. The handle becomes empty when the name was not found or when the resource
// is destroyed (replaced by a later resource of the same name and type, or freed with the manager); it
// never follows a replacement. Unloading keeps the handle valid: the next `get` loads the content again.
// Saved to JSON as the resource's (lower-case) name. Main thread only.
//
//     ResourceWrapper<JsonResource> inputs("Inputs", true);   // warns when there is no such resource
//     if (const JsonResource* doc = inputs.get()) ...          // loads on first use; null on failure

#include <memory>
#include <string>

#include <json/value.h>

#include "core/IBase.h"
#include "world/IResource.h"
#include "world/TResource.h"

template <typename T> class ResourceWrapper : public IPersistable
{
public:
    ResourceWrapper() = default;
    ResourceWrapper(const ResourceWrapper&) = default;
    ResourceWrapper& operator=(const ResourceWrapper&) = default;
    ResourceWrapper(const std::shared_ptr<TResource<T>>& resource) : mResource(resource) {}
    ResourceWrapper& operator=(const std::shared_ptr<TResource<T>>& resource)
    {
        mResource = resource;
        return *this;
    }
    // warn true: Assign (an unknown name empties the handle and is logged); false: TryAssign.
    ResourceWrapper(const std::string& name, bool warn)
    {
        if (warn)
            Assign(name);
        else
            TryAssign(name);
    }

    // Refers to the resource of that name (any letter case), or to nothing when there is none; the
    // manager logs a warning for a missing, non-empty name.
    void Assign(const std::string& name) { mResource = Find(name, true); }
    // Refers to the resource of that name and returns true; when there is none, keeps the current
    // resource, logs nothing and returns false.
    bool TryAssign(const std::string& name)
    {
        std::shared_ptr<TResource<T>> found = Find(name, false);
        if (!found)
            return false;
        mResource = found;
        return true;
    }

    // The content, loaded on first use; null when the handle is empty or the load failed. Valid while
    // the resource keeps its content.
    T* get() const
    {
        std::shared_ptr<TResource<T>> resource = mResource.lock();
        if (!resource)
            return nullptr;
        return resource->get().get();
    }
    std::shared_ptr<TResource<T>> getUnderlyingResource() const { return mResource.lock(); }

    bool isValid() const { return !mResource.expired(); }
    bool hasResource() const { return isValid(); }
    bool isNull() const { return !isValid(); }

    // Equal only when both refer to the same live resource; two empty handles are not equal.
    bool operator==(const ResourceWrapper& other) const
    {
        std::shared_ptr<TResource<T>> resource = mResource.lock();
        return resource && resource == other.mResource.lock();
    }
    bool operator!=(const ResourceWrapper& other) const { return !(*this == other); }

    // null: unchanged; a string: Assign; anything else throws the JSON library's conversion error.
    void Load(const Json::Value& value) override
    {
        if (value.isNull())
            return;
        Assign(value.asCString());
    }
    // The resource's name, or null when the handle is empty.
    Json::Value Save() override
    {
        std::shared_ptr<TResource<T>> resource = mResource.lock();
        return resource ? Json::Value(resource->getName()) : Json::Value();
    }

private:
    static std::shared_ptr<TResource<T>> Find(const std::string& name, bool warn)
    {
        return std::dynamic_pointer_cast<TResource<T>>(::detail::getResource(T::scType, name, warn));
    }

    std::weak_ptr<TResource<T>> mResource;
};
