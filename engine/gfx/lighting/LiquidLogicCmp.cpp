/*
 * Animates and draws a tiled liquid surface. LogicInit builds one grid of (resolution + 1)²
 * vertices over the unit square centred on the origin and uploads it. Each Update scrolls two
 * distortion offsets, turns the owner about its own up axis, rewrites the vertex heights from a
 * sum of sines, recomputes normals and tangents and uploads the grid again. SetUniforms sends the
 * liquid's uniforms and then draws that one grid as instances, one per tile laid over the owner's
 * world scale in x and z, with the tile count capped by getDrawnTiles. Update indexes the vertices
 * by the current resolution, so BuildGrid must already have run with that same resolution.
 */
#include "gfx/lighting/LiquidLogicCmp.h"

#include <algorithm>
#include <cmath>
#include <string>

#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "core/Console.h"
#include "gfx/Camera.h"
#include "gfx/Graphics.h"
#include "gfx/OGLProgram.h"
#include "platform/GLFunctions.h"
#include "world/Entity.h"
#include "world/Transform3D.h"

RTTI_DEFINE_TYPE(LiquidLogicCmp, "class LiquidLogicCmp", GameLogicCmp);
CREATOR_REGISTER(LiquidLogicCmp);

PROPERTIES_BEGIN(LiquidLogicCmp)
PROPERTY("wave_speed", wave_speed);
PROPERTY("wave_rotation_speed", wave_rotation_speed);
PROPERTY("wave_difference", wave_difference);
PROPERTY("wave_bumpiness", wave_bumpiness);
PROPERTY("surface_bumpiness", surface_bumpiness);
PROPERTY("reflection_distance", reflection_distance);
PROPERTY("reflection_fade", reflection_fade);
PROPERTY("density", density);
PROPERTY("tiles", tiles);
PROPERTY("liquid_color_0", liquid_color_0);
PROPERTY("liquid_color_1", liquid_color_1);
PROPERTY("distortion_speed_1", distortion_speed_1);
PROPERTY("distortion_direction_1", distortion_direction_1);
PROPERTY("distortion_speed_2", distortion_speed_2);
PROPERTY("distortion_direction_2", distortion_direction_2);
PROPERTIES_END

namespace
{
constexpr float scDegreesToRadians = 0.017453292f;

// The scroll of one distortion offset over dt; a direction of length 0 has none to scroll along.
glm::vec2 Scroll(const glm::vec2& direction, float speed, float dt)
{
    // The negated comparison also rejects a NaN length, so a direction that is zero, NaN or
    // infinite adds no scroll.
    const float length = glm::length(direction);
    if (!(length > 0.0f) || !std::isfinite(length))
        return glm::vec2(0.0f);
    // The direction is normalised and then scaled by a quarter of speed times dt. For example,
    // direction (3, 4), speed 2 and dt 0.5 give length 5 and unit (0.6, 0.8), times 0.25, for a
    // scroll of (0.15, 0.2).
    return direction / length * (speed * dt * 0.25f);
}

std::string OwnerName(const Component& component)
{
    const std::shared_ptr<Entity> owner = component.getOwner();
    // An ownerless component yields an empty name, which then shows as "" in the warning.
    return owner ? std::string(owner->getName().c_str()) : std::string();
}
} // namespace

glm::ivec2 LiquidLogicCmp::getDrawnTiles() const
{
    if (tiles.x <= 0 || tiles.y <= 0)
        return glm::ivec2(0);
    // The counts are widened to long long so that x * z cannot overflow int before it is compared
    // with the cap.
    const long long x = tiles.x;
    const long long z = tiles.y;
    if (x * z <= scMaxTiles)
        return tiles;
    // Both counts shrink by one factor, so the tiles keep their shape as far as whole numbers allow; the
    // surface still covers its whole scale.
    const double factor = std::sqrt(double(scMaxTiles) / (double(x) * double(z)));
    // With a cap of 100, a 20 x 10 request gives a factor of sqrt(100 / 200) ≈ 0.707, so cx = 14
    // and cz = 7, which makes 98 tiles.
    long long cx = std::max(1LL, static_cast<long long>(double(x) * factor));
    long long cz = std::max(1LL, static_cast<long long>(double(z) * factor));
    // The clamp to 1 can leave the product above the cap. For example, 1 x 1000 with a cap of 100
    // gives cx = max(1, 0) = 1 and cz = 316, so the larger count is cut to 100 / 1 = 100.
    if (cx * cz > scMaxTiles)
    {
        if (cx >= cz)
            cx = scMaxTiles / cz;
        else
            cz = scMaxTiles / cx;
    }
    return glm::ivec2(int(cx), int(cz));
}

