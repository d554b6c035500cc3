// Frame time of the lit demo room (tests/data/gfx_scenes/lit_room: floor, two crates, a statue, an unlit
// sign and a sprite, lit by a red point light, a white spot light and a sun) at 640 x 360 and 1280 x 720:
// "Engine" runs whole application frames (every system, both layers' stage chains, colour correction,
// the swap); "Minimal" draws the same meshes and lights with a deferred pipeline written only for this
// benchmark (one G-buffer pass of three attachments, one lighting pass, the sign and sprite forward, one
// blit to the window and the swap) in the same OpenGL context. Each iteration ends with glFinish, so the
// figure is the time until the frame is on screen.
//
// Run: SDL_AUDIODRIVER=dummy xvfb-run -a -s "-screen 0 1280x720x24" ./bench_render

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <benchmark/benchmark.h>
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/Scene.h"
#include "core/Memory.h"
#include "core/Utils.h"
#include "gfx/Camera3D.h"
#include "gfx/Graphics.h"
#include "gfx/Mesh.h"
#include "gfx/OGLProgram.h"
#include "gfx/Texture.h"
#include "gfx/lighting/PointLightCmp.h"
#include "platform/FRC.h"
#include "platform/GLFunctions.h"
#include "platform/Window.h"
#include "support/EngineHarness.h"
#include "StageCounters.h"
#include "world/Entity.h"
#include "world/ResourceWrapper.h"
#include "world/Space.h"

namespace
{

// The engine on a copy of a test scene (with the game's programs) at one window size.
struct Room
{
    // The scene name and the window size are what SceneAt compares to decide whether the cached
    // room can be reused.
    std::string scene;
    // Scratch copy of the scene and shaders; the destructor deletes it.
    std::string folder;
    std::unique_ptr<EngineHarness> engine;
    int width = 0;
    int height = 0;

