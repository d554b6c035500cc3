/*
 * Renders the shadow maps of a layer's lights into shared frame buffers: up to 15 point-light
 * cubes per call into one depth array, plus one map each for a spot light, a plain directional
 * light and a three-cascade directional light. Casters come from two ShadowPass objects that
 * Initialize fills from the layer's renderers: one for "StaticRenderer" and one for the other lit
 * renderers. A light marked is_static skips the static pass. Each map keeps a MapRecord of its
 * light and a digest of its matrices, flags and caster matrices, and it is cleared and redrawn
 * only when that record stops matching. For each light, a render method fills the upload arrays,
 * calls MapDigest (which gathers) before DrawGathered (which draws what was gathered), then
 * empties the arrays with ClearUploads.
 */
#include "gfx/lighting/ShadowSystem.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Console.h"
#include "gfx/Camera3D.h"
#include "gfx/FrameBuffers.h"
#include "gfx/Graphics.h"
#include "gfx/IRenderer.h"
#include "gfx/Layer.h"
#include "gfx/ModelData.h"
#include "gfx/RenderableCmp.h"
#include "gfx/RenderableCmpGroup.h"
#include "gfx/lighting/DirectionLightCmp.h"
#include "gfx/lighting/LightingSystem.h"
#include "gfx/lighting/PointLightCmp.h"
#include "gfx/lighting/SpotLightCmp.h"
#include "world/Entity.h"

namespace Gfx
{

namespace
{
// Near planes are 0.1 for cube faces and plain directional maps, 0.5 for spot cones and 0.01 for
// cascades. The point and spot paths give GuardedFar the same near value their projection uses.
constexpr float scPointNear = 0.1f;
constexpr float scSpotNear = 0.5f;
constexpr float scCascadeNear = 0.01f;
// This is how many point cubes one RenderPointShadows call draws. At six faces each that is 90
// matrices, which the constructor reserves.
constexpr unsigned scPointsPerBatch = 15;

Graphics* getGraphics()
{
    return ISingleton<Graphics>::hasInstance() ? &ISingleton<Graphics>::getInstance() : nullptr;
}

// A far plane that keeps the projection finite when the range sits on the near plane.
float GuardedFar(float nearPlane, float farPlane)
{
    // Example: near 0.5 with range 0.5 gives a far plane of 0.51. A range of 0.49 comes back
    // unchanged, since only a gap under 0.0001 is caught.
    return std::fabs(nearPlane - farPlane) < 0.0001f ? nearPlane + 0.01f : farPlane;
}

// FNV-1a over bytes, continued from `digest`.
constexpr std::uint64_t scDigestSeed = 14695981039346656037ull;
// The order of the inputs matters: hashing a model pointer and then a count differs from the
// reverse. Every caller feeds them in one fixed order.
std::uint64_t Digest(std::uint64_t digest, const void* data, std::size_t size)
{
    const unsigned char* bytes = static_cast<const unsigned char*>(data);
    for (std::size_t i = 0; i < size; ++i)
        digest = (digest ^ bytes[i]) * 1099511628211ull;
    return digest;
}

// Checks all 16 elements, because an ortho built from a tiny extent can still yield infinities or
// NaN.
bool Finite(const glm::mat4& m)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r)
            if (!std::isfinite(m[c][r]))
                return false;
    return true;
}
} // namespace

namespace
{
// The componentwise maximum and minimum of count (at least one) points.
void BoundsOf(const glm::vec3* points, std::size_t count, glm::vec3& high, glm::vec3& low)
{
    // Both bounds start at the first point, so count must be at least one. The loop revisits point
    // 0, which changes nothing.
    high = points[0];
    low = points[0];
    for (std::size_t k = 0; k < count; ++k)
        for (int i = 0; i < 3; ++i)
        {
            if (points[k][i] > high[i])
                high[i] = points[k][i];
            if (points[k][i] < low[i])
                low[i] = points[k][i];
        }
}
} // namespace

// Returns {high, low} as two entries, or an empty vector when there are no points.
std::vector<glm::vec3> ComputeBounds(const std::vector<glm::vec3>& points)
{
    if (points.empty())
        return {};
    glm::vec3 high, low;
    BoundsOf(points.data(), points.size(), high, low);
    return {high, low};
}

