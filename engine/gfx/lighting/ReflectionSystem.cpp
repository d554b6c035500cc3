/*
 * Bakes and serves the probe cube maps. BakeReflectionMaps takes over the layer for the bake: it
 * swaps the layer's camera for the system's cube camera, turns the layer's own reflections off and
 * shrinks the frame buffers to the face size. Then, for each probe and each face, it renders the
 * layer and copies the scene buffer into one layer of the array. Afterwards it builds mipmaps and
 * restores the camera, the reflection flag and the buffer sizes. SetMergeUniforms is the read
 * side: it sends positions recorded by the same bake, so index i means probe i in both the
 * positions and the array.
 */
#include "gfx/lighting/ReflectionSystem.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include <glm/gtc/matrix_inverse.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Memory.h"
#include "gfx/Camera3D.h"
#include "gfx/CubeMapCamera.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/Texture.h"
#include "gfx/lighting/FullScreenPass.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/ReflectionMapCmp.h"
#include "world/Entity.h"

namespace Gfx
{

namespace
{
// Side of each cube face in texels. The frame buffers are resized to it during the bake so that
// the scene buffer matches an array layer.
constexpr int scMapSize = 128;
// Locations of the merge program.
constexpr int scMapCount = 100;
constexpr int scInverseView = 101;
constexpr int scCameraPosition = 102;
constexpr int scMapPositions = 103;
// The merge program's array of probe positions holds this many.
constexpr unsigned scMaxMergedMaps = 16;

// Order +X, -X, +Y, -Y, +Z, -Z, which is the cube-map face order. Face f of probe i is written to
// layer 6i + f, so this order fixes which face lands where.
const glm::vec3 scFaceDirections[6] = {{1.0f, 0.0f, 0.0f},  {-1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f},
                                       {0.0f, -1.0f, 0.0f}, {0.0f, 0.0f, 1.0f},  {0.0f, 0.0f, -1.0f}};
} // namespace

ReflectionSystem::ReflectionSystem() = default;

ReflectionSystem::~ReflectionSystem() = default;

void ReflectionSystem::Initialize(const std::weak_ptr<Layer>& layer)
{
    mProgram = ResourceWrapper<OGLProgram>("reflection_map.prog", false);
    mQuad = ResourceWrapper<Mesh>("Quad", false);
    mLayer = layer;

    mCameraEntity = Memory::MakeShared<Entity>();
    // The system's address in the name keeps the camera entity of each system distinct.
    mCameraEntity->setName("ReflectionCamera" + std::to_string(reinterpret_cast<std::uintptr_t>(this)));
    mCamera = Memory::MakeShared<CubeMapCamera>();
    mCamera->setUpVector(glm::vec3(0.0f, -1.0f, 0.0f));
    // With 90 degrees per face, the six faces together cover every direction around the probe.
    mCamera->setFOV(90.0f);
    mCamera->getViewport() = Viewport(0, 0, 1, 1);
    mCameraEntity->AddComponent(mCamera);

    // With no graphics singleton, mpGraphics stays null and BakeReflectionMaps returns without
    // rendering.
    mpGraphics = ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
    mbBaked = false;
}

void ReflectionSystem::RemoveMap(const ReflectionMapCmp* map)
{
    const auto found =
        std::find_if(mMaps.begin(), mMaps.end(), [map](const auto& entry) { return entry.get() == map; });
    if (found == mMaps.end())
        return;
    // Erasing shifts the later probes down one index, so mPositions and the array layers no longer
    // line up with mMaps. For that reason the baked flag is dropped.
    mMaps.erase(found);
    mbBaked = false;
}

void ReflectionSystem::BakeReflectionMaps()
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    // These early exits leave the previous array, positions and baked flag as they were.
    if (mMaps.empty() || !layer || !mpGraphics || !mCamera)
        return;
    const std::shared_ptr<Camera> previousCamera = layer->FindCamera();
    // The current camera is needed to restore the layer after the bake, so there is no bake
    // without one.
    if (!previousCamera)
        return;
    const unsigned n = static_cast<unsigned>(mMaps.size());
    FrameBuffer& reflections = mpGraphics->getFrameBuffers().mReflectionBuffer;
    // The array is rebuilt on every bake, sized for the current probe count n.
    reflections.Destroy();
    reflections.Create(scMapSize, scMapSize);
    reflections.CreateColorArrayAttachment(n);
    UnbindAllTextures();

    // The scene buffers are rendered at 128 x 128 so that each face matches an array layer. The
    // bake's last step sizes them back to the window.
    mpGraphics->ResizeFrameBuffers(scMapSize, scMapSize);
    mbBaked = false;