    // The engine is destroyed first, so it is gone before the folder it loaded from is removed.
    ~Room()
    {
        engine.reset();
        std::error_code ignored;
        if (!folder.empty())
            std::filesystem::remove_all(folder, ignored);
    }
};
// The single cached room. With the registration order below, BM_Engine and BM_Minimal at one size
// share a room. BM_EngineStages at 640 x 360, coming after the 1280 x 720 runs, builds a new one.
std::unique_ptr<Room> gRoom;

// The scene of tests/data/gfx_scenes/<scene> with the render settings (configuration members after the
// window's), the camera turned to the origin, the sky box off.
Room* SceneAt(const std::string& scene, const std::string& settings, int width, int height)
{
    // Without a display the caller gets nullptr and skips with an error.
    if (!EngineHarness::HasDisplay())
        return nullptr;
    if (gRoom && gRoom->scene == scene && gRoom->width == width && gRoom->height == height)
        return gRoom.get();
    // The old room, with its engine and folder, is torn down before modules start again and the
    // new configuration is written.
    gRoom.reset();
    EngineHarness::StartModules();
    // The configuration is written before the harness is built. Window mode, resolution and v-sync
    // come first and the caller's settings follow, so settings must be JSON members without
    // braces. Width 640 and height 360 give "resolution": [640, 360].
    std::ofstream(Utils::getUserDataFolder() + "murak_configuration")
        << "{ \"window_mode\": 0, \"resolution\": [" << width << ", " << height << "], \"v_sync\": false, "
        << settings << " }";
    auto room = std::make_unique<Room>();
    room->scene = scene;
    room->width = width;
    room->height = height;
    std::string pattern = (std::filesystem::temp_directory_path() / "larkspur-bench-XXXXXX").string();
    // A failed mkdtemp also returns nullptr, so the caller reports it as a missing display.
    if (::mkdtemp(pattern.data()) == nullptr)
        return nullptr;
    room->folder = pattern;
    namespace fs = std::filesystem;
    fs::copy(std::string(LARKSPUR_TEST_DATA_DIR) + "/gfx_scenes/" + scene, room->folder);
    // The game's shaders land in a "shaders" folder inside the scene copy.
    fs::copy(std::string(LARKSPUR_SOURCE_DIR) + "/data/shaders", room->folder + "/shaders");
    room->engine = std::make_unique<EngineHarness>(room->folder);
    // The settings below are applied after one frame. Five more frames then run before the room is
    // handed out, so none of this falls inside a timed iteration.
    room->engine->RunFrames(1);
    FRC::getInstance().EnableVSync(false);
    auto& graphics = ISingleton<Gfx::Graphics>::getInstance();
    graphics.isSkyboxEnabled() = false;
    // If no Camera3D is named "camera", the target is left as the scene set it.
    if (auto camera = std::dynamic_pointer_cast<Camera3D>(graphics.getCamera("camera")))
        camera->setTargetPos(glm::vec3(0.0f));
    room->engine->RunFrames(5);
    gRoom = std::move(room);
    return gRoom.get();
}

// The demo room with every effect off.
Room* RoomAt(int width, int height)
{
    // Bloom, shadows, SSAO and reflections all off, so only geometry and lights are drawn.
    return SceneAt(
        "lit_room",
        "\"bloom_enabled\": false, \"shadow_quality\": 0, \"ssao_quality\": 0, \"reflections_quality\": 0",
        width, height);
}

// ---- The minimal deferred pipeline ----

const char* const scGBufferVert = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 2) in vec3 normal;
uniform mat4 proj;
uniform mat4 modelView[4];
uniform vec3 albedo[4];
out vec3 vPosition;
out vec3 vNormal;
out vec3 vAlbedo;
void main()
{
    vec4 p = modelView[gl_InstanceID] * vec4(position, 1.0);
    vPosition = p.xyz;
    vNormal = transpose(inverse(mat3(modelView[gl_InstanceID]))) * normal;
    vAlbedo = albedo[gl_InstanceID];
    gl_Position = proj * p;
})";
// Writes albedo, view-space position and normal to attachments 0 to 2. Position's w of 1 marks
// covered pixels; the clear leaves 0 there, which the lighting pass reads as background.
const char* const scGBufferFrag = R"(#version 430 core
in vec3 vPosition;
in vec3 vNormal;
in vec3 vAlbedo;
layout(location = 0) out vec4 gAlbedo;
layout(location = 1) out vec4 gPosition;
layout(location = 2) out vec4 gNormal;
void main()
{
    gAlbedo = vec4(vAlbedo, 1.0);
    gPosition = vec4(vPosition, 1.0);
    gNormal = vec4(normalize(vNormal), 1.0);
})";
// Doubles xy, so a quad position of 0.5 lands at the clip edge 1.0 and the quad covers the screen.
const char* const scQuadVert = R"(#version 430 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec2 uv;
out vec2 vUV;
void main()
{
    vUV = uv;
    gl_Position = vec4(position.xy * 2.0, 0.0, 1.0);
})";
// Lights in view space: ambient 0.05 plus the sun, plus a point and a spot light that fade
// linearly to zero at their range. With range 4, a pixel 1 unit away gets 0.75. The spot is full
// inside the inner cosine, zero past the outer, and white.
const char* const scLightFrag = R"(#version 430 core
layout(binding = 0) uniform sampler2D gAlbedo;
layout(binding = 1) uniform sampler2D gPosition;
layout(binding = 2) uniform sampler2D gNormal;
uniform vec3 pointPosition;
uniform vec3 pointColour;
uniform float pointRange;
uniform vec3 spotPosition;
uniform vec3 spotDirection;
uniform float spotRange;
uniform vec2 spotCos;
uniform vec3 sunDirection;
uniform vec3 sunColour;
in vec2 vUV;
out vec4 colour;
void main()
{
    vec4 p = texture(gPosition, vUV);
    if (p.w <= 0.0) { colour = vec4(0.0); return; }
    vec3 n = normalize(texture(gNormal, vUV).xyz);
    vec3 albedo = texture(gAlbedo, vUV).rgb;
    vec3 light = vec3(0.05) + sunColour * max(dot(n, -sunDirection), 0.0);
    vec3 toPoint = pointPosition - p.xyz;
    light += pointColour * max(dot(n, normalize(toPoint)), 0.0) * max(1.0 - length(toPoint) / pointRange, 0.0);
    vec3 toSpot = spotPosition - p.xyz;
    float cone = smoothstep(spotCos.y, spotCos.x, dot(-normalize(toSpot), spotDirection));
    light += cone * max(dot(n, normalize(toSpot)), 0.0) * max(1.0 - length(toSpot) / spotRange, 0.0);
    colour = vec4(albedo * light, 1.0);
})";
// Flat colour for the unlit sign and sprite.
const char* const scFlatVert = R"(#version 430 core
layout(location = 0) in vec3 position;
uniform mat4 mvp;
void main() { gl_Position = mvp * vec4(position, 1.0); })";
const char* const scFlatFrag = R"(#version 430 core
uniform vec3 flat_colour;
out vec4 colour;
void main() { colour = vec4(flat_colour, 1.0); })";

