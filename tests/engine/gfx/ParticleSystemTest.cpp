// The particle system component: registration with its layer's renderer, a missing layer or renderer,
// world and local space, and a one-shot effect destroying its entity. Runs without a window: the
// renderer's draw is not needed, Update is called as the renderer calls it.

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "core/Memory.h"
#include "core/Property.h"
#include "core/PropertySystem.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/ModelData.h"
#include "gfx/ParticleAnimators.h"
#include "gfx/ParticleRenderer.h"
#include "gfx/ParticleSpawners.h"
#include "gfx/ParticleSystemCmp.h"
#include "gfx/TextCmp.h"
#include "gfx/TextRenderer.h"
#include "world/Entity.h"
#include "world/Space.h"
#include "world/ResourceManager.h"

#include "support/ConsoleCapture.h"
#include "support/EngineBusTest.h"
#include "support/JsonText.h"
#include "support/SpaceTestAccess.h"

namespace
{

// SetUp brings up the resource manager, the property system and graphics in that order. It
// registers the property checkers, adds the "ParticleCube" model resource, and creates the "World"
// and "Menu" layers. TearDown releases the entities and space before shutting the singletons down
// in reverse order.
class ParticleSystemTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        std::srand(9);
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<PropertySystem>::InitializeInstance();
        ParticleSystemCmp::_Register_Properties_Checker();
        Particles::ParticleEmitter::_Register_Properties_Checker();
        ISingleton<Gfx::Graphics>::InitializeInstance();
        ISingleton<ResourceManager>::getInstance().AddResource<Gfx::ModelData>(
            "ParticleCube", Memory::MakeShared<Gfx::ModelData>());
        mSpace = Memory::MakeShared<Space>();
        ConsoleCapture quiet; // the layer's renderers find no programs here
        ISingleton<Gfx::Graphics>::getInstance().CreateLayer("World");
        ISingleton<Gfx::Graphics>::getInstance().CreateLayer("Menu");
    }
    void TearDown() override
    {
        // Entities and the space let go of their components here, while graphics and its layers
        // still exist.
        mEntities.clear();
        mSpace.reset();
        ISingleton<Gfx::Graphics>::ShutdownInstance();
        ISingleton<PropertySystem>::ShutdownInstance();
        ISingleton<ResourceManager>::ShutdownInstance();
        EngineBusTest::TearDown();
    }

    // The entity gets its position and is added to the space before its components. The spawner
    // and both animators are added before the system, and the system is loaded from the text
    // before it is added.
    std::shared_ptr<ParticleSystemCmp> MakeSystem(const std::string& json, const glm::vec3& position = {})
    {
        std::shared_ptr<Entity> entity = Memory::MakeShared<Entity>();
        entity->getTransform().getTranlation() = position;
        mEntities.push_back(entity);
        SpaceTestAccess::AddEntity(*mSpace, entity);
        entity->AddComponent(Memory::MakeShared<PointParticleSpawnerCmp>());
        entity->AddComponent(Memory::MakeShared<LinearParticleAnimatorCmp>());
        entity->AddComponent(Memory::MakeShared<ColorParticleAnimatorCmp>());
        std::shared_ptr<ParticleSystemCmp> system = Memory::MakeShared<ParticleSystemCmp>();
        system->Load(ParseJson(json));
        entity->AddComponent(system);
        return system;
    }

    // One frame as the renderer runs it; returns the particles drawn.
    std::size_t Step(ParticleSystemCmp& system, float dt)
    {
        mMatrices.clear();
        mColours.clear();
        // This mirrors the renderer's call with an eye at (0, 0, −10) and an identity matrix,
        // filling the lists the renderer would draw.
        system.Update(dt, glm::vec3(0.0f, 0.0f, -10.0f), glm::mat4(1.0f), mMatrices, mColours);
        return mMatrices.size();
    }

    std::shared_ptr<Space> mSpace;
    std::vector<std::shared_ptr<Entity>> mEntities;
    Particles::ParticleEmitter::MatrixList mMatrices;
    Particles::ParticleEmitter::ColorList mColours;
};

// With empty data, the system registers with the "ParticleRenderer" of the "World" layer, uses
// additive blending, and leaves the list on Unregister. A missing layer or renderer must produce
// exactly one warning across adding, one frame and unregistering.
TEST_F(ParticleSystemTest, RegistersWithItsRendererAndSkipsAMissingLayerOrRendererWithOneWarning)
{
    std::shared_ptr<ParticleSystemCmp> system = MakeSystem("{}");
    auto renderer = std::dynamic_pointer_cast<Gfx::ParticleRenderer>(
        ISingleton<Gfx::Graphics>::getInstance().getLayer("World")->getRenderer("ParticleRenderer"));
    ASSERT_TRUE(renderer);
    ASSERT_EQ(renderer->getActiveSystems().size(), 1u);
    EXPECT_EQ(system->getBlendMode(), Gfx::Graphics::ADDITIVE);
    system->Unregister();
    EXPECT_TRUE(renderer->getActiveSystems().empty());

    const struct
    {
        const char* json;
        const char* warning;
    } cases[] = {
        {R"({"layer_name": "Nowhere"})", "WARNING Gfx::Graphics::getLayer"},
        {R"({"renderer_name": "SmokeRenderer"})",
         "WARNING Gfx::Layer::getRenderer: Renderer 'SmokeRenderer' not found."},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture log;
        std::shared_ptr<ParticleSystemCmp> lost = MakeSystem(c.json);
        Step(*lost, 0.1f);
        lost->Unregister();
        const std::string text = log.Take();
        EXPECT_EQ(CountOf(text, "WARNING"), 1) << text;
        EXPECT_EQ(CountOf(text, c.warning), 1) << text;
    }

    // Texts too: a text of a missing layer is not listed anywhere, with one warning.
    ConsoleCapture log;
    // A text component on a missing layer is added to the first entity. Adding and unregistering
    // it must also produce only one warning.
    std::shared_ptr<TextCmp> text = Memory::MakeShared<TextCmp>();
    text->Load(ParseJson(R"({"layer_name": "Nowhere"})"));
    mEntities.front()->AddComponent(text);
    text->Unregister();
    EXPECT_EQ(CountOf(log.Take(), "WARNING"), 1);
}

