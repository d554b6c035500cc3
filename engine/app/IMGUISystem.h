#pragma once

#include "core/ISingleton.h"
#include "core/Listener.h"
#include "core/RTTI.h"

// IMGUISystem: the debug-interface system. It keeps its place in the application's start-up and
// shut-down order but has no behaviour in this engine.
class IMGUISystem : public ISingleton<IMGUISystem>, public Messaging::Listener
{
public:
    RTTI_DECLARE_TYPE;

private:
    void Initialize() override {}
    void Shutdown() override {}
};
