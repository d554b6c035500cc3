#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Mesh.h"
#include "world/GameLogicCmp.h"
#include "world/ResourceWrapper.h"

class Camera;

namespace Gfx
{
class OGLProgram;
}

// LiquidLogicCmp: turns its entity into an animated liquid surface (game-logic bucket 5, created as
// "LiquidLogicCmp"). It owns a square grid of resolution x resolution cells spanning -0.5..0.5 in x and z
// of the owner's space, whose heights it recomputes every frame from four sine waves, two scrolling
// distortion offsets and a slow spin of the owner about its own up axis. It draws nothing by itself: the
// layer's "LiquidRenderer" calls SetUniforms for each visible surface whose entity also carries a
// RenderableCmp naming that renderer.
//
// All values come from property overrides under "class LiquidLogicCmp"; Load and Save do nothing. A
// distortion direction of (0, 0) does not scroll. GL objects are made only with a current GL context (the
// grid itself is built without one). Main thread only.
class LiquidLogicCmp : public GameLogicCmp
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    LiquidLogicCmp();
    // Copies every value, the grid and the time included, but not the mesh's GL objects.
    LiquidLogicCmp(const LiquidLogicCmp& other);
    ~LiquidLogicCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "LiquidLogicCmp"; }
    void Load(const Json::Value&) override {}
    Json::Value Save() override { return Json::Value(); }

    // Builds the grid and uploads it.
    void LogicInit() override;
    // Frees the mesh's GL objects.
    void LogicDestroy() override;
    // Scrolls the distortion, spins the owner, moves the waves and re-uploads the grid.
    void Update(float dt) override;

    // Sets the per-surface uniforms on the program and draws the tiles in one instanced draw. Called by
    // the liquid renderer with its program and the layer's camera.
    void SetUniforms(Gfx::OGLProgram& program, const Camera& camera);
    // The water program's "viewspace_mtx" array holds this many tile matrices.
    static constexpr int scMaxTiles = 150;
    // The tile counts drawn: `tiles`, or, when x times z exceeds scMaxTiles, both counts shrunk by one
    // factor until they fit (SetUniforms warns once per such value); (0, 0) for a count below 1.
    glm::ivec2 getDrawnTiles() const;
    // The view-space matrix of every drawn tile, x-major (what SetUniforms uploads as "viewspace_mtx").
    std::vector<glm::mat4> ComputeTileMatrices(const glm::mat4& view) const;
    // The same into `matrices`, which keeps its capacity (SetUniforms reuses one list every frame).
    void ComputeTileMatrices(const glm::mat4& view, std::vector<glm::mat4>& matrices) const;

    const std::vector<Gfx::Vertex>& getVertices() const { return vertices; }
    const std::vector<std::uint32_t>& getIndices() const { return indices; }
    const Gfx::Mesh& getMesh() const { return mesh; }
    unsigned getResolution() const { return resolution; }
    float getTime() const { return time; }
    const glm::vec2& getWaveOffset1() const { return wave_offset_1; }
    const glm::vec2& getWaveOffset2() const { return wave_offset_2; }

    float wave_speed = 0.5f;
    float wave_bumpiness = 0.3f;
    float surface_bumpiness = 0.1f;
    float density = 1.0f;
    float reflection_distance = 50.0f;
    float reflection_fade = 2.0f;
    glm::vec3 liquid_color_0{0.0f};
    glm::vec3 liquid_color_1{0.0f};
    float distortion_speed_1 = 0.05f;
    glm::vec2 distortion_direction_1{0.5f, 0.5f};
    float distortion_speed_2 = 0.07f;
    glm::vec2 distortion_direction_2{-1.4f, 0.6f};
    float wave_rotation_speed = 0.2f; // degrees per second
    float wave_difference = 10.0f;
    glm::ivec2 tiles{1, 1};

private:
    void BuildGrid();
    void ComputeNormalsAndTangents();
    void Upload(GLenum usage);

    glm::vec2 wave_offset_1{0.0f};
    glm::vec2 wave_offset_2{0.0f};
    std::vector<Gfx::Vertex> vertices;
    std::vector<std::uint32_t> indices;
    unsigned resolution = 30;
    float time = 0.0f;
    Gfx::Mesh mesh;
    std::vector<glm::mat4> mTileMatrices; // SetUniforms' list, kept between frames
    glm::ivec2 mWarnedTiles{1, 1};        // the last tile counts warned about as too many
};
