/*
 * Records, in one process-wide journal, the order in which a test frame reaches the engine's
 * steps. Two component types write to it: a game-logic probe and a sound probe. The probe's
 * handlers pass values to one another through its members. Update stores the height, which the
 * pre-collision handler compares. The post-collision handler stores the animation time and queues
 * probe event 3, which compares it. On that event the probe binds a frame buffer of its own, and
 * at destruction it checks whether that buffer is still bound. The journal and the destroy flag
 * are statics shared by every probe, and nothing here clears them.
 */
#include "FrameProbeCmp.h"

#include "anim/AnimationCmp.h"
#include "app/ReactiveEvents.h"
#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "physics/CollisionEvents.h"
#include "physics/SimulationRegionEvents.h"
#include "platform/GLFunctions.h"
#include "world/Entity.h"
#include "platform/FRC.h"
#include "platform/InputEvents.h"

RTTI_DEFINE_TYPE(FrameProbeEvent, "struct FrameProbeEvent", Messaging::Event);
RTTI_DEFINE_TYPE(FrameProbeCmp, "class FrameProbeCmp", GameLogicCmp);
RTTI_DEFINE_TYPE(FrameSoundProbeCmp, "class FrameSoundProbeCmp", SoundCmp);

void FrameSoundProbeCmp::Update()
{
    FrameProbeCmp::Journal().push_back("sound");
}

std::vector<std::string>& FrameProbeCmp::Journal()
{
    // The function-local static is made on the first call and is shared by every FrameProbeCmp and
    // FrameSoundProbeCmp until the program ends.
    static std::vector<std::string> journal;
    return journal;
}

bool& FrameProbeCmp::DestroyOnUpdate()
{
    // The flag outlives any single probe; Update clears it before destroying, so a set flag ends
    // exactly one entity.
    static bool destroy = false;
    return destroy;
}

void FrameProbeCmp::RegisterCreator()
{
    // This guard keeps a second call from adding the creator to the factory singleton again.
    static bool registered = false;
    if (registered)
        return;
    ISingleton<Factory>::getInstance().AddCreator<FrameProbeCmp>("FrameProbeCmp");
    registered = true;
}

void FrameProbeCmp::InternalInit()
{
    // The first five use register_global_handler and the last three use register_handler, matching
    // the header's split between frame-wide events and events of the probe's own entity.
    Messaging::EventHandler& handler = getOwner()->getEventHandler();
    handler.register_global_handler(this, &FrameProbeCmp::OnKeyDown);
    handler.register_global_handler(this, &FrameProbeCmp::OnLogicUpdate);
    handler.register_global_handler(this, &FrameProbeCmp::OnProbe);
    handler.register_global_handler(this, &FrameProbeCmp::OnPreCollision);
    handler.register_global_handler(this, &FrameProbeCmp::OnPostCollision);
    handler.register_handler(this, &FrameProbeCmp::OnDestruction);
    handler.register_handler(this, &FrameProbeCmp::OnMouseEnter);
    handler.register_handler(this, &FrameProbeCmp::OnRegionActivation);
}

void FrameProbeCmp::OnMouseEnter(const MouseEnterEvent&)
{
    Journal().push_back("picking");
}

void FrameProbeCmp::OnRegionActivation(const SimRegionActivationEvent&)
{
    Journal().push_back("regions");
}

void FrameProbeCmp::Update(float)
{
    Journal().push_back("logic");
    // Stored so OnPreCollision can tell whether the body moved between the logic step and
    // collision.
    mHeightAtLogic = getOwner()->getTransform().getTranlation().y;
    Messaging::push_event(Memory::MakeSharedSized<FrameProbeEvent>(2));
    if (DestroyOnUpdate())
    {
        // Cleared before Destroy, so only this Update acts on the request.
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
    // Only event 3, which OnPostCollision queues, checks the animation. For example, a stored time
    // of 0.5 and a current time of 0.516 record "animation".
    if (event.flush == 3)
    {
        const std::shared_ptr<AnimationCmp> animation = getOwner()->getComponent<AnimationCmp>();
        // The comparison is strict, so an animation standing still records nothing, and so does an
        // entity with no AnimationCmp.
        if (animation && animation->getEllapsedTime() > mAnimationAtCollisionEnd)
            Journal().push_back("animation");
    }
    Journal().push_back("flush" + std::to_string(event.flush));
    // Nothing happens when the GL entry point is not loaded. The mFrameBuffer check means only the
    // first event 3 makes a buffer for this probe.
    if (event.flush == 3 && glGenFramebuffers != nullptr && mFrameBuffer == 0)
    {
        GLuint buffer = 0;
        glGenFramebuffers(1, &buffer);
        glBindFramebuffer(GL_FRAMEBUFFER, buffer);
        mFrameBuffer = buffer;
    }
}

void FrameProbeCmp::OnPreCollision(const PreCollisionUpdateEvent&)
{
    // The floats are compared exactly, so any change counts. If Update never ran, the stored
    // height is 0 and any non-zero y records "physics".
    if (getOwner()->getTransform().getTranlation().y != mHeightAtLogic)
        Journal().push_back("physics");
    Journal().push_back("collision");
}

void FrameProbeCmp::OnPostCollision(const PostCollisionUpdateEvent&)
{
    Journal().push_back("collision-end");
    // Without an AnimationCmp, the previous value is kept; it starts at 0.
    if (const std::shared_ptr<AnimationCmp> animation = getOwner()->getComponent<AnimationCmp>())
        mAnimationAtCollisionEnd = animation->getEllapsedTime();
    Messaging::push_event(Memory::MakeSharedSized<FrameProbeEvent>(3));
}

void FrameProbeCmp::OnDestruction(const EntityDestructionEvent&)
{
    // When no buffer was made, only "destroyed" is written.
    if (mFrameBuffer != 0)
    {
        // It starts at -1 so that a query that writes nothing is not mistaken for buffer 0.
        GLint bound = -1;
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        // A binding of 0 means something rebound the window's buffer after OnProbe bound the
        // probe's own.
        if (bound == 0)
            Journal().push_back("render");
        const GLuint buffer = mFrameBuffer;
        glDeleteFramebuffers(1, &buffer);
        // Zeroed so a second destruction event deletes nothing.
        mFrameBuffer = 0;
    }
    Journal().push_back("destroyed");
}
