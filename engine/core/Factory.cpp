/*
 * Defines the factory's type records, registers its creation and shutdown with the module setup,
 * and implements the name lookups. The non-template Create and getTypeRTTI both go through
 * getCreator. getCreator finds the name in the creator map and warns on a miss unless the name is
 * on the silent list. A null name is looked up as an empty string.
 */
#include "core/Factory.h"

#include <cstring>

#include "core/Console.h"

RTTI_DEFINE_SINGLETON_TYPE(Factory, "class ISingleton<class Factory>");
RTTI_DEFINE_TYPE(Factory, "class Factory", ISingleton<Factory>);

// The flag exists so that this registration call runs during static initialization; the factory
// itself is created when the registry reaches FactoryModule.
const bool Factory::scbSetupRegistered = detail::Setup::AddModuleFunctions(
    [] { ISingleton<Factory>::InitializeInstance(); }, [] { ISingleton<Factory>::ShutdownInstance(); },
    detail::Setup::FactoryModule);

namespace
{
// Names that are asked for but never registered on purpose: no warning for them.
const char* const scSilentNames[] = {"EditorRenderableCmp"};

bool isSilent(const Memory::String& name)
{
    for (const char* silent : scSilentNames)
    {
        // Comparing sizes first skips compare for names of other lengths; compare alone would
        // still tell them apart.
        if (name.size() == std::strlen(silent) && name.compare(silent) == 0)
            return true;
    }
    return false;
}
} // namespace

std::shared_ptr<IBase> Factory::Create(const char* name) const
{
    const ICreator* creator = getCreator(Memory::String(name != nullptr ? name : ""));
    return creator != nullptr ? creator->Create() : std::shared_ptr<IBase>();
}

const RTTI* Factory::getTypeRTTI(const char* name) const
{
    const ICreator* creator = getCreator(Memory::String(name != nullptr ? name : ""));
    return creator != nullptr ? &creator->getTypeRTTI() : nullptr;
}

const Factory::ICreator* Factory::getCreator(const Memory::String& name) const
{
    auto found = mCreators.find(name);
    if (found != mCreators.end())
        return found->second.get();
    if (!isSilent(name))
        detail::LogWarning("Factory::getCreator", "Trying to get a non existing creator \"", name.c_str(),
                           "\"");
    return nullptr;
}

void Factory::WarnWrongKind(const char* name, const RTTI& made, const RTTI& wanted)
{
    detail::LogWarning("Factory::Create", "The class \"", name, "\" (", made.name(), ") is not a ",
                       wanted.name(), "; nothing is created.");
}

void Factory::RemoveCreator(const char* name)
{
    if (name != nullptr)
        mCreators.erase(Memory::String(name));
}