// ---------------------------------------------------------------------------------------------------------
ShadowSystem::ShadowPass::ShadowPass()
{
    // The matrix buffer is reserved for at least one full upload batch.
    mMatrixBuffer.reserve(scBatchSize);
}

void ShadowSystem::ShadowPass::Render(const ResourceWrapper<OGLProgram>& program,
                                      const std::vector<std::weak_ptr<LightCmp>>& lights)
{
    Gather(lights);
    Draw(program);
}

// Returns a digest of what would be drawn, without drawing it. Draw then replays mMatrixBuffer and
// mRuns, so each Draw needs a Gather first, and a second Gather replaces the first one's runs.
std::uint64_t ShadowSystem::ShadowPass::Gather(const std::vector<std::weak_ptr<LightCmp>>& lights)
{
    mMatrixBuffer.clear();
    mRuns.clear();
    std::uint64_t digest = scDigestSeed;
    for (const std::shared_ptr<IRenderer>& renderer : mRenderers)
        for (RenderableCmpGroup* group : renderer->getRenderableGroups())
        {
            if (group == nullptr || group->empty())
                continue;
            // The models of the group in order of first use: one for the instanced and static groups.
            mModels.clear();
            for (const std::shared_ptr<RenderableCmp>& renderable : group->getRenderables())
            {
                const ModelData* data = renderable->getModel().getData().get();
                // Renderables without model data are skipped, and each model is listed once in
                // order of first use.
                if (data != nullptr && std::find(mModels.begin(), mModels.end(), data) == mModels.end())
                    mModels.push_back(data);
            }
            for (const ModelData* model : mModels)
            {
                const std::size_t begin = mMatrixBuffer.size();
                // The group appends the matrices of its renderables that use this model. begin and
                // count mark that run within the shared buffer.
                group->getShadowMatrices(mMatrixBuffer, lights, model);
                const std::size_t count = mMatrixBuffer.size() - begin;
                if (count == 0)
                    continue;
                // Any renderable in the group whose model has this data supplies the Model to draw
                // with.
                Model* drawn = nullptr;
                for (const std::shared_ptr<RenderableCmp>& renderable : group->getRenderables())
                    if (renderable->getModel().getData().get() == model)
                    {
                        drawn = &renderable->getModel();
                        break;
                    }
                mRuns.push_back({drawn, begin, count});
                // The model's address enters the digest, not its contents. A different model
                // object therefore forces a redraw even when the matrices are equal.
                digest = Digest(digest, &model, sizeof(model));
                digest = Digest(digest, &count, sizeof(count));
                digest = Digest(digest, glm::value_ptr(mMatrixBuffer[begin]), count * sizeof(glm::mat4));
            }
        }
    return digest;
}

void ShadowSystem::ShadowPass::Draw(const ResourceWrapper<OGLProgram>& program)
{
    mProgram = program;
    // mLastBatches records the instance count of each draw made by the latest call.
    mLastBatches.clear();
    OGLProgram* shader = mProgram.get();
    // Without a program or any runs, nothing is drawn and mLastBatches stays empty.
    if (shader == nullptr || mRuns.empty())
        return;
    const GLint location = shader->getUniformLocation("model_mtx");
    Graphics* graphics = getGraphics();
    for (const Run& run : mRuns)
        for (std::size_t offset = 0; offset < run.count; offset += scBatchSize)
        {
            // A run is split into uploads of at most scBatchSize matrices. A run one longer than
            // scBatchSize takes two draws, the second with a single instance.
            const std::size_t count = std::min(scBatchSize, run.count - offset);
            glUniformMatrix4fv(location, GLsizei(count), GL_FALSE,
                               glm::value_ptr(mMatrixBuffer[run.begin + offset]));
            // The instance count equals the number of matrices just uploaded to model_mtx.
            run.model->Draw(GLsizei(count), false, false);
            mLastBatches.push_back(std::uint32_t(count));
            if (graphics)
                graphics->CountShadowDrawCalls(unsigned(run.model->getData().get()->mMeshes.size()));
        }
}