// Five particles at rate 10 are emitted over 0.5 s, each living 0.5 s. Each frame the owner must
// be alive exactly while the emitter is unfinished. The frame that finishes draws nothing, and the
// owner is queued for destruction once.
TEST_F(ParticleSystemTest, AFiniteEffectDestroysItsEntityTheFrameItsLastParticleDies)
{
    std::shared_ptr<ParticleSystemCmp> system = MakeSystem(R"({"destroy_when_finished": true,
        "Emitter": {"infinite": false, "to_emit": 5, "emit_rate": 10, "lifetime": 0.5, "lifetime_variance": 0}})");
    std::shared_ptr<Entity> owner = system->getOwner();
    bool sawParticles = false;
    // The loop stops at the first frame in which the owner is dead, so the checks after it see
    // that frame's state.
    for (int frame = 0; frame < 40 && owner->isAlive(); ++frame)
    {
        const std::size_t drawn = Step(*system, 0.1f);
        sawParticles = sawParticles || drawn > 0;
        // Alive exactly while particles are left or still due.
        EXPECT_EQ(owner->isAlive(), !system->getEmitter()->isFinished()) << "frame " << frame;
        if (!owner->isAlive())
        {
            EXPECT_EQ(drawn, 0u);
        }
    }
    EXPECT_TRUE(sawParticles);
    EXPECT_FALSE(owner->isAlive());
    ASSERT_EQ(mSpace->getDestroyQueue().size(), 1u);
    EXPECT_EQ(mSpace->getDestroyQueue().front(), owner);
}

TEST_F(ParticleSystemTest, WorldSpaceLeavesParticlesBehindAndLocalSpaceCarriesThem)
{
    // snprintf fills %s with the space setting. face_camera is false, so column 3 of each matrix
    // is just the particle's position.
    const char* json = R"({"emit_in_local": %s, "Emitter": {"face_camera": false, "infinite": false,
        "to_emit": 1, "emit_rate": 100, "lifetime": 100}})";
    for (bool local : {false, true})
    {
        char text[256];
        std::snprintf(text, sizeof text, json, local ? "true" : "false");
        std::shared_ptr<ParticleSystemCmp> system = MakeSystem(text, glm::vec3(1.0f, 2.0f, 3.0f));
        ASSERT_EQ(Step(*system, 0.1f), 1u);
        EXPECT_EQ(glm::vec3(mMatrices[0][3]), glm::vec3(1.0f, 2.0f, 3.0f));
        // After the entity moves, a world-space particle stays where it was emitted, and a
        // local-space one moves with the entity.
        system->getOwner()->getTransform().getTranlation() = glm::vec3(5.0f, 2.0f, 3.0f);
        ASSERT_EQ(Step(*system, 0.1f), 1u);
        EXPECT_EQ(glm::vec3(mMatrices[0][3]),
                  local ? glm::vec3(5.0f, 2.0f, 3.0f) : glm::vec3(1.0f, 2.0f, 3.0f))
            << (local ? "local" : "world");
    }
}

TEST_F(ParticleSystemTest, ALaterLoadOrAnOverrideChangesOnlyWhatItNames)
{
    std::shared_ptr<ParticleSystemCmp> system = MakeSystem(R"({"blend_mode": "SCREEN", "emit_in_local": true,
        "Emitter": {"to_emit": 4, "emit_rate": 3, "lifetime": 2.5, "size_start": [2, 2, 2]}})");
    // The second Load names only emit_rate. Every other value from the first Load, including the
    // system's blend mode and local space, must survive.
    system->Load(ParseJson(R"({"Emitter": {"emit_rate": 9}})"));
    Particles::ParticleEmitter& emitter = *system->getEmitter();
    EXPECT_EQ(emitter.getEmitRate(), 9);
    EXPECT_EQ(emitter.getToEmit(), 4);
    EXPECT_EQ(emitter.getLifetime(), 2.5f);
    EXPECT_EQ(emitter.getStartSize(), glm::vec3(2.0f));
    EXPECT_EQ(system->getBlendMode(), Gfx::Graphics::SCREEN);
    EXPECT_TRUE(system->isEmittingInLocal());

    // Property overrides use the property names ("start_size", not the file's "size_start").
    Property::LoadProperties(*system, ParseJson(R"({"class ParticleSystemCmp": {"blend_mode": 0,
        "destroy_when_finished": true, "emitter": {"emit_rate": 12, "start_size": [3, 3, 3], "size_start": [9]}}})"),
                             false);
    EXPECT_EQ(system->getBlendMode(), Gfx::Graphics::ALPHA);
    EXPECT_TRUE(system->getDestroyWhenFinished());
    EXPECT_EQ(emitter.getEmitRate(), 12);
    EXPECT_EQ(emitter.getStartSize(), glm::vec3(3.0f));
    EXPECT_EQ(emitter.getToEmit(), 4);

    // The game's writable fields.
    emitter.getLifetime() = 0.75f;
    // These getters return writable references, so assigning through them changes the emitter.
    emitter.getLifetimeVariance() = 0.0f;
    emitter.getEmitRate() = 1;
    EXPECT_EQ(emitter.getLifetime(), 0.75f);
    EXPECT_EQ(emitter.getEmitRate(), 1);
}

} // namespace
