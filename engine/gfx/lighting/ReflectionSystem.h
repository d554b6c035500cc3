#pragma once

#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "world/ResourceWrapper.h"

class Camera3D;
class CubeMapCamera;
class Entity;
class ReflectionMapCmp;

namespace Gfx
{

class Graphics;
class Layer;

// ReflectionSystem: the reflection probes of layer "World" and their baked cube maps. A member of every
// lighting system, set up only in "World"'s (LightingSystem::Initialize). ReflectionMapCmp registers and
// removes the probes; the graphics system calls BakeReflectionMaps at every scene initialisation, which
// renders the whole layer pipeline six times from each probe's world position at 128 x 128 through a cube
// camera of its own (entity "ReflectionCamera<n>") and writes face f of probe i into layer 6i + f of the
// reflection buffer's cube-map array. The merge of lighting then samples the array through
// SetMergeUniforms while the maps are baked; removing a probe clears the baked flag until the next bake.
// Main thread only, with the GL context current for the bake.
class ReflectionSystem
{
public:
    ReflectionSystem();
    ~ReflectionSystem();
    ReflectionSystem(const ReflectionSystem&) = delete;
    ReflectionSystem& operator=(const ReflectionSystem&) = delete;

    void Initialize(const std::weak_ptr<Layer>& layer);
    bool isInitialized() const { return mCamera != nullptr; }

    void AddMap(const std::shared_ptr<ReflectionMapCmp>& map) { mMaps.push_back(map); }
    // Removes the probe's entry (the others keep their order); when there was one, clears baked.
    void RemoveMap(const ReflectionMapCmp* map);

    // Renders every probe's six faces into the cube-map array; nothing without probes.
    void BakeReflectionMaps();
    // On the merge program in use: the probe count (as many as were baked) at 100, the inverse view at
    // 101, the camera position at 102, the baked positions at 103 when there are two or more.
    void SetMergeUniforms(const Camera3D& camera);
    // The maps SetMergeUniforms sends: the baked ones, at most scMaxMergedMaps.
    std::size_t getMergedMapCount() const;

    bool isBaked() const { return mbBaked; }
    const std::vector<std::shared_ptr<ReflectionMapCmp>>& getMaps() const { return mMaps; }
    const std::vector<glm::vec3>& getPositions() const { return mPositions; }
    const std::shared_ptr<CubeMapCamera>& getCamera() const { return mCamera; }
    // Times the bake ran with at least one probe.
    unsigned getBakeCount() const { return mBakeCount; }

private:
    void RenderFaces(unsigned probe, const glm::vec3& position);

    std::vector<std::shared_ptr<ReflectionMapCmp>> mMaps;
    std::vector<glm::vec3> mPositions;
    ResourceWrapper<OGLProgram> mProgram;
    ResourceWrapper<Mesh> mQuad;
    std::weak_ptr<Layer> mLayer;
    bool mbBaked = false;
    std::shared_ptr<Entity> mCameraEntity;
    std::shared_ptr<CubeMapCamera> mCamera;
    Graphics* mpGraphics = nullptr;
    unsigned mBakeCount = 0;
};

} // namespace Gfx