// ---------------------------------------------------------------------------------------------------------
ShadowSystem::ShadowSystem()
{
    // Room for 15 cubes of six face matrices before the first batch.
    mPointMatrices.reserve(6 * scPointsPerBatch);
}

void ShadowSystem::Initialize()
{
    // cube_shadow.prog writes the point cubes; shadow.prog serves the directional, spot and
    // cascaded maps.
    mCubeProgram = ResourceWrapper<OGLProgram>("cube_shadow.prog", false);
    mPlainProgram = ResourceWrapper<OGLProgram>("shadow.prog", false);
    mPointMatrices.reserve(6 * scPointsPerBatch);
    const std::shared_ptr<Layer> layer = mLayer.lock();
    if (!layer)
        return;
    // A renderer named "StaticRenderer" goes only to the static pass, lit or not. Other renderers
    // join the dynamic pass only when lit. With the layer expired, both passes stay empty.
    for (const std::shared_ptr<IRenderer>& renderer : layer->getRenderers())
        if (renderer && renderer->isLit() && renderer->getName() != "StaticRenderer")
            mDynamicCasters.getRenderers().push_back(renderer);
    for (const std::shared_ptr<IRenderer>& renderer : layer->getRenderers())
        if (renderer && renderer->getName() == "StaticRenderer")
            mStaticCasters.getRenderers().push_back(renderer);
}

bool ShadowSystem::isOn() const
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    // An expired layer counts as on. Each render method then stops when getLighting returns null.
    return !layer || layer->getShadowsEnabled();
}

LightingSystem* ShadowSystem::getLighting() const
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    return layer ? &layer->getLightingSystem() : nullptr;
}

void ShadowSystem::WarnOnce(const LightCmp& light, const char* where, const char* what)
{
    // The key pairs the light's address with the message pointer. A light therefore warns once per
    // message constant, and can still warn again about a different problem.
    const std::pair<const LightCmp*, const char*> key(&light, what);
    if (std::find(mWarned.begin(), mWarned.end(), key) != mWarned.end())
        return;
    mWarned.push_back(key);
    const std::shared_ptr<Entity> owner = light.getOwner();
    detail::LogWarning(where, "Light of entity \"",
                       owner ? std::string(owner->getName().c_str()) : std::string(), "\" ", what,
                       "; it casts no shadow.");
}

glm::vec3 ShadowSystem::UpFor(const glm::vec3& direction)
{
    const glm::vec3 n = glm::normalize(direction);
    // The comparison is exact, after normalising. Only a direction straight down or straight up,
    // where a +Y up vector would be parallel to it, gets a Z up vector.
    if (n == glm::vec3(0.0f, -1.0f, 0.0f))
        return {0.0f, 0.0f, -1.0f};
    if (n == glm::vec3(0.0f, 1.0f, 0.0f))
        return {0.0f, 0.0f, 1.0f};
    return {0.0f, 1.0f, 0.0f};
}

void ShadowSystem::PointMatrices(const glm::vec3& p, float range, std::vector<glm::mat4>& out)
{
    // Example: range 10 gives a square 90 degree frustum from 0.1 to 10.
    const glm::mat4 projection =
        glm::perspective(glm::radians(90.0f), 1.0f, scPointNear, GuardedFar(scPointNear, range));
    // Face order +X, -X, +Y, -Y, +Z, -Z with cube-map up vectors. The point face flags are pushed
    // in the same order.
    static const glm::vec3 faces[6][2] = {{{1, 0, 0}, {0, -1, 0}}, {{-1, 0, 0}, {0, -1, 0}},
                                          {{0, 1, 0}, {0, 0, 1}},  {{0, -1, 0}, {0, 0, -1}},
                                          {{0, 0, 1}, {0, -1, 0}}, {{0, 0, -1}, {0, -1, 0}}};
    for (const auto& face : faces)
        out.push_back(projection * glm::lookAt(p, p + face[0], face[1]));
}