// Returns the shader name. Link deletes both shaders once linked, and the program keeps them until
// the program itself is deleted.
GLuint Compile(GLenum type, const char* source)
{
    const GLuint shader = glCreateShader(type);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    return shader;
}

GLuint Link(const char* vertex, const char* fragment)
{
    const GLuint program = glCreateProgram();
    const GLuint v = Compile(GL_VERTEX_SHADER, vertex);
    const GLuint f = Compile(GL_FRAGMENT_SHADER, fragment);
    glAttachShader(program, v);
    glAttachShader(program, f);
    glLinkProgram(program);
    glDeleteShader(v);
    glDeleteShader(f);
    return program;
}

// One-level immutable storage with nearest filtering. The texture is left bound to GL_TEXTURE_2D.
GLuint Texture2D(GLenum format, int width, int height)
{
    GLuint texture = 0;
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, format, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    return texture;
}

class MinimalPipeline
{
public:
    // One depth-stencil renderbuffer is attached to both framebuffers, so the forward draws into
    // mScene test against the depth laid down by the G-buffer pass.
    MinimalPipeline(int width, int height) : mWidth(width), mHeight(height)
    {
        mGBufferProgram = Link(scGBufferVert, scGBufferFrag);
        mLightProgram = Link(scQuadVert, scLightFrag);
        mFlatProgram = Link(scFlatVert, scFlatFrag);
        glGenRenderbuffers(1, &mDepth);
        glBindRenderbuffer(GL_RENDERBUFFER, mDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
        glGenFramebuffers(1, &mGBuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, mGBuffer);
        for (int i = 0; i < 3; ++i)
        {
            mAttachments[i] = Texture2D(GL_RGBA16F, width, height);
            glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0 + i, GL_TEXTURE_2D, mAttachments[i],
                                   0);
        }
        const GLenum buffers[] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1, GL_COLOR_ATTACHMENT2};
        // Draw buffers are framebuffer state, set here while mGBuffer is bound, so all three
        // fragment outputs are written.
        glDrawBuffers(3, buffers);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        glGenFramebuffers(1, &mScene);
        glBindFramebuffer(GL_FRAMEBUFFER, mScene);
        mSceneColour = Texture2D(GL_RGBA8, width, height);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mSceneColour, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, mDepth);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        // The framebuffer binding was changed with raw GL calls, so the engine's record of it is
        // invalidated.
        Gfx::FrameBuffer::InvalidateBinding();
    }
    ~MinimalPipeline()
    {
        glDeleteFramebuffers(1, &mGBuffer);
        glDeleteFramebuffers(1, &mScene);
        glDeleteTextures(3, mAttachments);
        glDeleteTextures(1, &mSceneColour);
        glDeleteRenderbuffers(1, &mDepth);
        glDeleteProgram(mGBufferProgram);
        glDeleteProgram(mLightProgram);
        glDeleteProgram(mFlatProgram);
    }

    void Frame()
    {
        // The meshes are looked up by name inside Frame, so the lookups are part of each timed
        // iteration.
        const Gfx::Mesh* cube = ResourceWrapper<Gfx::Mesh>("Cube", false).get();
        const Gfx::Mesh* sphere = ResourceWrapper<Gfx::Mesh>("Sphere", false).get();
        const Gfx::Mesh* quad = ResourceWrapper<Gfx::Mesh>("Quad", false).get();
        // Fixed camera with a 60 degree vertical field and aspect from the size (1280 / 720 =
        // 1.78), near 0.1 and far 200. The eye sits at (0, 6, 14) looking at the origin.
        const glm::mat4 proj =
            glm::perspective(glm::radians(60.0f), float(mWidth) / float(mHeight), 0.1f, 200.0f);
        const glm::mat4 view = glm::lookAt(glm::vec3(0, 6, 14), glm::vec3(0.0f), glm::vec3(0, 1, 0));
        // Translates, then scales, so the scale acts in object space around the mesh's own origin.
        const auto model = [](glm::vec3 t, glm::vec3 s)
        { return glm::scale(glm::translate(glm::mat4(1), t), s); };

        // G-buffer: the floor, the two crates (one instanced draw) and the statue.
        glBindFramebuffer(GL_FRAMEBUFFER, mGBuffer);
        glViewport(0, 0, mWidth, mHeight);
        glDisable(GL_BLEND);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_CULL_FACE);
        glClearColor(0, 0, 0, 0);
        // Clearing to zero gives background pixels w = 0 in the position attachment.
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        glUseProgram(mGBufferProgram);
        glUniformMatrix4fv(glGetUniformLocation(mGBufferProgram, "proj"), 1, GL_FALSE, glm::value_ptr(proj));
        const GLint modelView = glGetUniformLocation(mGBufferProgram, "modelView");
        const GLint albedo = glGetUniformLocation(mGBufferProgram, "albedo");
        // Uploads n matrices and colours, then draws n instances; gl_InstanceID picks each
        // instance's entry. The shader arrays hold 4, so n stays at most 4.
        const auto draw =
            [&](const Gfx::Mesh* mesh, const glm::mat4* matrices, const glm::vec3* colours, int n)
        {
            glUniformMatrix4fv(modelView, n, GL_FALSE, glm::value_ptr(matrices[0]));
            glUniform3fv(albedo, n, glm::value_ptr(colours[0]));
            glBindVertexArray(mesh->mVAO);
            glDrawElementsInstanced(GL_TRIANGLES, GLsizei(mesh->mIndexCount), GL_UNSIGNED_INT, nullptr, n);
        };
        // A cube scaled 40 x 1 x 40 and centred at y = -0.5, so its top face lies at y = 0.
        const glm::mat4 floor[] = {view * model({0, -0.5f, 0}, {40, 1, 40})};
        const glm::vec3 stone[] = {glm::vec3(0.8f)};
        draw(cube, floor, stone, 1);
        // Both crates share one instanced draw, with n = 2.
        const glm::mat4 crates[] = {view * model({-2, 0.5f, 1}, glm::vec3(1)),
                                    view * model({2, 0.5f, 1}, glm::vec3(1))};
        const glm::vec3 wood[] = {{0.7f, 0.5f, 0.3f}, {0.7f, 0.5f, 0.3f}};
        draw(cube, crates, wood, 2);
        const glm::mat4 statue[] = {view * model({0, 1, -2}, glm::vec3(2))};
        const glm::vec3 bronze[] = {glm::vec3(0.6f)};
        draw(sphere, statue, bronze, 1);

        // Lighting: one full-screen pass with the three lights, into the scene buffer.
        glBindFramebuffer(GL_FRAMEBUFFER, mScene);
        // No depth test for the full-screen pass. mScene has the shared depth buffer attached, and
        // the pass leaves it unchanged.
        glDisable(GL_DEPTH_TEST);
        glUseProgram(mLightProgram);
        // Units 0 to 2 match the binding points of gAlbedo, gPosition and gNormal in the lighting
        // shader.
        for (int i = 0; i < 3; ++i)
        {
            glActiveTexture(GL_TEXTURE0 + GLenum(i));
            glBindTexture(GL_TEXTURE_2D, mAttachments[i]);
        }
        const auto uniform = [&](const char* name) { return glGetUniformLocation(mLightProgram, name); };
        // Positions are taken into view space with w = 1 and directions with w = 0, which drops
        // the translation. This matches the G-buffer's view-space positions and normals.
        const glm::vec3 point = glm::vec3(view * glm::vec4(-6, 1, 3, 1));
        const glm::vec3 spot = glm::vec3(view * glm::vec4(6, 6, 3, 1));
        const glm::vec3 spotDirection = glm::vec3(view * glm::vec4(0, -1, 0, 0));
        const glm::vec3 sun = glm::normalize(glm::vec3(view * glm::vec4(-0.3f, -1.0f, -0.4f, 0)));
        glUniform3fv(uniform("pointPosition"), 1, glm::value_ptr(point));
        glUniform3f(uniform("pointColour"), 1, 0, 0);
        glUniform1f(uniform("pointRange"), 4.0f);
        glUniform3fv(uniform("spotPosition"), 1, glm::value_ptr(spot));
        glUniform3fv(uniform("spotDirection"), 1, glm::value_ptr(spotDirection));
        glUniform1f(uniform("spotRange"), 12.0f);
        // Inner cosine cos 20 degrees, about 0.94, and outer cos 30 degrees, about 0.87;
        // smoothstep blends between them.
        glUniform2f(uniform("spotCos"), std::cos(glm::radians(20.0f)), std::cos(glm::radians(30.0f)));
        glUniform3fv(uniform("sunDirection"), 1, glm::value_ptr(sun));
        glUniform3f(uniform("sunColour"), 0.3f, 0.3f, 0.3f);
        // The quad's vertex array stays bound, and the two forward draws below reuse it.
        glBindVertexArray(quad->mVAO);
        glDrawElements(GL_TRIANGLES, GLsizei(quad->mIndexCount), GL_UNSIGNED_INT, nullptr);

        // The unlit sign and the sprite, forward, depth-tested against the G-buffer's depth.
        glEnable(GL_DEPTH_TEST);
        glUseProgram(mFlatProgram);
        const GLint mvp = glGetUniformLocation(mFlatProgram, "mvp");
        const GLint flat = glGetUniformLocation(mFlatProgram, "flat_colour");
        // A full projection times view times model matrix. The sign is the quad scaled 2 x 1 at
        // (4, 3, 0).
        const glm::mat4 sign = proj * view * model({4, 3, 0}, {2, 1, 1});
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(sign));
        glUniform3f(flat, 0.2f, 0.9f, 0.3f);
        glDrawElements(GL_TRIANGLES, GLsizei(quad->mIndexCount), GL_UNSIGNED_INT, nullptr);
        const glm::mat4 sprite = proj * view * model({-4, 3.5f, 0}, glm::vec3(1));
        glUniformMatrix4fv(mvp, 1, GL_FALSE, glm::value_ptr(sprite));
        glUniform3f(flat, 0.9f, 0.2f, 0.9f);
        glDrawElements(GL_TRIANGLES, GLsizei(quad->mIndexCount), GL_UNSIGNED_INT, nullptr);

        // Present.
        glBindFramebuffer(GL_READ_FRAMEBUFFER, mScene);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBlitFramebuffer(0, 0, mWidth, mHeight, 0, 0, mWidth, mHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        SDL_GL_SwapWindow(Window::getInstance().getWindow());
    }