    layer->setCamera(std::static_pointer_cast<Camera>(mCamera));
    LightingSystem& lighting = layer->getLightingSystem();
    const bool reflectionsEnabled = lighting.getReflectionsEnabled();
    // Reflections are off while the probes render, so the layer does not sample the array that is
    // being rewritten.
    lighting.getReflectionsEnabled() = false;

    mPositions.clear();
    for (unsigned i = 0; i < n; ++i)
    {
        glm::vec3 position(0.0f);
        // A probe whose owner is gone is baked at the origin.
        if (const std::shared_ptr<Entity> owner = mMaps[i]->getOwner())
        {
            owner->getTransform(); // marks the probe and its descendants dirty
            position = owner->getWorldTransform().getTranlation();
        }
        RenderFaces(i, position);
        // Pushed in probe order, so position i belongs to probe i and to layers 6i to 6i + 5.
        mPositions.push_back(position);
    }

    if (const Texture* array = reflections.getColorTexture(0))
    {
        Texture::BindName(0, GL_TEXTURE_CUBE_MAP_ARRAY, array->getHandle());
        // Mipmaps are built once, for the whole array, after every face is written.
        glGenerateMipmap(GL_TEXTURE_CUBE_MAP_ARRAY);
    }
    mbBaked = true;
    // Counts only the bakes that got past the early exits.
    ++mBakeCount;

    layer->setCamera(previousCamera);
    lighting.getReflectionsEnabled() = reflectionsEnabled;
    mpGraphics->ResizeFrameBuffersToWindow();
}

void ReflectionSystem::RenderFaces(unsigned probe, const glm::vec3& position)
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    FrameBuffers& buffers = mpGraphics->getFrameBuffers();
    for (unsigned face = 0; face < 6; ++face)
    {
        // The camera looks one unit along the face direction from the probe. Its entity is moved
        // to the probe before the layer renders.
        mCamera->setTargetPos(position + scFaceDirections[face]);
        mCameraEntity->getTransform().getTranlation() = position;

        // The full layer pipeline renders into the scene buffer. The quad below then copies that
        // buffer into the array layer.
        layer->Render();

        OGLProgram* program = mProgram.get();
        // Without the copy program the face is still rendered but never copied into the array.
        if (program == nullptr)
            continue;
        program->Use();
        const glm::mat4 quad = FullScreenQuadMatrix();
        program->setUniformMat4("mv_mtx", glm::value_ptr(quad));
        // Example: probe 2, face 3 goes to layer 6 × 2 + 3 = 15.
        program->setUniformInt("layer_index", GLint(6 * probe + face));
        buffers.mReflectionBuffer.Bind();
        buffers.mReflectionBuffer.SetViewport();
        BindColourTexture(buffers.mSceneBuffer, 0);
        mpGraphics->EnableDepthTesting(false);
        mpGraphics->EnableWireframeRender(false);
        mpGraphics->SetCullState(Graphics::CULL_BACK);
        // Depth test, wireframe and blending are all off, so the quad overwrites the array layer
        // as it is.
        mpGraphics->EnableBlending(false, Graphics::ALPHA);
        DrawFullScreenQuad(mQuad.get(), mpGraphics);
    }
}

std::size_t ReflectionSystem::getMergedMapCount() const
{
    // A probe registered after the bake has no position and no layers in the array yet: only the baked
    // ones are sent.
    return std::min<std::size_t>({mMaps.size(), mPositions.size(), scMaxMergedMaps});
}

void ReflectionSystem::SetMergeUniforms(const Camera3D& camera)
{
    // Example: 20 probes all baked gives 16. Two baked probes plus one added afterwards gives 2.
    const GLsizei count = GLsizei(getMergedMapCount());
    glUniform1i(scMapCount, count);
    const glm::mat4 inverseView = glm::inverse(camera.getViewMtx());
    glUniformMatrix4fv(scInverseView, 1, GL_FALSE, glm::value_ptr(inverseView));
    glm::vec3 eye(0.0f);
    if (const std::shared_ptr<Entity> owner = camera.getOwner())
        eye = owner->getWorldTransform().getTranlation();
    glUniform3f(scCameraPosition, eye.x, eye.y, eye.z);
    // The positions only choose between maps: a single map is taken wherever it stands (the merge program
    // for one map has no positions).
    if (count > 1)
        glUniform3fv(scMapPositions, count, glm::value_ptr(mPositions[0]));
}

} // namespace Gfx