bool ShadowSystem::SpotMatrix(const SpotLightCmp& light, glm::mat4& out, const char* where)
{
    // A zero direction cannot be normalised, so the light is skipped with a one-time warning.
    if (glm::dot(light.direction, light.direction) == 0.0f)
    {
        WarnOnce(light, where, "has a zero direction");
        return false;
    }
    const glm::vec3 p = light.getPosition();
    const glm::vec3 d = glm::normalize(light.direction);
    const glm::mat4 projection =
        glm::perspective(2.0f * light.outer_angle * 0.017453292f, 1.0f, scSpotNear,
                         GuardedFar(scSpotNear, light.getAttenuation().getMaxDistance()));
    out = projection * glm::lookAt(p, p + d, UpFor(d));
    return true;
}

bool ShadowSystem::DirectionalMatrix(const DirectionLightCmp& light, glm::mat4& out, const char* where)
{
    if (glm::dot(light.Direction, light.Direction) == 0.0f)
    {
        WarnOnce(light, where, "has a zero direction");
        return false;
    }
    const glm::vec3 p = light.getPosition();
    const glm::vec3 d = glm::normalize(light.Direction);
    // The box reaches ViewWidth and ViewHeight to each side of the light's axis, from 0.1 to the
    // attenuation's maximum distance.
    const glm::mat4 projection =
        glm::ortho(-light.ViewWidth, light.ViewWidth, -light.ViewHeight, light.ViewHeight, scPointNear,
                   light.getAttenuation().getMaxDistance());
    out = projection * glm::lookAt(p, p + d, UpFor(d));
    return true;
}

void ShadowSystem::SetPassStates()
{
    if (Graphics* graphics = getGraphics())
    {
        graphics->EnableDepthTesting(true);
        // With front faces culled, the maps hold the depth of the casters' back faces.
        graphics->SetCullState(Graphics::CULL_FRONT);
    }
}

void ShadowSystem::BindAndClear(FrameBuffer& buffer)
{
    buffer.Bind();
    buffer.Clear();
    buffer.SetViewport();
}

void ShadowSystem::SetPassUniforms(OGLProgram& program, int layerOffset,
                                   const std::vector<glm::mat4>& matrices)
{
    // num_lights follows the positions: one per point or spot light, three for a cascaded sun.
    // Every caller pushes a matrix and a position first, because front() needs non-empty arrays.
    const GLsizei n = GLsizei(mLightPositions.size());
    program.setUniformInt("num_lights", n);
    // Point cube k starts at layer 6k of the array; the other maps use 0.
    program.setUniformInt("layer_offset", layerOffset);
    glUniformMatrix4fv(program.getUniformLocation("shadow_mtx"), GLsizei(matrices.size()), GL_FALSE,
                       glm::value_ptr(matrices.front()));
    glUniform3fv(program.getUniformLocation("light_positions"), n, glm::value_ptr(mLightPositions.front()));
    glUniform1fv(program.getUniformLocation("far_planes"), n, mFarPlanes.data());
    // Location 10 by the programs' declaration; a program that does not read the flags skips them.
    const GLint flags = program.getUniformLocation("shadow_flags");
    if (flags >= 0)
        glUniform1uiv(flags, GLsizei(mShadowFlags.size()), mShadowFlags.data());
}

void ShadowSystem::ClearUploads()
{
    // Runs after each light, so the next light's digest and uniforms see only that light's flags
    // and positions.
    mLightPositions.clear();
    mFarPlanes.clear();
    mShadowFlags.clear();
    mLightList.clear();
}

void ShadowSystem::ClaimBuffer(FrameBuffer& buffer, MapRecord* records, std::size_t count)
{
    // The buffers are shared between owners. When another owner wrote one last, every record over
    // it is reset and each of its maps is drawn afresh.
    if (buffer.getContentOwner() == this)
        return;
    for (std::size_t i = 0; i < count; ++i)
        records[i] = MapRecord();
    buffer.setContentOwner(this);
}

