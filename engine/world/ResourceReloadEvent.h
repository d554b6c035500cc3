#pragma once
// ResourceReloadEvent: names one resource whose content was reloaded. It holds the resource weakly;
// the accessors give empty values once the resource is gone. Handlers (the collision system) register
// for it on the event bus; the resource system itself does not send it.

#include <memory>
#include <string>

#include "core/Event.h"
#include "core/IBase.h"
#include "world/IResource.h"
#include "world/ResourceFileName.h"

class ResourceReloadEvent : public Messaging::Event
{
public:
    MESSAGING_DECLARE_EVENT_TYPE;

    explicit ResourceReloadEvent(const std::shared_ptr<IResource>& resource) : mResource(resource) {}

    std::shared_ptr<IResource> getRealResource() const { return mResource.lock(); }
    std::string getResName() const
    {
        std::shared_ptr<IResource> resource = mResource.lock();
        return resource ? resource->getName() : std::string();
    }
    ResourceFileName getResFilename() const
    {
        std::shared_ptr<IResource> resource = mResource.lock();
        return resource ? resource->getFilename() : ResourceFileName();
    }

private:
    // The content as a raw pointer; valid while the resource keeps it.
    IBase* getBaseResource() const
    {
        std::shared_ptr<IResource> resource = mResource.lock();
        return resource ? resource->getData().get() : nullptr;
    }

    std::weak_ptr<IResource> mResource;
};
