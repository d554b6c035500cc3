#pragma once

#include <string>

#include <glm/vec2.hpp>
#include <json/value.h>

#include "core/IBase.h"

namespace Gfx
{

// GraphicConfiguration: the user's settings (render quality, window and v-sync, language, sound
// volumes), kept in the file "murak_configuration" of the engine's user data folder. The graphics system
// reads it once at start-up (LoadGfxConfig) and holds the live copy (Graphics::getGfxConfig): the render
// keys go to layer "World" every frame, the window keys are applied at start-up only. The option menus
// change the live copy and write it with SaveGfxConfig; the sound system reads the three volumes
// (0 to 100, scaled by 0.01). Main thread only.
struct GraphicConfiguration : public IPersistable
{
    GraphicConfiguration() = default;
    GraphicConfiguration(const GraphicConfiguration&) = default;
    GraphicConfiguration& operator=(const GraphicConfiguration&) = default;
    ~GraphicConfiguration() override = default;

    // Applies every key of the object that is present and not null; absent keys keep their value. A
    // value the JSON library cannot convert (a string for "v_sync", a negative "quality"), a
    // non-positive or non-finite scale or a non-positive resolution is ignored with a warning naming the
    // key, so a hand-edited file never stops the game. "gamma" and the volumes outside 0 to 100 are clamped
    // with a warning naming the key. Other keys are ignored. A scale or resolution too large for the
    // display and OpenGL is refused later, by the graphics system's start-up (Graphics::getRenderSizeLimit).
    void Load(const Json::Value& value) override;
    // All seventeen keys.
    Json::Value Save() override;

    bool operator==(const GraphicConfiguration& other) const;
    bool operator!=(const GraphicConfiguration& other) const { return !(*this == other); }

    unsigned quality = 1;             // not read by the engine
    float renderization_scale = 1.0f; // multiplies the window size for the whole frame-buffer set
    float light_quality = 0.75f;      // the light buffer's size factor of layer "World"
    unsigned shadow_quality = 1;      // see ShadowQualitySettings
    unsigned ssao_quality = 1;        // see SSAOQualitySettings
    bool bloom_enabled = true;        // the bloom switch of layer "World"
    unsigned reflections_quality = 1; // see ReflectionQualitySettings
    unsigned water_quality = 1;       // not read by the engine
    int gamma = 50;                   // the game's brightness menu
    glm::ivec2 resolution{1280, 720}; // window size at start-up
    bool v_sync = true;               // swap interval at start-up
    int window_mode = 0;              // 0 windowed, 1 full screen, 2 full screen at the desktop's size
    std::string language = "English"; // the game's text tables
    bool sound_on = true;             // not read by the engine
    int volume_master = 50;
    int volume_effects = 100;
    int volume_music = 100;
};

// What a shadow_quality value means for layer "World".
struct ShadowQualitySettings
{
    bool enabled;
    unsigned resolution; // of the dynamic shadow buffers
};
// 0 off at 2; 1 on at 128; 2 on at 512; 3 on at 1024; any other value as 1.
ShadowQualitySettings getShadowQualitySettings(unsigned shadowQuality);

// What a reflections_quality value means for the "LiquidRenderer" of layer "World".
struct ReflectionQualitySettings
{
    bool enabled;
    int max_steps;
};
// 0 off with 8 steps; 1 on with 25; 2 on with 50; 3 on with 100; any other value on with 0.
ReflectionQualitySettings getReflectionQualitySettings(unsigned reflectionsQuality);

// What an ssao_quality value means for the ambient occlusion of layer "World" and its blur (each
// iteration blurs once in each direction).
struct SSAOQualitySettings
{
    bool enabled;
    int sample_count;
    float min_radius;
    float max_radius;
    float strength;
    int blur_iterations;
    float blur_offset;
};
// 0 off with 8 samples and the rest 0; 1, 2 and 3 on with 16, 32 and 64 samples, radius 0 to 50,
// strength 2.32, 3 blur iterations at offset 1.73; any other value on with everything 0.
SSAOQualitySettings getSSAOQualitySettings(unsigned ssaoQuality);

// The configuration file: "<user data folder>/murak_configuration" (the folder is created on demand).
std::string getGfxConfigPath();

// The file's configuration: the defaults with the file's keys applied. Without a readable, valid file
// (logged), the defaults at the desktop resolution the window recorded and window_mode 2. Never writes.
GraphicConfiguration LoadGfxConfig();

// Writes the configuration as indented JSON, replacing the file only once the text is complete. A
// failure is logged and reported by returning false.
bool SaveGfxConfig(const GraphicConfiguration& config);

} // namespace Gfx