std::uint64_t ShadowSystem::MapDigest(const LightCmp& light, const std::vector<glm::mat4>& matrices)
{
    std::uint64_t digest = scDigestSeed;
    // The caster digests come from Gather, so this call also prepares the runs that DrawGathered
    // draws next.
    digest = Digest(digest, glm::value_ptr(matrices.front()), matrices.size() * sizeof(glm::mat4));
    digest = Digest(digest, mShadowFlags.data(), mShadowFlags.size() * sizeof(std::uint32_t));
    const std::uint64_t dynamic = mDynamicCasters.Gather(mLightList);
    digest = Digest(digest, &dynamic, sizeof(dynamic));
    // A static light's map depends only on the dynamic casters. The static casters are neither
    // hashed nor drawn for it.
    if (!light.is_static)
    {
        const std::uint64_t casters = mStaticCasters.Gather(mLightList);
        digest = Digest(digest, &casters, sizeof(casters));
    }
    return digest;
}

void ShadowSystem::DrawGathered(const ResourceWrapper<OGLProgram>& program, const LightCmp& light)
{
    mDynamicCasters.Draw(program);
    if (!light.is_static)
        mStaticCasters.Draw(program);
}

void ShadowSystem::RenderPointShadows(unsigned first)
{
    if (!isOn())
        return;
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    if (!lighting || !graphics)
        return;
    const auto& lights = lighting->getPointLights();
    // Covers the lights from first onward, at most 15. With 20 point lights, first 0 covers 15 and
    // first 15 covers 5; slot k holds light first + k.
    const int n = std::min(int(scPointsPerBatch), int(lights.size()) - int(first));
    OGLProgram* program = mCubeProgram.get();
    if (n <= 0 || program == nullptr)
        return;
    FrameBuffer& buffer = graphics->getFrameBuffers().mDynamicPointShadows;
    ClaimBuffer(buffer, mPointRecords.data(), mPointRecords.size());
    // Cubes are cleared one by one where the driver can (OpenGL 4.4), so that a cube whose light and
    // casters did not move keeps its map; otherwise the whole array is cleared and every cube drawn.
    const bool perCube = glClearTexSubImage != nullptr;
    // start binds the program, states and buffer once, and only when some cube is redrawn. A frame
    // where nothing changed issues no point-shadow draw.
    bool started = false;
    const auto start = [&]
    {
        if (started)
            return;
        started = true;
        program->Use();
        SetPassStates();
        buffer.Bind();
        buffer.SetViewport();
    };
    if (!perCube)
    {
        // Without per-cube clears, the whole array is cleared and every record reset, so each
        // enabled cube is redrawn below.
        for (MapRecord& record : mPointRecords)
            record = MapRecord();
        start();
        buffer.Clear();
    }
    const auto clearCube = [&](int k)
    {
        if (!perCube)
            return;
        // Clears to depth 1.0 over the six layers from 6k, at mip level 0 and full size.
        const float far = 1.0f;
        const glm::ivec2 size = buffer.getSize();
        glClearTexSubImage(buffer.getDepthTexture().getHandle(), 0, 0, 0, 6 * k, size.x, size.y, 6,
                           GL_DEPTH_COMPONENT, GL_FLOAT, &far);
    };
    for (int k = 0; k < n; ++k)
    {
        const std::shared_ptr<PointLightCmp>& light = lights[first + unsigned(k)];
        const Shadows& shadows = light->getShadows();
        MapRecord& record = mPointRecords[std::size_t(k)];
        if (!shadows.enable_shadows)
        {
            // The slot stays reserved and its cube cleared.
            if (!record.valid || record.light != nullptr)
                clearCube(k);
            record = MapRecord{nullptr, 0, true};
            continue;
        }
        mLightList.push_back(light);
        const glm::vec3 p = light->getPosition();
        const float f = light->getAttenuation().getMaxDistance();
        PointMatrices(p, f, mPointMatrices);
        mLightPositions.push_back(p);
        mFarPlanes.push_back(GuardedFar(scPointNear, f));
        // Face flags follow the PointMatrices order. A face is kept only when it is enabled and
        // not culled.
        const bool faces[6] = {shadows.right,  shadows.left,  shadows.top,
                               shadows.bottom, shadows.front, shadows.back};
        // Each point light sends seven flags: the leading 1, then one per face.
        mShadowFlags.push_back(1u);
        for (int face = 0; face < 6; ++face)
            mShadowFlags.push_back(faces[face] && !shadows.culled_faces[face] ? 1u : 0u);
        const std::uint64_t digest = MapDigest(*light, mPointMatrices);
        // A slot is redrawn when it held another light, its digest changed, or ClaimBuffer or a
        // whole-array clear reset its record.
        if (!(record.valid && record.light == light.get() && record.digest == digest))
        {
            start();
            clearCube(k);
            SetPassUniforms(*program, 6 * k, mPointMatrices);
            DrawGathered(mCubeProgram, *light);
            record = MapRecord{light.get(), digest, true};
        }
        // mPointMatrices is outside ClearUploads, so it is emptied here for the next light to
        // append to.
        mPointMatrices.clear();
        ClearUploads();
    }
}

