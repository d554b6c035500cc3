#pragma once
// Factory: creates objects from their class name.
//
// A creatable class registers its creator at start-up with two lines:
//
//     // MyCmp.h, in a public section of the class (the class declares its own record):
//     class MyCmp : public Component
//     {
//     public:
//         RTTI_DECLARE_TYPE;
//         CREATOR_DECLARE;
//         ...
//     };
//
//     // MyCmp.cpp, at namespace scope:
//     CREATOR_REGISTER(MyCmp);                                  // registered as "MyCmp"
//     CREATOR_REGISTER_AS(Gfx::ModelLoaderCmp, "ModelLoaderCmp"); // a class inside a namespace
//
// The name is the class name as written in the source, without namespace. CREATOR_REGISTER defines the
// flag `scbCreatorRegistered` from the module registry, which adds the creator at CreatorsModule, after the
// factory exists and before any scene loads. Use: ISingleton<Factory>::getInstance().Create<Component>(name).

#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "core/IBase.h"
#include "core/ISingleton.h"
#include "core/Memory.h"
#include "core/RTTI.h"
#include "core/Setup.h"

// The table of creators by class name (exact, case-sensitive). Created at module priority FactoryModule,
// filled at CreatorsModule, used on the main thread while scenes and entities load. A name without a
// creator gives an empty result and one warning entry ("EditorRenderableCmp" stays silent). Owns its
// creators; destroying the factory destroys them.
class Factory : public ISingleton<Factory>
{
public:
    RTTI_DECLARE_TYPE;
    static const bool scbSetupRegistered;

    // Makes objects of one class.
    class ICreator
    {
    public:
        ICreator() = default;
        ICreator(const ICreator&) {}
        ICreator& operator=(const ICreator&) { return *this; }
        virtual ~ICreator() {}
        virtual std::shared_ptr<IBase> Create() const = 0;
        virtual const RTTI& getTypeRTTI() const = 0;
    };

    // Makes a default-constructed T as a shared object from T's own pool (control block included).
    template <typename T> class TCreator : public ICreator
    {
    public:
        std::shared_ptr<IBase> Create() const override { return Memory::MakeShared<T>(); }
        const RTTI& getTypeRTTI() const override { return T::scType; }
    };

    // Stores T's creator under `name`; a creator already under that name is destroyed at once.
    template <typename T> void AddCreator(const char* name)
    {
        auto creator = wkz::MakeUnique<TCreator<T>>();
        mCreators[Memory::String(name)] = CreatorPtr(std::move(creator));
    }

    // A new object of the named class, or empty (with one warning) when no creator has that name.
    std::shared_ptr<IBase> Create(const char* name) const;
    // The same, as a T: a creator of a class that is not a T (by its type record and by the object made)
    // gives an empty result and one warning naming the class; a data file may name any creatable class.
    template <typename T> std::shared_ptr<T> Create(const char* name) const
    {
        const ICreator* creator = getCreator(Memory::String(name != nullptr ? name : ""));
        if (creator == nullptr)
            return std::shared_ptr<T>();
        if (!creator->getTypeRTTI().isDerivedOf(T::scType))
        {
            WarnWrongKind(name, creator->getTypeRTTI(), T::scType);
            return std::shared_ptr<T>();
        }
        std::shared_ptr<IBase> object = creator->Create();
        std::shared_ptr<T> typed = std::dynamic_pointer_cast<T>(object);
        if (object != nullptr && typed == nullptr)
            WarnWrongKind(name, object->getRTTI(), T::scType);
        return typed;
    }
    // The record of the class the named creator makes, or null (with one warning).
    const RTTI* getTypeRTTI(const char* name) const;

private:
    using CreatorPtr = std::unique_ptr<ICreator, wkz::detail::UniquePtrDeleter<ICreator>>;
    struct NameHash
    {
        std::size_t operator()(const Memory::String& name) const
        {
            return std::hash<std::string_view>()(std::string_view(name.data(), name.size()));
        }
    };
    using CreatorMap = std::unordered_map<Memory::String, CreatorPtr, NameHash, std::equal_to<Memory::String>,
                                          Memory::SizeAllocator<std::pair<const Memory::String, CreatorPtr>>>;

    // The creator under `name`, or null; warns unless the name is one of the silent names.
    const ICreator* getCreator(const Memory::String& name) const;
    // "The class \"<name>\" (<made>) is not a <wanted>; nothing is created."
    static void WarnWrongKind(const char* name, const RTTI& made, const RTTI& wanted);
    // Erases the entry under `name`; an unknown name is ignored.
    void RemoveCreator(const char* name);

    CreatorMap mCreators;
};

// In a public section of the class body.
#define CREATOR_DECLARE static const bool scbCreatorRegistered

// At namespace scope in the class's source file.
#define CREATOR_REGISTER_AS(Class, Name)                                                                     \
    const bool Class::scbCreatorRegistered = ::detail::Setup::AddModuleFunctions(                            \
        [] { ::ISingleton<::Factory>::getInstance().AddCreator<Class>(Name); }, std::function<void()>(),     \
        ::detail::Setup::CreatorsModule)
#define CREATOR_REGISTER(Class) CREATOR_REGISTER_AS(Class, #Class)