LiquidLogicCmp::LiquidLogicCmp() : GameLogicCmp(IntroLogo) {}

// The mesh, mWarnedTiles and mTileMatrices are not named in this list, so a copy starts with its
// own default mesh and warning state. It still carries the grid arrays and the animation time.
LiquidLogicCmp::LiquidLogicCmp(const LiquidLogicCmp& other)
    : GameLogicCmp(other), wave_speed(other.wave_speed), wave_bumpiness(other.wave_bumpiness),
      surface_bumpiness(other.surface_bumpiness), density(other.density),
      reflection_distance(other.reflection_distance), reflection_fade(other.reflection_fade),
      liquid_color_0(other.liquid_color_0), liquid_color_1(other.liquid_color_1),
      distortion_speed_1(other.distortion_speed_1), distortion_direction_1(other.distortion_direction_1),
      distortion_speed_2(other.distortion_speed_2), distortion_direction_2(other.distortion_direction_2),
      wave_rotation_speed(other.wave_rotation_speed), wave_difference(other.wave_difference),
      tiles(other.tiles), wave_offset_1(other.wave_offset_1), wave_offset_2(other.wave_offset_2),
      vertices(other.vertices), indices(other.indices), resolution(other.resolution), time(other.time)
{
}

LiquidLogicCmp::~LiquidLogicCmp() = default;

void LiquidLogicCmp::BuildGrid()
{
    const unsigned n = resolution;
    const float step = 1.0f / static_cast<float>(n);
    // Vertex (j, i) is stored at j + i * (n + 1). Positions run from -0.5 to 0.5 in x and z at
    // height 0, and uv runs from 0 to 1.
    vertices.assign(std::size_t(n + 1) * (n + 1), Gfx::Vertex());
    for (unsigned i = 0; i <= n; ++i)
        for (unsigned j = 0; j <= n; ++j)
        {
            Gfx::Vertex& v = vertices[j + i * (n + 1)];
            v.position = glm::vec3(float(j) * step - 0.5f, 0.0f, float(i) * step - 0.5f);
            v.uv = glm::vec2(float(j) * step, float(i) * step);
        }
    indices.clear();
    indices.reserve(std::size_t(6) * n * n);
    for (unsigned i = 0; i < n; ++i)
        for (unsigned j = 0; j < n; ++j)
        {
            const std::uint32_t a = i * (n + 1) + j;
            const std::uint32_t b = a + 1;
            const std::uint32_t c = (i + 1) * (n + 1) + j;
            const std::uint32_t d = c + 1;
            // Each cell gives two triangles that share the edge b–c. For n = 2 this makes 9
            // vertices and 24 indices.
            indices.insert(indices.end(), {a, b, c, c, b, d});
        }
}

void LiquidLogicCmp::Upload(GLenum usage)
{
    // Without a current GL context nothing is uploaded and the mesh keeps a VAO of 0, which makes
    // SetUniforms skip the draw.
    if (!Gfx::HasCurrentGLContext())
        return;
    mesh.GenerateObjects();
    mesh.Upload(vertices, indices, usage);
}

void LiquidLogicCmp::LogicInit()
{
    BuildGrid();
    // The initial grid is uploaded as static data, while Update uploads it as stream data on every
    // frame.
    Upload(GL_STATIC_DRAW);
}

void LiquidLogicCmp::LogicDestroy()
{
    if (Gfx::HasCurrentGLContext())
        mesh.Destroy();
}