void ShadowSystem::RenderDirectionalShadows(unsigned index)
{
    if (!isOn())
        return;
    // States are set before the cascaded pass, which does not set them itself.
    SetPassStates();
    // Returns at once for a light that is not Cascaded. For a cascaded light it sets
    // mbDirectionalShadow, which the code below leaves as it is.
    RenderCascadedShadows(index);
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    OGLProgram* program = mPlainProgram.get();
    if (!lighting || !graphics || program == nullptr || index >= lighting->getDirectionalLights().size())
        return;
    const std::shared_ptr<DirectionLightCmp>& light = lighting->getDirectionalLights()[index];
    mDirectionalMatrices.clear();
    FrameBuffer& buffer = graphics->getFrameBuffers().mDynamicDirectionalShadows;
    ClaimBuffer(buffer, &mDirectionalRecord, 1);
    glm::mat4 matrix;
    if (!DirectionalMatrix(*light, matrix, "Gfx::ShadowSystem::RenderDirectionalShadows"))
    {
        mbDirectionalShadow = false;
        // After a failure the buffer is cleared once. While the failure lasts, the record of no
        // light keeps it from being cleared again.
        if (!mDirectionalRecord.valid || mDirectionalRecord.light != nullptr)
            BindAndClear(buffer);
        mDirectionalRecord = MapRecord{nullptr, 0, true};
        return;
    }
    if (!light->Cascaded)
        mbDirectionalShadow = true;
    mDirectionalMatrices.push_back(matrix);
    mLightPositions.push_back(light->getPosition());
    mFarPlanes.push_back(light->getAttenuation().getMaxDistance());
    mShadowFlags.push_back(light->getShadows().enable_shadows ? 1u : 0u);
    mLightList.push_back(light);
    // A cascaded sun leaves this map cleared: its record holds no light.
    const LightCmp* drawn = light->Cascaded ? nullptr : light.get();
    // A cascaded sun gets a record of no light and digest 0, the same as after a failed matrix.
    // Switching between those two states therefore clears nothing.
    const std::uint64_t digest = drawn ? MapDigest(*light, mDirectionalMatrices) : 0;
    if (!(mDirectionalRecord.valid && mDirectionalRecord.light == drawn &&
          mDirectionalRecord.digest == digest))
    {
        BindAndClear(buffer);
        if (drawn)
        {
            program->Use();
            SetPassUniforms(*program, 0, mDirectionalMatrices);
            DrawGathered(mPlainProgram, *light);
        }
        mDirectionalRecord = MapRecord{drawn, digest, true};
    }
    ClearUploads();
}

