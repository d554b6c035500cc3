#pragma once
// Test fixture: the event bus (EngineBusTest), a resource manager and the graphics system without a
// window, for the life of each test: layers, cameras and renderables can be made, nothing is drawn.
// Entities made with MakeEntity live until TearDown, which drops them before the graphics system stops.
// Fixtures needing more start it after WindowlessGraphicsTest::SetUp and stop it before its TearDown.

#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "core/Memory.h"
#include "gfx/Graphics.h"
#include "support/EngineBusTest.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"

class WindowlessGraphicsTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<Gfx::Graphics>::InitializeInstance();
    }
    void TearDown() override
    {
        mEntities.clear();
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    static Gfx::Graphics& Graphics() { return ISingleton<Gfx::Graphics>::getInstance(); }

    // A named entity at the position, kept until TearDown.
    std::shared_ptr<Entity> MakeEntity(const std::string& name, const glm::vec3& position = glm::vec3(0.0f))
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        entity->getTransform().getTranlation() = position;
        mEntities.push_back(entity);
        return entity;
    }

    std::vector<std::shared_ptr<Entity>> mEntities;
};
