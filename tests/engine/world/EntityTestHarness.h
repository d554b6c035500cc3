#pragma once
// Shared set-up of the entity tests: memory, event bus, factory (with the probe components), property
// system with the world's property tables, resource manager and entity system, the archetype fixtures
// of tests/data/entities scanned, and capture of the console's output. Modules a harness test left running
// in the same process are set aside for the test's own and given back afterwards (support/ModulesSetAside.h).

#include <memory>
#include <string>

#include <json/reader.h>
#include <json/value.h>

#include <gtest/gtest.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Messaging.h"
#include "core/PropertySystem.h"
#include "world/Component.h"
#include "world/Entity.h"
#include "world/EntityReference.h"
#include "world/EntitySystem.h"
#include "world/ResourceManager.h"
#include "world/Transform3D.h"

#include "support/ConsoleCapture.h"
#include "support/EntityTestAccess.h"
#include "support/JsonText.h"
#include "support/ModulesSetAside.h"
#include "support/ProbeCmp.h"
#include "support/WorldModules.h"

class EntityWorldTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        mRunning.Take();
        StartWorldModules();
        RegisterProbeCmp();
        ISingleton<ResourceManager>::getInstance().ScanAndCreateResources(
            (std::string(LARKSPUR_TEST_DATA_DIR) + "/entities").c_str());
        ProbeCmp::Journal().clear();
    }
    void TearDown() override
    {
        StopWorldModules();
        mRunning.GiveBack();
    }

    static Json::Value Parse(const std::string& text) { return ParseJson(text); }
    static std::shared_ptr<Entity> MakeEntity(const std::string& document)
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->Load(Parse(document));
        return entity;
    }
    static std::shared_ptr<Entity> Named(const char* name)
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->setName(name);
        return entity;
    }
    static EntitySystem& Entities() { return ISingleton<EntitySystem>::getInstance(); }
    static detail::EntityReferenceSystem& References()
    {
        return ISingleton<detail::EntityReferenceSystem>::getInstance();
    }
    static std::vector<std::string>& Journal() { return ProbeCmp::Journal(); }

private:
    ModulesSetAside mRunning;
};
