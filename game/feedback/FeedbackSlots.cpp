/*
 * Manages a row of slot entities, each with a light child and a particle child, which are switched
 * on and off together by index. Init takes the owner's children as the slots, gives their lights a
 * fixed intensity and starts them all dark. Show, Hide, ShowFirst and HideFrom all go through Set,
 * which toggles the light's visibility and the particles' emission and warns about bad indices or
 * missing parts. isShown reads back the light's visibility.
 */
#include "feedback/FeedbackSlots.h"

#include <string>

#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "world/Entity.h"

namespace
{
// The emissive intensity of a slot's light.
constexpr float SLOT_INTENSITY = 3.0f;
} // namespace

FeedbackSlots::FeedbackSlots(const char* lightName, const char* particlesName, const char* place)
    : mLightName(lightName), mParticlesName(particlesName), mPlace(place)
{
}

void FeedbackSlots::Init(const Entity& owner)
{
    // The children are copied at Init; children added later are not slots until Init runs again.
    mSlots.assign(owner.getAllChilds().begin(), owner.getAllChilds().end());
    if (mSlots.empty())
        mWarnings.Warn("no slots", mPlace, "\"", owner.getName().c_str(),
                       "\" has no children; it shows no slots.");
    for (std::size_t i = 0; i < mSlots.size(); ++i)
    {
        // The intensity is set only here; afterwards Set only toggles visibility.
        if (std::shared_ptr<Entity> light = mSlots[i]->getChild(mLightName))
            if (std::shared_ptr<RenderableCmp> renderable = light->getComponent<RenderableCmp>())
                renderable->getEmissIntensity() = SLOT_INTENSITY;
        // Every slot starts hidden and not emitting.
        Set(static_cast<int>(i), false);
    }
}

void FeedbackSlots::Show(int index)
{
    Set(index, true);
}

void FeedbackSlots::Hide(int index)
{
    Set(index, false);
}

void FeedbackSlots::ShowFirst(int count)
{
    // count is clamped to the number of slots, so ShowFirst(10) on 4 slots shows 4 without
    // warning, and a negative count shows none. Slots past count are not hidden.
    const int shown = count < static_cast<int>(mSlots.size()) ? count : static_cast<int>(mSlots.size());
    for (int i = 0; i < shown; ++i)
        Set(i, true);
}

void FeedbackSlots::HideFrom(int index)
{
    // A negative index starts from 0; an index past the end does nothing.
    for (int i = index < 0 ? 0 : index; i < static_cast<int>(mSlots.size()); ++i)
        Set(i, false);
}

bool FeedbackSlots::isShown(int index) const
{
    // An index out of range reads as hidden, without a warning.
    if (index < 0 || index >= static_cast<int>(mSlots.size()))
        return false;
    std::shared_ptr<Entity> light = mSlots[static_cast<std::size_t>(index)]->getChild(mLightName);
    std::shared_ptr<RenderableCmp> renderable = light ? light->getComponent<RenderableCmp>() : nullptr;
    return renderable && renderable->isVisible();
}

void FeedbackSlots::Set(int index, bool shown)
{
    if (index < 0 || index >= static_cast<int>(mSlots.size()))
    {
        mWarnings.Warn("index", mPlace, "slot ", index, " does not exist: the row has ", mSlots.size(),
                       " slots; only those are shown.");
        return;
    }
    const Entity& slot = *mSlots[static_cast<std::size_t>(index)];
    std::shared_ptr<Entity> light = slot.getChild(mLightName);
    std::shared_ptr<RenderableCmp> renderable = light ? light->getComponent<RenderableCmp>() : nullptr;
    // The light and the particles are handled independently: a slot missing one of them still
    // toggles the other.
    if (renderable)
        renderable->setVisible(shown);
    else
        mWarnings.Warn(std::string("light ") + slot.getName().c_str(), mPlace, "slot \"",
                       slot.getName().c_str(), "\" has no \"", mLightName,
                       "\" with a RenderableCmp; its light is not shown.");
    std::shared_ptr<Entity> spray = slot.getChild(mParticlesName);
    std::shared_ptr<ParticleSystemCmp> particles = spray ? spray->getComponent<ParticleSystemCmp>() : nullptr;
    if (particles)
        particles->getEmitter()->setEmit(shown);
    else
        mWarnings.Warn(std::string("spray ") + slot.getName().c_str(), mPlace, "slot \"",
                       slot.getName().c_str(), "\" has no \"", mParticlesName,
                       "\" with a ParticleSystemCmp; it does not emit.");
}
