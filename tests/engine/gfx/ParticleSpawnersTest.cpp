// Particle spawners and animators: where particles start and how they move and colour over their lives.

#include <cmath>
#include <cstdlib>
#include <memory>

#include <glm/geometric.hpp>
#include <gtest/gtest.h>

#include "core/Memory.h"
#include "gfx/ParticleAnimators.h"
#include "gfx/ParticleSpawners.h"

#include "support/EngineBusTest.h"
#include "support/JsonText.h"

namespace
{

class ParticleSpawnersTest : public EngineBusTest
{
protected:
    void SetUp() override
    {
        EngineBusTest::SetUp();
        std::srand(1234);
    }
};

// Zero radii keep every spawn exactly on the centre, and radii of 1 put every spawn at distance 1.
// A second Load replaces the radii, as getMinMaxRadius shows.
TEST_F(ParticleSpawnersTest, SphericalSpawnerKeepsParticlesBetweenItsRadii)
{
    const glm::vec3 centre(1.0f, 2.0f, 3.0f);
    SphericalParticleSpawnerCmp sphere;
    Particles::Particle p;
    sphere.Load(ParseJson(R"({"radius_min_max": [0, 0]})"));
    for (int i = 0; i < 50; ++i)
    {
        sphere.Spawn(p, centre);
        EXPECT_EQ(p.position, centre);
    }
    sphere.Load(ParseJson(R"({"radius_min_max": [1, 1]})"));
    for (int i = 0; i < 50; ++i)
    {
        sphere.Spawn(p, centre);
        EXPECT_NEAR(glm::length(p.position - centre), 1.0f, 1e-5f);
    }
    EXPECT_EQ(sphere.getMinMaxRadius(), glm::vec2(1.0f));
}

// Each axis takes a value from its range, halved, with a random sign. The y and z ranges of [1, 1]
// therefore give ±0.5 exactly, and x in [0, 2] stays within ±1. Over 200 spawns, both signs of y
// appear.
TEST_F(ParticleSpawnersTest, RectangularSpawnerPutsEachAxisBetweenHalfItsExtentsOnEitherSide)
{
    RectangularParticleSpawnerCmp box;
    box.Load(ParseJson(R"({"x": [0, 2], "y": [1, 1], "z": [1, 1]})"));
    bool positive = false;
    bool negative = false;
    Particles::Particle p;
    for (int i = 0; i < 200; ++i)
    {
        box.Spawn(p, glm::vec3(0.0f));
        EXPECT_LE(std::abs(p.position.x), 1.0f);
        EXPECT_EQ(std::abs(p.position.y), 0.5f);
        EXPECT_EQ(std::abs(p.position.z), 0.5f);
        (p.position.y > 0.0f ? positive : negative) = true;
    }
    EXPECT_TRUE(positive && negative);
}

// The ring lies in the xz-plane with y as height. Even with 0.5 of variance on the radius bounds,
// the horizontal distance stays within 1 to 2, and zero height variance keeps y within 0 to 1.
TEST_F(ParticleSpawnersTest, CylindricalSpawnerMakesARingBetweenItsVariedBounds)
{
    CylindricalParticleSpawnerCmp ring;
    ring.Load(ParseJson(R"({"radius_min_max": [1, 2], "radius_variance_min_max": [0.5, 0.5],
                            "height_min_max": [0, 1], "height_min_max_variance": [0, 0]})"));
    Particles::Particle p;
    for (int i = 0; i < 200; ++i)
    {
        ring.Spawn(p, glm::vec3(0.0f));
        // Only x and z enter the distance, because y carries the height.
        const float distance = std::sqrt(p.position.x * p.position.x + p.position.z * p.position.z);
        EXPECT_GE(distance, 1.0f - 1e-5f);
        EXPECT_LE(distance, 2.0f + 1e-5f);
        EXPECT_GE(p.position.y, 0.0f);
        EXPECT_LE(p.position.y, 1.0f);
    }
}

// With no keys, the colour is white. Three keys are spread at t = 0, 0.5 and 1, so t = 0.25 is
// halfway between red and green. t above 1 gives the last key, while t below 0 or NaN gives the
// first. Keys with three components get alpha 1.
TEST_F(ParticleSpawnersTest, ColourKeysAreSpreadEvenlyOverTheLife)
{
    ColorParticleAnimatorCmp colours;
    EXPECT_EQ(colours.ComputeColor(0.5f), glm::vec4(1.0f));
    colours.Load(ParseJson(R"({"colors": [[1, 0, 0], [0, 1, 0], [0, 0, 1]]})"));
    const glm::vec4 red(1, 0, 0, 1), green(0, 1, 0, 1), blue(0, 0, 1, 1);
    struct Case
    {
        float t;
        glm::vec4 expected;
    } cases[] = {{0.0f, red},  {0.25f, (red + green) * 0.5f}, {0.5f, green}, {1.0f, blue}, {7.0f, blue},
                 {-1.0f, red}, {std::nanf(""), red}};
    for (const Case& c : cases)
    {
        const glm::vec4 got = colours.ComputeColor(c.t);
        for (int k = 0; k < 4; ++k)
            EXPECT_NEAR(got[k], c.expected[k], 1e-5f) << "t " << c.t;
    }
    // Loading appends; one number sets all four channels.
    colours.Load(ParseJson(R"({"colors": [[0.5], [1, 1, 1, 0]]})"));
    ASSERT_EQ(colours.getColors().size(), 5u);
    EXPECT_EQ(colours.getColors()[3], glm::vec4(0.5f));
}

// Velocity runs linearly from 1 to 0 over a life of 1 s, so over 1000 steps of 0.001 s the
// particle rises the integral, 0.5. Its size reaches the range maximum of 3 at the end.
TEST_F(ParticleSpawnersTest, LinearAnimatorDeceleratesAndToCentreApproachesTheCentre)
{
    LinearParticleAnimatorCmp linear;
    Particles::Particle p;
    p.lifetime = 1.0f;
    p.velocityRange.min = glm::vec3(0, 1, 0);
    p.velocityRange.max = glm::vec3(0.0f);
    p.sizeRange.min = glm::vec3(1.0f);
    p.sizeRange.max = glm::vec3(3.0f);
    const float dt = 0.001f;
    for (p.age = 0.0f; p.age < 1.0f; p.age += dt)
        linear.Animate(p, p.age / p.lifetime, dt);
    EXPECT_NEAR(p.position.y, 0.5f, 2e-3f);
    EXPECT_NEAR(p.size.x, 3.0f, 1e-2f);

    // A speed of 2 for 0.5 s moves the particle 1 unit along the line to the origin, from x = 4 to
    // x = 3.
    ToCenterParticleAnimatorCmp toCentre; // centre (0, 0, 0)
    Particles::Particle q;
    q.position = glm::vec3(4.0f, 0.0f, 0.0f);
    q.velocityRange.min = q.velocityRange.max = glm::vec3(2.0f, 0.0f, 0.0f);
    toCentre.Animate(q, 0.5f, 0.5f);
    EXPECT_NEAR(q.position.x, 3.0f, 1e-5f);
    // Exactly at the centre there is no direction: the particle stays, nothing becomes NaN.
    q.position = glm::vec3(0.0f);
    toCentre.Animate(q, 0.5f, 0.5f);
    EXPECT_EQ(q.position, glm::vec3(0.0f));
}

} // namespace