void ShadowSystem::RenderSpotShadows(unsigned index)
{
    if (!isOn())
        return;
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    OGLProgram* program = mPlainProgram.get();
    if (!lighting || !graphics || program == nullptr || index >= lighting->getSpotLights().size())
        return;
    SetPassStates();
    mSpotMatrices.clear();
    FrameBuffer& buffer = graphics->getFrameBuffers().mDynamicSpotShadows;
    ClaimBuffer(buffer, &mSpotRecord, 1);
    const std::shared_ptr<SpotLightCmp>& light = lighting->getSpotLights()[index];
    glm::mat4 matrix;
    // mbSpotShadow reports whether the spot map holds this light's shadow.
    mbSpotShadow = SpotMatrix(*light, matrix, "Gfx::ShadowSystem::RenderSpotShadows");
    if (!mbSpotShadow)
    {
        if (!mSpotRecord.valid || mSpotRecord.light != nullptr)
            BindAndClear(buffer);
        mSpotRecord = MapRecord{nullptr, 0, true};
        return;
    }
    const Shadows& shadows = light->getShadows();
    mSpotMatrices.push_back(matrix);
    mLightPositions.push_back(light->getPosition());
    mFarPlanes.push_back(GuardedFar(scSpotNear, light->getAttenuation().getMaxDistance()));
    // Spot flags run enable, top, bottom, front, back, right, left, which is not the point-light
    // order.
    for (bool flag : {shadows.enable_shadows, shadows.top, shadows.bottom, shadows.front, shadows.back,
                      shadows.right, shadows.left})
        mShadowFlags.push_back(flag ? 1u : 0u);
    mLightList.push_back(light);
    const std::uint64_t digest = MapDigest(*light, mSpotMatrices);
    if (!(mSpotRecord.valid && mSpotRecord.light == light.get() && mSpotRecord.digest == digest))
    {
        program->Use();
        BindAndClear(buffer);
        SetPassUniforms(*program, 0, mSpotMatrices);
        DrawGathered(mPlainProgram, *light);
        mSpotRecord = MapRecord{light.get(), digest, true};
    }
    ClearUploads();
}

void ShadowSystem::RenderCascadedShadows(unsigned index)
{
    if (!isOn())
        return;
    LightingSystem* lighting = getLighting();
    Graphics* graphics = getGraphics();
    OGLProgram* program = mPlainProgram.get();
    if (!lighting || !graphics || program == nullptr || index >= lighting->getDirectionalLights().size())
        return;
    const std::shared_ptr<DirectionLightCmp>& light = lighting->getDirectionalLights()[index];
    if (!light->Cascaded)
        return;
    FrameBuffer& buffer = graphics->getFrameBuffers().mCascadeShadows;
    ClaimBuffer(buffer, &mCascadeRecord, 1);
    mCascadeMatrices.clear();
    mCascadeSplitDistances.clear();
    // The cascades start at layer 0, and the light records that layer in cascade_layer. The
    // counter then moves past the three cascades.
    mCascadeLayerCounter = 0;
    mbDirectionalShadow = ComputeCascadeMatrices(*light);
    if (!mbDirectionalShadow)
    {
        if (!mCascadeRecord.valid || mCascadeRecord.light != nullptr)
            BindAndClear(buffer);
        mCascadeRecord = MapRecord{nullptr, 0, true};
        return;
    }
    light->cascade_layer = std::int32_t(mCascadeLayerCounter);
    // One position and one flag per cascade, so num_lights is 3 and the arrays match the three
    // matrices.
    for (int c = 0; c < 3; ++c)
    {
        mLightPositions.push_back(light->getPosition());
        mShadowFlags.push_back(light->getShadows().enable_shadows ? 1u : 0u);
    }
    // Each cascade's far plane is its own depth from ComputeCascadeMatrices.
    mFarPlanes = mCascadeSplitDistances;
    mLightList.push_back(light);
    // The cascades follow the camera: they are kept only while neither it nor a caster moves.
    const std::uint64_t digest = MapDigest(*light, mCascadeMatrices);
    if (!(mCascadeRecord.valid && mCascadeRecord.light == light.get() && mCascadeRecord.digest == digest))
    {
        BindAndClear(buffer);
        program->Use();
        SetPassUniforms(*program, 0, mCascadeMatrices);
        DrawGathered(mPlainProgram, *light);
        mCascadeRecord = MapRecord{light.get(), digest, true};
    }
    mCascadeLayerCounter += 3;
    ClearUploads();
}

std::vector<glm::vec3> ShadowSystem::ComputeCascadeBounds(const DirectionLightCmp& light)
{
    std::array<glm::vec3, 6> bounds;
    // Six vectors, high then low for each of the three slices, in the light's view space. The
    // result is empty without a 3D camera.
    if (!ComputeCascadeBounds(light, bounds))
        return {};
    return std::vector<glm::vec3>(bounds.begin(), bounds.end());
}