void LiquidLogicCmp::Update(float dt)
{
    wave_offset_1 += Scroll(distortion_direction_1, distortion_speed_1, dt);
    wave_offset_2 += Scroll(distortion_direction_2, distortion_speed_2, dt);

    if (const std::shared_ptr<Entity> owner = getOwner())
    {
        // getTransform marks the owner and its descendants dirty.
        Transform3D& transform = owner->getTransform();
        // wave_rotation_speed is read in degrees per second. For example, 90 with dt 0.5 turns the
        // owner 45°, which is about 0.785 rad.
        const float angle = wave_rotation_speed * dt * scDegreesToRadians;
        const glm::vec3 up = transform.getOrientation() * glm::vec3(0.0f, 1.0f, 0.0f);
        transform.RotateRad(angle, glm::normalize(up));
    }

    const unsigned n = resolution;
    for (unsigned i = 0; i <= n; ++i)
        for (unsigned j = 0; j <= n; ++j)
        {
            Gfx::Vertex& v = vertices[(n + 1) * i + j];
            // The ratio (uv.x + 1) / (uv.y + 1) lies between 0.5 and 2, so wave_difference spreads
            // the phase across the grid. Four sines bound h to [-4, 4], which keeps the height
            // within ±0.04 × wave_bumpiness.
            const float b = ((v.uv.x + 1.0f) / (v.uv.y + 1.0f)) * 0.5f * wave_difference + time;
            float h = std::sin(2.2f * b + 5.52f);
            h += std::sin(b);
            h += std::sin(2.9f * b + 0.93f);
            h += std::sin(4.6f * b + 8.94f);
            v.position.y = h * 0.01f * wave_bumpiness;
            // The normals are zeroed here because ComputeNormalsAndTangents only adds to them;
            // without this step they would keep growing from frame to frame.
            v.normal = glm::vec3(0.0f);
        }
    // time advances after the heights are written, so each frame shows the phase of the previous
    // step.
    time += wave_speed * dt;

    ComputeNormalsAndTangents();
    Upload(GL_STREAM_DRAW);
}

void LiquidLogicCmp::ComputeNormalsAndTangents()
{
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        Gfx::Vertex& a = vertices[indices[t]];
        Gfx::Vertex& b = vertices[indices[t + 1]];
        Gfx::Vertex& c = vertices[indices[t + 2]];
        const glm::vec3 e1 = b.position - a.position;
        const glm::vec3 e2 = c.position - a.position;
        // Face normals are summed into each corner and are not normalised afterwards. On the flat
        // grid, e1 = (step, 0, 0) and e2 = (0, 0, step), which gives each face normal as (0, -1,
        // 0).
        const glm::vec3 n = glm::normalize(glm::cross(e1, e2));
        a.normal += n;
        b.normal += n;
        c.normal += n;
    }
    for (std::size_t t = 0; t + 2 < indices.size(); t += 3)
    {
        Gfx::Vertex& a = vertices[indices[t]];
        Gfx::Vertex& b = vertices[indices[t + 1]];
        Gfx::Vertex& c = vertices[indices[t + 2]];
        const glm::vec3 e1 = b.position - a.position;
        const glm::vec3 e2 = c.position - a.position;
        const glm::vec2 d1 = b.uv - a.uv;
        const glm::vec2 d2 = c.uv - a.uv;
        // On the grid d1 = (step, 0) and d2 = (0, step), so the determinant is step², the tangent
        // runs along +x and the bitangent along +z.
        const float r = 1.0f / (d1.x * d2.y - d2.x * d1.y);
        const glm::vec3 tangent = glm::normalize(r * (e1 * d2.y - e2 * d1.y));
        const glm::vec3 bitangent = glm::normalize(r * (e2 * d1.x - e1 * d2.x));
        // A vertex shared by several triangles keeps the tangent frame of the last triangle that
        // lists it.
        a.tangent = b.tangent = c.tangent = tangent;
        a.bitangent = b.bitangent = c.bitangent = bitangent;
    }
}

std::vector<glm::mat4> LiquidLogicCmp::ComputeTileMatrices(const glm::mat4& view) const
{
    std::vector<glm::mat4> matrices;
    ComputeTileMatrices(view, matrices);
    return matrices;
}

