#include "framework/GameRegistration.h"

namespace GameRegistration
{
namespace
{
// Built on first use: registrations run from static initialisers in any file order.
std::vector<GameType>& Types()
{
    static std::vector<GameType> types;
    return types;
}

GameType* Find(const RTTI& type)
{
    for (GameType& entry : Types())
    {
        if (entry.type == &type)
            return &entry;
    }
    return nullptr;
}
} // namespace

bool AddType(const RTTI& type)
{
    if (Find(type) == nullptr)
        Types().push_back(GameType{&type, nullptr});
    return true;
}

bool AddCreatorName(const RTTI& type, const char* name)
{
    AddType(type);
    Find(type)->creatorName = name;
    return true;
}

const std::vector<GameType>& getTypes()
{
    return Types();
}

const GameType* findType(const RTTI& type)
{
    return Find(type);
}

} // namespace GameRegistration
