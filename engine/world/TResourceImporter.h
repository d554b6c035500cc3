#pragma once
// Importer templates over one content type T.
//
// TResourceImporter<T>: creates empty TResource<T> objects; a concrete importer adds LoadFromFile (and,
// if it has one, CreateErrorResource). PersistableResourceImporter<T>: LoadFromFile for content that
// is IPersistable and reads a JSON document (".kvs" paths in the scrambled form); a file that cannot be
// read or parsed, or that the content rejects, is logged as an ERROR entry and yields no content.
//
// Records, in the content type's source file:
//
//     RESOURCE_DEFINE_TYPES(Gfx::Texture, "class Gfx::Texture");          // TResource, TResourceImporter
//     RESOURCE_DEFINE_PERSISTABLE_IMPORTER_TYPE(Archetype, "class Archetype");

#include <exception>
#include <memory>
#include <string>
#include <type_traits>

#include <json/value.h>

#include "core/Console.h"
#include "core/IBase.h"
#include "core/LoadContext.h"
#include "core/Memory.h"
#include "core/Parser.h"
#include "core/RTTI.h"
#include "world/IResourceImporter.h"
#include "world/TResource.h"

template <typename T> class TResourceImporter : public IResourceImporter
{
public:
    static const RTTI scType;
    const RTTI& getRTTI() const override { return scType; }

    std::shared_ptr<IResource> CreateResource(const std::string& path) const override
    {
        return Memory::MakeSharedSized<TResource<T>>(path);
    }
    const RTTI& getResourceRTTI() const override { return T::scType; }
};

template <typename T> class PersistableResourceImporter : public TResourceImporter<T>
{
    static_assert(std::is_base_of<IPersistable, T>::value, "content loads from JSON");

public:
    static const RTTI scType;
    const RTTI& getRTTI() const override { return scType; }

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>&) const override
    {
        try
        {
            ::detail::LoadScope scope(::detail::LoadScope::DOCUMENT, path);
            const Json::Value document = Parser::ParseFile(path);
            std::shared_ptr<T> content = Memory::MakeShared<T>();
            content->Load(document);
            return content;
        }
        catch (const std::exception& e)
        {
            const std::string place =
                std::string("PersistableResourceImporter<") + T::scType.name() + ">::LoadFromFile";
            ::detail::LogError(place.c_str(), e.what());
            return nullptr;
        }
    }
};

#define RESOURCE_DEFINE_TYPES(Content, Name)                                                                 \
    RTTI_DEFINE_TEMPLATE_TYPE(TResource<Content>, "class TResource<" Name ">", IResource);                   \
    RTTI_DEFINE_TEMPLATE_TYPE(TResourceImporter<Content>, "class TResourceImporter<" Name ">",               \
                              IResourceImporter)

#define RESOURCE_DEFINE_PERSISTABLE_IMPORTER_TYPE(Content, Name)                                             \
    RTTI_DEFINE_TEMPLATE_TYPE(PersistableResourceImporter<Content>,                                          \
                              "class PersistableResourceImporter<" Name ">", TResourceImporter<Content>)