void LiquidLogicCmp::ComputeTileMatrices(const glm::mat4& view, std::vector<glm::mat4>& matrices) const
{
    // The output list is cleared first, so the caller can reuse one buffer across frames, as
    // SetUniforms does with mTileMatrices.
    matrices.clear();
    const std::shared_ptr<Entity> owner = getOwner();
    const glm::ivec2 tiles = getDrawnTiles();
    if (!owner || tiles.x <= 0 || tiles.y <= 0)
        return;
    const Transform3D& world = owner->getWorldTransform();
    const glm::vec3 position = world.getTranlation();
    const glm::vec3 scale = world.getScale();
    const float sx = scale.x / float(tiles.x);
    const float sz = scale.z / float(tiles.y);
    // Tile centres lie on an axis-aligned grid around the world translation. For example, scale.x
    // 10 with 4 tiles gives sx = 2.5 and centres at -3.75, -1.25, 1.25 and 3.75 from position.x.
    const float x0 = position.x - scale.x / 2.0f;
    const float z0 = position.z - scale.z / 2.0f;
    matrices.reserve(std::size_t(tiles.x) * std::size_t(tiles.y));
    for (int j = 0; j < tiles.x; ++j)
        for (int k = 0; k < tiles.y; ++k)
        {
            const Transform3D tile(
                glm::vec3(x0 + float(j) * sx + sx / 2.0f, position.y, z0 + float(k) * sz + sz / 2.0f),
                glm::vec3(sx, scale.y, sz), world.getOrientation());
            // The matrices are view times model with no projection. They are ordered by x tile and
            // then z tile, so tile (j, k) sits at index j * tiles.y + k.
            matrices.push_back(view * tile.getMtx());
        }
}

void LiquidLogicCmp::SetUniforms(Gfx::OGLProgram& program, const Camera& camera)
{
    const std::shared_ptr<Entity> owner = getOwner();
    if (!owner)
        return;
    const Transform3D& world = owner->getWorldTransform();
    program.Use();
    program.setUniformVec2("wave_offset_1", wave_offset_1.x, wave_offset_1.y);
    program.setUniformVec2("wave_offset_2", wave_offset_2.x, wave_offset_2.y);
    program.setUniformVec3("liquid_color_0", liquid_color_0.x, liquid_color_0.y, liquid_color_0.z);
    program.setUniformVec3("liquid_color_1", liquid_color_1.x, liquid_color_1.y, liquid_color_1.z);
    // Density is sent squared, the fade is scaled by 0.03 and the bumpiness is inverted as 1 -
    // surface_bumpiness.
    program.setUniformFloat("liquid_density", density * density);
    program.setUniformFloat("reflection_rollof", reflection_fade * 0.03f);
    program.setUniformFloat("world_height", world.getTranlation().y);
    program.setUniformFloat("surface_bumpiness", 1.0f - surface_bumpiness);

    // The warning fires once for each distinct requested tile count that exceeds the cap, and not
    // on every frame.
    if (getDrawnTiles() != tiles && tiles != mWarnedTiles)
    {
        mWarnedTiles = tiles;
        const glm::ivec2 drawn = getDrawnTiles();
        detail::LogWarning("LiquidLogicCmp::SetUniforms", "The liquid surface of entity \"", OwnerName(*this),
                           "\" has ", tiles.x, " x ", tiles.y, " tiles, more than the ", scMaxTiles,
                           " the water program holds; it is drawn with ", drawn.x, " x ", drawn.y, ".");
    }
    std::vector<glm::mat4>& matrices = mTileMatrices;
    ComputeTileMatrices(camera.getViewMtx(), matrices);
    // The uniforms above are already set before this check, but the draw is skipped when there are
    // no tiles or no uploaded mesh.
    if (matrices.empty() || mesh.getVAO() == 0)
        return;
    glUniformMatrix4fv(program.getUniformLocation("viewspace_mtx"), GLsizei(matrices.size()), GL_FALSE,
                       glm::value_ptr(matrices[0]));
    glBindVertexArray(mesh.getVAO());
    // One instanced draw covers all tiles, with instance i taking viewspace_mtx[i].
    glDrawElementsInstanced(GL_TRIANGLES, GLsizei(mesh.mIndexCount), GL_UNSIGNED_INT, nullptr,
                            GLsizei(matrices.size()));
    if (ISingleton<Gfx::Graphics>::hasInstance())
        ISingleton<Gfx::Graphics>::getInstance().CountDrawCall();
}
