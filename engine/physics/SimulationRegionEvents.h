#pragma once
// Events of the simulation regions. Activation and deactivation go to the entity of each optimizer
// inside a region that changes state (entity-local delivery); the particle system listens to the
// deactivation on its own entity. RoomDataRequestEvent is answered by the SimulationRegionSystem.

#include <vector>

#include "core/Event.h"
#include "core/Memory.h"

struct SimRegionActivationEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

struct SimRegionDeactivationEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;
};

// Asks for the boxes of every region. The handler replaces mRooms with one record per region, in id
// order: the half extents (three floats) followed by the centre (three floats).
struct RoomDataRequestEvent : public Messaging::Event
{
    MESSAGING_DECLARE_EVENT_TYPE;

    std::vector<float, Memory::SizeAllocator<float>> mRooms;
};
