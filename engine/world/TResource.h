#pragma once
// TResource<T>: a resource whose content is of type T (T derives from IBase and has its own `scType`).
//
// Holds the content once loaded; `get` loads it on demand through the ResourceManager (which finds this
// resource again by type and name and asks its importer to read the file). The manager owns the resource;
// handles (ResourceWrapper<T>) hold it weakly. Main thread only.
//
// The record of each TResource<T> is written out in T's source file with RESOURCE_DEFINE_TYPES
// (see TResourceImporter.h).

#include <memory>
#include <string>
#include <type_traits>

#include "core/Console.h"
#include "core/IBase.h"
#include "core/RTTI.h"
#include "world/IResource.h"

template <typename T> class TResource : public IResource
{
    static_assert(std::is_base_of<IBase, T>::value, "resource content derives from IBase");

public:
    static const RTTI scType;
    const RTTI& getRTTI() const override { return scType; }

    explicit TResource(const std::string& path) : IResource(path) {}

    // The content, loaded through the manager when it is not loaded yet; empty when the load failed
    // (the next call tries again).
    std::shared_ptr<T> get()
    {
        if (!mData)
            detail::LoadResource(T::scType, getName());
        return mData;
    }
    // The content as it is, without loading.
    const std::shared_ptr<T>& peek() const { return mData; }

    void Unload() override { mData.reset(); }
    bool isLoaded() const override { return mData != nullptr; }
    const RTTI& getResourceRTTI() const override { return T::scType; }
    std::shared_ptr<IBase> getData() const override { return mData; }

    bool setData(const std::shared_ptr<IBase>& data) override
    {
        if (!data)
        {
            mData.reset();
            return true;
        }
        std::shared_ptr<T> content = std::dynamic_pointer_cast<T>(data);
        if (!content)
        {
            ::detail::LogWarning("TResource::setData", "Content of type <", data->getRTTI().name(),
                                 "> refused by resource \"", getName(), "\" of type <", T::scType.name(),
                                 ">.");
            return false;
        }
        mData = std::move(content);
        return true;
    }
    void setContent(std::shared_ptr<T> content) { mData = std::move(content); }

private:
    std::shared_ptr<T> mData;
};
