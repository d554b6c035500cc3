/*
 * Sets five power slots of the PowerContainerCmp beside it to state 0 when logic starts, so the
 * character begins with none of those parts shown. Without a container it only warns.
 */
#include "player/HidePiecesCmp.h"

#include "core/Console.h"
#include "framework/GameRegistration.h"
#include "player/PowerContainerCmp.h"
#include "world/Entity.h"

GAME_CLASS_TYPE(HidePiecesCmp, GameLogicCmp);
GAME_CREATOR(HidePiecesCmp);

void HidePiecesCmp::LogicInit()
{
    std::shared_ptr<PowerContainerCmp> container = getComponent<PowerContainerCmp>();
    if (!container)
    {
        detail::LogWarning("HidePiecesCmp::LogicInit",
                           "The entity has no PowerContainerCmp; nothing is hidden.");
        return;
    }
    for (PowerContainerCmp::PowerIndex index :
         {PowerContainerCmp::MIGHT, PowerContainerCmp::HEAVY, PowerContainerCmp::RUN, PowerContainerCmp::JUMP,
          PowerContainerCmp::STRONG})
        container->slots[index].setState(0);
}
