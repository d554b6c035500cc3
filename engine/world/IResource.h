#pragma once
// IResource: the in-memory face of one file of the data folder (or of content made in memory).
//
// A resource knows the path it was made from and its resource name, the lower-case key under which the
// ResourceManager keeps it. Its content (of one content type, see TResource<T>) is loaded on first use
// and may be unloaded and loaded again; the resource object itself lives until the manager drops it.
// Only importers and ResourceManager::AddResource<T> make resources. Main thread only.

#include <memory>
#include <string>

#include "core/IBase.h"
#include "core/Listener.h"
#include "core/RTTI.h"
#include "world/ResourceFileName.h"

class IResource : public IBase, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

    IResource(const IResource& other);
    IResource& operator=(const IResource& other);
    ~IResource() override;

    // Releases the content (other holders of the content pointer keep it alive).
    virtual void Unload() = 0;
    virtual bool isLoaded() const = 0;
    virtual bool hasChanged() const { return false; }
    // The record of the content type (the manager's key for this resource's collection).
    virtual const RTTI& getResourceRTTI() const = 0;
    // The content, empty when not loaded.
    virtual std::shared_ptr<IBase> getData() const = 0;
    // Stores the content. Content of another type than the resource's content type is refused with a
    // warning and leaves the resource unchanged (returns false); an empty pointer unloads.
    virtual bool setData(const std::shared_ptr<IBase>& data) = 0;

    const std::string& getName() const { return mName; }
    const ResourceFileName& getFilename() const { return mFilename; }
    ResourceFileName& getFilename() { return mFilename; }
    // The first extension of the file name (".prog" for Phong.prog.json).
    std::string getExtension() const { return mFilename.getExtension(); }
    // True when the text occurs anywhere in the path.
    bool hasExtension(const char* text) const;

    // Kept for the interface; resources do not track dependencies or file changes.
    void AddDependentResource(const std::shared_ptr<IResource>&) {}
    void setCheckForChanges(bool) {}

    // The resource name of a path, the key under which its file is found: the file-name part
    // lower-cased, with a single ".json"/".kvs" extension dropped and a name of two or more dots cut at
    // its second dot; a ".meta" companion keeps its whole file name.
    //   "data/Application.json" -> "application", "data/levels/Level1.scene.json" -> "level1.scene",
    //   "data/textures/Rock.png.meta" -> "rock.png.meta", "data/a.b.c" -> "a.b"
    static std::string getResourceName(const std::string& path);

protected:
    explicit IResource(const std::string& path);

private:
    ResourceFileName mFilename;
    std::string mName;
};

// Lower-cases byte by byte with the C library's tolower.
std::string ToLowerResourceName(std::string text);

namespace detail
{
// ResourceManager::get / ResourceManager::Load on the manager singleton; for header templates
// (TResource<T>, ResourceWrapper<T>) compiled into either deliverable.
std::shared_ptr<IResource> getResource(const RTTI& type, const std::string& name, bool warn);
void LoadResource(const RTTI& type, const std::string& name);
} // namespace detail
