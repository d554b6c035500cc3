#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

class Camera;
class Camera3D;
class LightCmp;
class RenderableCmp;

namespace Gfx
{

class ModelData;

// MatrixPool: one block of per-instance data laid out as the uniform arrays an instanced draw uploads
// (emissive intensities, colours, model-to-camera matrices), scCapacity slots each; count is the number
// of slots handed out this frame. Made through the engine allocator by its MatrixPoolSet.
struct MatrixPool
{
    static constexpr std::uint32_t scCapacity = 150;

    float emissive[scCapacity];
    glm::vec3 colors[scCapacity];
    glm::mat4 matrices[scCapacity];
    std::uint32_t count = 0;
};
static_assert(sizeof(glm::vec3) == 3 * sizeof(float), "colours upload as packed vec3 arrays");
static_assert(sizeof(glm::mat4) == 16 * sizeof(float), "matrices upload as packed mat4 arrays");

// MatrixPoolSet: the growing list of pools a renderable group fills each frame. Never empty; pools are
// only appended (a busy frame's pools stay for later frames). Reset starts over at pool 0.
class MatrixPoolSet
{
public:
    struct Instance
    {
        glm::mat4* matrix;
        glm::vec3* color;
        float* emissive;
    };

    MatrixPoolSet();

    void Reset();
    // The next free slot: a full current pool moves on to the next one (appended when there is none).
    Instance AllocateInstance();
    glm::mat4* AllocateMatrix() { return AllocateInstance().matrix; }

    const std::vector<std::shared_ptr<MatrixPool>>& getPools() const { return mPools; }
    std::uint32_t getCurrent() const { return mCurrent; }

private:
    std::vector<std::shared_ptr<MatrixPool>> mPools;
    std::uint32_t mCurrent = 0;
};

// RenderableCmpGroup: the renderables a renderer draws together (one model for the instanced and static
// renderers, everything for the deferred renderer) and their per-frame instance pools. Prepare culls the
// visible renderables against a perspective camera's frustum (any other camera, such as the menus' flat
// one, culls nothing) and hands each survivor a pool slot holding its model-to-camera matrix, colour and
// emissive intensity; PrepareShadowCasters hands every visible caster a slot with its world matrix. Invisible renderables point their slot at RenderableCmp::mDummyMatrix;
// renderables culled by the frustum keep last frame's slot. Owned by its renderer; main thread only.
class RenderableCmpGroup
{
public:
    using RenderableList = std::vector<std::shared_ptr<RenderableCmp>>;

    void Add(const std::shared_ptr<RenderableCmp>& renderable) { mRenderables.push_back(renderable); }
    // Searches from the back; the last element takes the removed one's place. Absent: nothing happens.
    void Remove(const std::shared_ptr<RenderableCmp>& renderable);

    void Prepare(const Camera& camera);
    void PrepareShadowCasters();
    // Appends the world matrix of every visible caster within reach of one of the lights, each tested
    // with its own model's range; with a model given, only the renderables drawing that model.
    void getShadowMatrices(std::vector<glm::mat4>& out, const std::vector<std::weak_ptr<LightCmp>>& lights,
                           const ModelData* model = nullptr);

    RenderableList& getRenderables() { return mRenderables; }
    const RenderableList& getRenderables() const { return mRenderables; }
    MatrixPoolSet& getPools() { return mPools; }
    const MatrixPoolSet& getPools() const { return mPools; }
    std::size_t size() const { return mRenderables.size(); }
    bool empty() const { return mRenderables.empty(); }

private:
    RenderableList mRenderables;
    MatrixPoolSet mPools;
};

} // namespace Gfx
