#pragma once
// IResourceImporter: makes and loads the resources of one content type.
//
// Registered with the ResourceManager under one or more file extensions. At scan time it creates the
// empty resource of a file (CreateResource); on first use the manager asks it to read the file into
// content (Reload); for a name without a file it may provide an error resource. Importers are shared
// objects, possibly registered under several extensions; they keep no per-resource state.
// Main thread only.

#include <memory>
#include <string>

#include "core/IBase.h"
#include "core/RTTI.h"

class IResource;

class IResourceImporter : public IBase
{
public:
    RTTI_DECLARE_TYPE;

    // A new, empty resource carrying the path and its resource name.
    virtual std::shared_ptr<IResource> CreateResource(const std::string& path) const = 0;
    // The record of the content type this importer makes.
    virtual const RTTI& getResourceRTTI() const = 0;
    // Reads the resource's file and stores the content in it. False (resource unchanged) when the file
    // could not be used or its content was refused.
    virtual bool Reload(const std::shared_ptr<IResource>& resource) const;
    // A stand-in resource for a name that has no file; none by default.
    virtual std::shared_ptr<IResource> CreateErrorResource(const std::string& name) const;

protected:
    // The content read from the file at path, or an empty pointer when it cannot be used.
    virtual std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                                const std::shared_ptr<IResource>& resource) const = 0;
    // Stores content in the resource (checked against its content type).
    bool UpdateUnderlyingResource(const std::shared_ptr<IResource>& resource,
                                  const std::shared_ptr<IBase>& content) const;
};