bool ShadowSystem::ComputeCascadeBounds(const DirectionLightCmp& light, std::array<glm::vec3, 6>& bounds)
{
    const std::shared_ptr<Layer> layer = mLayer.lock();
    // Only a Camera3D offers the frustum that the cascades are cut from.
    const std::shared_ptr<Camera3D> camera =
        layer ? std::dynamic_pointer_cast<Camera3D>(layer->FindCamera()) : nullptr;
    if (!camera)
        return false;
    std::array<glm::vec3, 16> corners;
    // 16 corners lie between the two thresholds. Slice c takes corners 4c to 4c + 7: slice 0 uses
    // 0 to 7, slice 1 uses 4 to 11 and slice 2 uses 8 to 15, so neighbouring slices share four
    // corners.
    camera->getFrustum().getCorners(mCascadeThresholds[0], mCascadeThresholds[1], corners);
    const glm::vec3 p = light.getPosition();
    const glm::vec3 d = light.Direction;
    // Bounds are taken in the light's view space: x and y give the box's width and height, and z
    // its depth along the light.
    const glm::mat4 view = glm::lookAt(p, p + d, UpFor(d));
    for (std::size_t c = 0; c < 3; ++c)
    {
        glm::vec3 slice[8];
        for (std::size_t i = 0; i < 8; ++i)
            slice[i] = glm::vec3(view * glm::vec4(corners[4 * c + i], 1.0f));
        BoundsOf(slice, 8, bounds[2 * c], bounds[2 * c + 1]);
    }
    return true;
}

bool ShadowSystem::ComputeCascadeMatrices(const DirectionLightCmp& light)
{
    const char* where = "Gfx::ShadowSystem::ComputeCascadeMatrices";
    if (glm::dot(light.Direction, light.Direction) == 0.0f)
    {
        WarnOnce(light, where, "has a zero direction");
        return false;
    }
    std::array<glm::vec3, 6> bounds;
    if (!ComputeCascadeBounds(light, bounds))
        return false;
    const glm::vec3 p = light.getPosition();
    const glm::vec3 d = light.Direction;
    const glm::vec3 up = UpFor(d);
    const glm::mat4 inverseView = glm::inverse(glm::lookAt(p, p + d, up));
    const float f = light.getAttenuation().getMaxDistance();
    glm::mat4 matrices[3];
    float splits[3];
    for (int c = 0; c < 3; ++c)
    {
        // Half extent and centre of slice c, both in light view space.
        const glm::vec3 h = (bounds[2 * c] - bounds[2 * c + 1]) * 0.5f;
        const glm::vec3 centre = bounds[2 * c + 1] + h;
        // Example: a slice from z -30 to -10 with maximum distance 50 gives h.z 10 and depth 70.
        // The eye is pulled back 50 behind the centre, so the slice lies 40 to 60 in front of it,
        // inside 0.01 to 70.
        const float depth = 2.0f * h.z + f;
        // A slice without width, height or depth range gives no projection.
        if (!(h.x > 0.0f) || !(h.y > 0.0f) || !(depth > scCascadeNear))
        {
            WarnOnce(light, where, "has a cascade with an empty depth range");
            return false;
        }
        // The centre is carried back to world space before the pull-back along the normalised
        // direction.
        glm::vec3 eye = glm::vec3(inverseView * glm::vec4(centre, 1.0f));
        eye -= glm::normalize(d) * f;
        matrices[c] = glm::ortho(-h.x, h.x, -h.y, h.y, scCascadeNear, depth) * glm::lookAt(eye, eye + d, up);
        splits[c] = depth;
        if (!Finite(matrices[c]))
        {
            WarnOnce(light, where, "has a cascade with an empty depth range");
            return false;
        }
    }
    // The three cascades are appended only after all of them pass, so a failure leaves the lists
    // as the caller cleared them.
    mCascadeMatrices.insert(mCascadeMatrices.end(), matrices, matrices + 3);
    mCascadeSplitDistances.insert(mCascadeSplitDistances.end(), splits, splits + 3);
    return true;
}

} // namespace Gfx
