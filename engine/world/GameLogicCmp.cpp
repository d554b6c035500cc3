/*
 * Hands each game-logic component to the GameLogicSystem singleton when it registers and takes it
 * back when it unregisters; the base Update does nothing.
 */
#include "world/GameLogicCmp.h"

#include <memory>

#include "world/GameLogicSystem.h"

RTTI_DEFINE_TYPE(GameLogicCmp, "class GameLogicCmp", Component);

GameLogicCmp::GameLogicCmp(LogicType type) : mLogicType(type) {}

void GameLogicCmp::Update(float) {}

void GameLogicCmp::Register()
{
    GameLogicSystem::getInstance().Register(std::static_pointer_cast<GameLogicCmp>(SharedFromThis()));
}

void GameLogicCmp::Unregister()
{
    GameLogicSystem::getInstance().Unregister(std::static_pointer_cast<GameLogicCmp>(SharedFromThis()));
}