private:
    int mWidth;
    int mHeight;
    GLuint mGBufferProgram = 0;
    GLuint mLightProgram = 0;
    GLuint mFlatProgram = 0;
    GLuint mGBuffer = 0;
    GLuint mScene = 0;
    // Albedo, position, normal: colour attachments 0 to 2, and texture units 0 to 2 in the
    // lighting pass.
    GLuint mAttachments[3] = {};
    GLuint mSceneColour = 0;
    GLuint mDepth = 0;
};

// One application frame, ended by glFinish.
void FinishedFrame(Room& room)
{
    // glFinish blocks until the GPU is done, so each iteration counts the whole frame's GPU work.
    room.engine->RunFrames(1);
    glFinish();
}

void BM_Engine(benchmark::State& state)
{
    // range(0) is the width and range(1) the height, as given by Args below.
    Room* room = RoomAt(int(state.range(0)), int(state.range(1)));
    if (!room)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    for (auto _ : state)
        FinishedFrame(*room);
    // kIsRate divides by the elapsed time: 300 iterations over 5 seconds reports 60 fps.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The engine's frame with the per-stage GPU times on: each stage's milliseconds a frame as a counter.
void BM_EngineStages(benchmark::State& state)
{
    Room* room = RoomAt(int(state.range(0)), int(state.range(1)));
    if (!room)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    RunWithStageTimes(state, [room] { FinishedFrame(*room); });
}

// The room with 57 more point lights over the floor, 60 lights in all: four lighting passes, the last
// three of point lights only. Per-stage times on.
void BM_EngineManyLights(benchmark::State& state)
{
    Room* room = RoomAt(int(state.range(0)), int(state.range(1)));
    if (!room)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    // Held so the lamps can be destroyed after the timed run.
    std::vector<std::shared_ptr<Entity>> lamps;
    const std::shared_ptr<Space> space = room->engine->getScene()->getSpace("room");
    for (int i = 0; i < 57; ++i)
    {
        // Three rows of 19 lamps. x = -9 + i mod 19, and row i / 19 gives z = -4, -1 or 2; for
        // example, i = 20 lands at (-8, 1, -1).
        std::shared_ptr<Entity> lamp = space->InstantiateArchetype(
            "root.arche", glm::vec3(-9.0f + float(i % 19), 1.0f, -4.0f + float(i / 19) * 3.0f));
        auto light = Memory::MakeShared<PointLightCmp>();
        // Each light is loaded from a small document: layer "World", a one-entry diffuse colour
        // and a maximum distance of 2.
        Json::Value document;
        document["layer_name"] = "World";
        document["diffuse_color"].append(0.2);
        document["attenuation"]["max_distance"] = 2.0;
        light->Load(document);
        lamp->AddComponent(light);
        lamps.push_back(lamp);
    }
    // Two untimed frames, so the new lights are in place before timing starts.
    room->engine->RunFrames(2);
    RunWithStageTimes(state, [room] { FinishedFrame(*room); });
    // Destroyed, and then one frame run, so the cached room no longer holds them for any later
    // benchmark that reuses it.
    for (const std::shared_ptr<Entity>& lamp : lamps)
        lamp->Destroy();
    room->engine->RunFrames(1);
}

// The liquid pool (tests/data/gfx_scenes/liquids: a water plane filling most of the view, a crate, a ball
// and lava beside it, two reflection probes, a sun) with the water's screen-space reflections at
// "reflections_quality" 1 (25 steps) and no other effect. Per-stage times on.
void BM_LiquidStages(benchmark::State& state)
{
    // A different scene name from the other benchmarks, so SceneAt builds a new room here.
    Room* pool = SceneAt(
        "liquids",
        "\"bloom_enabled\": false, \"shadow_quality\": 0, \"ssao_quality\": 0, \"reflections_quality\": 1",
        int(state.range(0)), int(state.range(1)));
    if (!pool)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    RunWithStageTimes(state, [pool] { FinishedFrame(*pool); });
}

void BM_Minimal(benchmark::State& state)
{
    Room* room = RoomAt(int(state.range(0)), int(state.range(1)));
    if (!room)
    {
        state.SkipWithError("needs a display: run under xvfb-run");
        return;
    }
    {
        // The inner scope deletes the pipeline's GL objects before the engine's caches are reset
        // below.
        MinimalPipeline pipeline(room->width, room->height);
        for (auto _ : state)
        {
            pipeline.Frame();
            glFinish();
        }
    }
    // Hand the engine's caches back a state they can trust.
    glUseProgram(0);
    // The raw calls in Frame changed the program, framebuffer, viewport and texture bindings
    // without the engine knowing, so each of its caches is reset here.
    Gfx::OGLProgram::UseProgram(0);
    Gfx::FrameBuffer::InvalidateBinding();
    Gfx::FrameBuffer::InvalidateViewport();
    Gfx::Texture::UnbindAll();
    ISingleton<Gfx::Graphics>::getInstance().ClearStateFlags();
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// Engine and Minimal runs at one size are registered together so they share a room. UseRealTime
// takes wall-clock time, so the time spent waiting in glFinish counts even while the CPU is idle.
BENCHMARK(BM_Engine)->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Minimal)->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Engine)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Minimal)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineStages)->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineStages)->Args({1280, 720})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineManyLights)->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LiquidStages)->Args({640, 360})->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    // Unknown arguments end the run with status 1 before any room is built.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    // The room is released before the modules stop, so the engine and scratch folder are gone
    // while the modules are still running.
    gRoom.reset();
    EngineHarness::StopModules();
    benchmark::Shutdown();
    return 0;
}
