#pragma once

#include <memory>
#include <vector>

#include "feedback/OnceWarnings.h"

class Entity;

// FeedbackSlots: a row of indicator lights, the direct children of an entity taken once (children added
// later are not slots). Slot i shows as its descendant light (a renderable of the given name) made visible
// and its descendant spray (a particle system of the given name) emitting; hiding does the opposite. Used
// by the collectible and minion firefly rows. Indices outside the row touch nothing: a count beyond the row
// shows the slots there are, a single index outside it warns once per row. A slot without its light or
// spray and a row without slots also warn once per row, naming what is missing; the rest still works.
// Main thread only.
class FeedbackSlots
{
public:
    // `lightName` and `particlesName` are the descendants of each slot; `place` prefixes the warnings.
    FeedbackSlots(const char* lightName, const char* particlesName, const char* place);

    // Takes the owner's direct children as the slots and hides each, its light at emissive intensity 3.
    void Init(const Entity& owner);

    void Show(int index);
    void Hide(int index);
    // Shows slots 0 to count - 1, those that exist; the others are left as they are.
    void ShowFirst(int count);
    // Hides every slot from `index` (0 when negative) to the last.
    void HideFrom(int index);
    void HideAll() { HideFrom(0); }

    // Whether slot i's light is visible; false outside the row.
    bool isShown(int index) const;
    const std::vector<std::shared_ptr<Entity>>& getSlots() const { return mSlots; }

private:
    void Set(int index, bool shown);

    const char* mLightName;
    const char* mParticlesName;
    const char* mPlace;
    std::vector<std::shared_ptr<Entity>> mSlots;
    OnceWarnings mWarnings;
};
