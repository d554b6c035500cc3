#pragma once
// The feedback test level: the puzzle test level's files with tests/data/feedback laid over them, opening
// "feedback.scene" at 17 ms a frame: a floor, the protagonist at (0, 0.5, 10), the "tip_dealer" and tip
// activators "tip_<n>" for tips 0, 3, 5, 6, 7, 8 and 9 (by property overrides), an order-1 altar
// ("altar_first") and its order-2 partner ("altar_second"), and an order-2 altar ("altar_other") connected
// to an order-0 one ("altar_lone"). The fixture's archetypes (firefly rows, a shining cube, a room, water
// altars, feet with a collectible container) are instantiated by the tests into the level's space, their
// components stepped by hand.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "gfx/ParticleSystemCmp.h"
#include "gfx/RenderableCmp.h"
#include "physics/CollisionEvents.h"
#include "support/LevelTest.h"
#include "support/TempDataFolder.h"
#include "world/Entity.h"
#include "world/Space.h"

class FeedbackTestLevel : public LevelTest
{
protected:
    static constexpr std::uint32_t STEP_MS = 17;
    static constexpr float DT = STEP_MS / 1000.0f;

    static void SetUpTestSuite()
    {
        sFolder = std::make_unique<TempDataFolder>("feedback");
        sFolder->AddTestLevel("puzzles", {"heavy_button.model", "bar_base.model"});
        sFolder->Copy(TempDataFolder::TestData("feedback"), "data",
                      std::filesystem::copy_options::recursive |
                          std::filesystem::copy_options::overwrite_existing);
    }
    static void TearDownTestSuite() { sFolder.reset(); }

    void SetUp() override
    {
        RequireDisplay();
        if (IsSkipped())
            return;
        StartEngine(*sFolder / "data", STEP_MS);
    }

    // A fresh instance of the fixture archetype in the level's space (logic started), its components
    // switched off so that the test steps them by hand.
    std::shared_ptr<Entity> Make(const std::string& archetype)
    {
        std::shared_ptr<Entity> made = Find("Dirozurad_feet")->getSpace()->InstantiateArchetype(archetype);
        EXPECT_TRUE(made) << archetype;
        if (made)
            made->setActive(false);
        return made;
    }

    // A contact starting between the entity and `other`, as the collision system delivers it.
    static void Touch(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other)
    {
        CollisionStartedEvent event(entity, other, glm::vec3(0.0f, 1.0f, 0.0f), 0.0f);
        entity->HandleEvent(event);
    }
    static void Leave(const std::shared_ptr<Entity>& entity, const std::shared_ptr<Entity>& other)
    {
        CollisionEndedEvent event(entity, other, glm::vec3(0.0f, 1.0f, 0.0f), 0.0f);
        entity->HandleEvent(event);
    }

    // Which slots of a firefly row are lit, as "1100": a slot's light (the descendant `light`) visible;
    // its spray (the descendant `spray`) must emit exactly then.
    static std::string Lit(const std::shared_ptr<Entity>& row, const char* light, const char* spray)
    {
        std::string lit;
        for (const std::shared_ptr<Entity>& slot : row->getAllChilds())
        {
            const bool shown = slot->getChild(light)->getComponent<RenderableCmp>()->isVisible();
            const bool emits =
                slot->getChild(spray)->getComponent<ParticleSystemCmp>()->getEmitter()->isEmitting();
            EXPECT_EQ(shown, emits) << slot->getName().c_str();
            lit += shown ? '1' : '0';
        }
        return lit;
    }

    static inline std::unique_ptr<TempDataFolder> sFolder;
};
