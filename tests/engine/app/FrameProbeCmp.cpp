#include "FrameProbeCmp.h"

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "physics/CollisionEvents.h"
#include "world/Entity.h"
#include "platform/FRC.h"
#include "platform/InputEvents.h"

RTTI_DEFINE_TYPE(FrameProbeEvent, "struct FrameProbeEvent", Messaging::Event);
RTTI_DEFINE_TYPE(FrameProbeCmp, "class FrameProbeCmp", GameLogicCmp);

std::vector<std::string>& FrameProbeCmp::Journal()
{
    static std::vector<std::string> journal;
    return journal;
}

bool& FrameProbeCmp::DestroyOnUpdate()
{
    static bool destroy = false;
    return destroy;
}

void FrameProbeCmp::RegisterCreator()
{
    static bool registered = false;
    if (registered)
        return;
    ISingleton<Factory>::getInstance().AddCreator<FrameProbeCmp>("FrameProbeCmp");
    registered = true;
}

void FrameProbeCmp::InternalInit()
{
    Messaging::EventHandler& handler = getOwner()->getEventHandler();
    handler.register_global_handler(this, &FrameProbeCmp::OnKeyDown);
    handler.register_global_handler(this, &FrameProbeCmp::OnLogicUpdate);
    handler.register_global_handler(this, &FrameProbeCmp::OnProbe);
    handler.register_global_handler(this, &FrameProbeCmp::OnPreCollision);
    handler.register_global_handler(this, &FrameProbeCmp::OnPostCollision);
    handler.register_handler(this, &FrameProbeCmp::OnDestruction);
}

void FrameProbeCmp::Update(float)
{
    Journal().push_back("logic");
    mHeightAtLogic = getOwner()->getTransform().getTranlation().y;
    Messaging::push_event(Memory::MakeSharedSized<FrameProbeEvent>(2));
    if (DestroyOnUpdate())
    {
        DestroyOnUpdate() = false;
        getOwner()->Destroy();
    }
}

void FrameProbeCmp::OnKeyDown(const KeyDownEvent&)
{
    Journal().push_back("input");
}

void FrameProbeCmp::OnLogicUpdate(LogicUpdateEvent&)
{
    Journal().push_back("logic-update");
}

void FrameProbeCmp::OnProbe(const FrameProbeEvent& event)
{
    Journal().push_back("flush" + std::to_string(event.flush));
}

void FrameProbeCmp::OnPreCollision(const PreCollisionUpdateEvent&)
{
    if (getOwner()->getTransform().getTranlation().y != mHeightAtLogic)
        Journal().push_back("physics");
    Journal().push_back("collision");
}

void FrameProbeCmp::OnPostCollision(const PostCollisionUpdateEvent&)
{
    Journal().push_back("collision-end");
    Messaging::push_event(Memory::MakeSharedSized<FrameProbeEvent>(3));
}

void FrameProbeCmp::OnDestruction(const EntityDestructionEvent&)
{
    Journal().push_back("destroyed");
}
