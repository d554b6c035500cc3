#pragma once

#include <json/value.h>

#include "core/IBase.h"
#include "core/Property.h"
#include "core/RTTI.h"

// CoolDown: the game's one-shot timer, a value embedded in components (menu input delays, spawn and exit
// delays, enemy pauses, button and trigger timings, the player's and the powers' timers). The owner calls
// Update once a frame with the frame time; it counts up to `time`, then reports done until Reset.
// While `blocked` is set it does not run and never reports done; clearing it resumes the previous state.
//
// Owners read and write the fields directly: they set `blocked` to stop a timer for good and set `time`
// before a Reset to restart with a new duration. Copying copies the running state too.
//
// JSON: {"time": seconds, "blocked": flag}; Load changes only those two (absent or null members keep
// their value, members of the wrong kind are logged and ignored); `elapsed` and `done` are never saved.
// Properties "time" and "blocked" serve archetype overrides. Main thread only.
class CoolDown : public ISerializable, public IPersistable
{
public:
    RTTI_DECLARE_TYPE;
    PROPERTIES_DECLARE;

    explicit CoolDown(float time = 0.0f);

    // Advances by dt (added whatever its sign) and returns true once done. A blocked timer returns false
    // and does not change; a done timer returns true without counting further.
    bool Update(float dt);
    // Restarts the count: elapsed 0, not done. Leaves `time` and `blocked` alone.
    void Reset();

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    float time;
    bool blocked = false;
    float elapsed = 0.0f;
    bool done = false;
};
