#pragma once
// Shared set-up of the animation tests: the engine modules once per program, then per test a fresh
// resource manager with the ".anim" importer (an AnimationSystem) and a temporary folder where a test
// writes its clips with AnimationWriter.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "anim/AnimationSystem.h"
#include "anim/AnimationWriter.h"
#include "support/EngineHarness.h"
#include "world/Entity.h"
#include "world/ResourceManager.h"

class AnimModulesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        EngineHarness::StartModules();
        ISingleton<ResourceManager>::InitializeInstance();
        ISingleton<AnimationSystem>::InitializeInstance();
        std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-anim-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        mFolder = pattern;
    }
    void TearDown() override
    {
        mEntities.clear();
        ISingleton<AnimationSystem>::ShutdownInstance();
        ISingleton<ResourceManager>::InitializeInstance();
        std::error_code ignored;
        std::filesystem::remove_all(mFolder, ignored);
    }

    static AnimationSystem& System() { return ISingleton<AnimationSystem>::getInstance(); }
    static ResourceManager& Resources() { return ISingleton<ResourceManager>::getInstance(); }

    // Writes the clip into a folder of its own under the test folder and scans that folder, so the clip
    // becomes a resource and no earlier one is made again.
    void WriteClip(const std::string& file, const Anim::AnimationWriter::JointRecords& joints)
    {
        const std::string folder = mFolder + "/" + std::to_string(++mClips);
        std::filesystem::create_directories(folder);
        ASSERT_TRUE(Anim::AnimationWriter::WriteFile(folder + "/" + file, joints));
        Resources().ScanAndCreateResources(folder.c_str());
    }
    void Scan() { Resources().ScanAndCreateResources(mFolder.c_str()); }

    // Keeps the entity alive for the test.
    std::shared_ptr<Entity> Keep(const std::shared_ptr<Entity>& entity)
    {
        mEntities.push_back(entity);
        return entity;
    }

    std::string mFolder;
    int mClips = 0;
    std::vector<std::shared_ptr<Entity>> mEntities;
};

// A joint record with only translation x keyed, (value, time) pairs.
inline Anim::AnimationWriter::JointRecord MoveX(const std::string& name,
                                                std::vector<Anim::AnimKey<float>> keys)
{
    Anim::AnimationWriter::JointRecord joint;
    joint.name = name;
    joint.scalar[0] = std::move(keys);
    return joint;
}
