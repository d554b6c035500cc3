#pragma once

#include <memory>

class Entity;

// IPowerBlock: a puzzle block as the powers and the character's health see it. The block (BlockCmp, in
// puzzles, which stands above the player) implements it, so that the strong power can lift and let go of
// a block, the magnet can light the block it aims at, and the health can tell a falling block from a held
// one, without the player including the puzzles. Main thread only.
class IPowerBlock
{
public:
    virtual ~IPowerBlock() = default;

    virtual bool isLifted() const = 0;
    virtual bool isHeavy() const = 0;
    // Picked up (lifted true) or let go by `lifter`.
    virtual void setLifted(bool lifted, const std::shared_ptr<Entity>& lifter) = 0;
    // The glow of the block the magnet aims at, and its fade-out (an inactive block drops it at once).
    virtual void StartMagneticFeedback() = 0;
    virtual void StopMagneticFeedback() = 0;
};

// The first component of `entity` that is a block; empty when it has none.
std::shared_ptr<IPowerBlock> FindPowerBlock(const Entity& entity);
