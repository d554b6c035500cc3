// The ambient occlusion's sample kernel and rotation noise, made without OpenGL.

#include <cmath>
#include <cstring>
#include <vector>

#include <glm/geometric.hpp>
#include <glm/vec3.hpp>
#include <gtest/gtest.h>

#include "gfx/lighting/SSAO.h"

namespace
{

TEST(SSAOKernelTest, TwoRunsMakeBitIdenticalKernelsAndNoise)
{
    std::vector<glm::vec3> kernelA, noiseA, kernelB, noiseB;
    Gfx::SSAO::MakeKernelAndNoise(kernelA, noiseA);
    Gfx::SSAO::MakeKernelAndNoise(kernelB, noiseB);
    ASSERT_EQ(kernelA.size(), 64u);
    ASSERT_EQ(noiseA.size(), 16u);
    ASSERT_EQ(kernelB.size(), kernelA.size());
    ASSERT_EQ(noiseB.size(), noiseA.size());
    EXPECT_EQ(std::memcmp(kernelA.data(), kernelB.data(), kernelA.size() * sizeof(glm::vec3)), 0);
    EXPECT_EQ(std::memcmp(noiseA.data(), noiseB.data(), noiseA.size() * sizeof(glm::vec3)), 0);

    // Not all the same vector: the draws differ from sample to sample.
    EXPECT_NE(kernelA[0], kernelA[1]);
    EXPECT_NE(noiseA[0], noiseA[1]);
}

TEST(SSAOKernelTest, SamplesLieInTheUpperHemisphereAndGrowFromATenth)
{
    std::vector<glm::vec3> kernel, noise;
    Gfx::SSAO::MakeKernelAndNoise(kernel, noise);
    ASSERT_EQ(kernel.size(), 64u);
    EXPECT_LE(glm::length(kernel[0]), 0.1f);
    for (std::size_t i = 0; i < kernel.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_GE(kernel[i].z, 0.0f);
        EXPECT_TRUE(std::isfinite(kernel[i].x) && std::isfinite(kernel[i].y) && std::isfinite(kernel[i].z));
        // Length at most the sample's scale, which grows from 0.1 to about 0.97.
        const float s = float(i) / 64.0f;
        EXPECT_LE(glm::length(kernel[i]), (1.0f - s * s) * 0.1f + s * s + 1e-6f);
    }
    for (const glm::vec3& v : noise)
    {
        EXPECT_EQ(v.z, 0.0f);
        EXPECT_LE(std::fabs(v.x), 1.0f);
        EXPECT_LE(std::fabs(v.y), 1.0f);
    }
}

} // namespace
