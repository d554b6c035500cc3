// make_demo_sounds: writes the demo sounds of the game and the tests: short tones, a chime and noise
// bursts in each format the engine reads (WAV, OGG Vorbis, MP3), each with its ".meta" sound document.
// The output is the same on every run (the noise comes from a fixed-seed generator).
//
//   make_demo_sounds <folder>      writes the files into the folder (created when missing)
//
// Exit status: 0 done, 1 a file could not be written (the reason is on standard error), 2 bad arguments.

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <sndfile.h>

namespace
{

constexpr double kPi = 3.14159265358979323846;

struct DemoSound
{
    const char* file;
    int format; // libsndfile major | minor format
    int sampleRate;
    int channels;
    double seconds;
    // Sample of channel c at time t (seconds), in [-1, 1].
    std::function<float(double t, int c)> wave;
    const char* meta; // the sound document
};

// A fixed-seed generator, so that the noise is the same on every run and machine.
float Noise()
{
    static std::uint32_t state = 0x2545F491u;
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    return static_cast<float>(state & 0xFFFFFF) / static_cast<float>(0x800000) - 1.0f;
}

// 5 ms fades at both ends keep the starts and ends free of clicks.
float Fade(double t, double length)
{
    const double fade = 0.005;
    if (t < fade)
        return static_cast<float>(t / fade);
    if (length - t < fade)
        return static_cast<float>(std::max(0.0, (length - t) / fade));
    return 1.0f;
}

bool Write(const std::string& folder, const DemoSound& sound)
{
    const std::string path = folder + "/" + sound.file;
    SF_INFO info{};
    info.samplerate = sound.sampleRate;
    info.channels = sound.channels;
    info.format = sound.format;
    if (!sf_format_check(&info))
    {
        std::cerr << "make_demo_sounds: libsndfile cannot write the format of " << path << "\n";
        return false;
    }
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
    {
        std::cerr << "make_demo_sounds: cannot write " << path << ": " << sf_strerror(nullptr) << "\n";
        return false;
    }
    const std::size_t frames = static_cast<std::size_t>(sound.seconds * sound.sampleRate);
    std::vector<float> samples(frames * sound.channels);
    for (std::size_t i = 0; i < frames; ++i)
    {
        const double t = static_cast<double>(i) / sound.sampleRate;
        for (int c = 0; c < sound.channels; ++c)
            samples[i * sound.channels + c] = sound.wave(t, c) * Fade(t, sound.seconds);
    }
    const sf_count_t written = sf_writef_float(file, samples.data(), static_cast<sf_count_t>(frames));
    sf_close(file);
    if (written != static_cast<sf_count_t>(frames))
    {
        std::cerr << "make_demo_sounds: short write to " << path << "\n";
        return false;
    }
    std::ofstream meta(path + ".meta");
    meta << sound.meta << "\n";
    if (!meta)
    {
        std::cerr << "make_demo_sounds: cannot write " << path << ".meta\n";
        return false;
    }
    return true;
}

float Sine(double frequency, double t)
{
    return static_cast<float>(std::sin(2.0 * kPi * frequency * t));
}

// Four one-second bars of a plucked arpeggio over a low drone: on the root, a step up, a little higher, the
// root.
float MusicLoop(double t, double root, double step)
{
    const int bar = static_cast<int>(t) % 4;
    const double chord = root * (bar == 1 ? step : (bar == 2 ? step * 1.125 : 1.0));
    const double noteTime = std::fmod(t, 0.25);
    const int note = static_cast<int>(std::fmod(t, 1.0) / 0.25);
    const double ratios[4] = {1.0, 1.25, 1.5, 2.0};
    const float pluck = static_cast<float>(std::exp(-6.0 * noteTime));
    return 0.25f * Sine(chord * ratios[note], t) * pluck + 0.12f * Sine(root / 2.0, t);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: make_demo_sounds <folder>\n";
        return 2;
    }
    const std::string folder = argv[1];
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error)
    {
        std::cerr << "make_demo_sounds: cannot create " << folder << ": " << error.message() << "\n";
        return 1;
    }

    const int wav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    const int ogg = SF_FORMAT_OGG | SF_FORMAT_VORBIS;
    const int mp3 = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    const std::vector<DemoSound> sounds = {
        // The menus: a soft tick when a button lights up and a short two-tone click.
        {"menu_highlight.wav", wav, 22050, 1, 0.05, [](double t, int) { return 0.3f * Sine(1320.0, t); },
         R"({ "modes": ["_2D"] })"},
        {"menu_click.wav", wav, 22050, 1, 0.08,
         [](double t, int) { return 0.4f * Sine(t < 0.04 ? 660.0 : 990.0, t); }, R"({ "modes": ["_2D"] })"},
        // A short positioned beep, heard up to 20 units away.
        {"beep.wav", wav, 48000, 1, 0.25, [](double t, int) { return 0.5f * Sine(880.0, t); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [20, 0]], "volume": 1 })"},
        // A low hum at another rate than the output's (resampled on load).
        {"low_hum.wav", wav, 44100, 1, 0.5, [](double t, int) { return 0.5f * Sine(200.0, t); },
         R"({ "modes": ["_2D"] })"},
        // A high whistle.
        {"high_whistle.ogg", ogg, 48000, 1, 0.5, [](double t, int) { return 0.5f * Sine(12000.0, t); },
         R"({ "modes": ["_2D"] })"},
        // A decaying noise burst in stereo.
        {"noise_burst.ogg", ogg, 44100, 2, 0.3,
         [](double t, int) { return 0.6f * Noise() * static_cast<float>(std::exp(-8.0 * t)); },
         R"({ "sound_curve": [[1, 1], [10, 0.5], [30, 0]], "volume": 0.8 })"},
        // A two-tone chime.
        {"chime.mp3", mp3, 44100, 1, 1.0,
         [](double t, int)
         {
             const float decay = static_cast<float>(std::exp(-3.0 * t));
             return decay * (0.35f * Sine(660.0, t) + 0.25f * Sine(990.0, t));
         },
         R"({ "modes": ["_2D"], "volume": 0.9 })"},
        // A slowly beating stereo drone for music tests (the "level" group), looping without end.
        {"drone_loop.mp3", mp3, 48000, 2, 3.0,
         [](double t, int c) { return 0.3f * Sine(c == 0 ? 220.0 : 221.5, t) + 0.1f * Sine(330.0, t); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.6 })"},
        // The pressure button's press: a short low click.
        {"button_press.wav", wav, 22050, 1, 0.12,
         [](double t, int) { return 0.7f * Sine(150.0, t) * static_cast<float>(std::exp(-30.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 1 })"},
        // A clock ticking once a second and four times a second, looping without end.
        {"clock_slow.ogg", ogg, 22050, 1, 1.0,
         [](double t, int) { return t < 0.03 ? 0.6f * Sine(2000.0, t) : 0.0f; },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [20, 0]], "volume": 0.8 })"},
        {"clock_fast.ogg", ogg, 22050, 1, 1.0,
         [](double t, int) { return std::fmod(t, 0.25) < 0.03 ? 0.6f * Sine(2400.0, t) : 0.0f; },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [20, 0]], "volume": 0.8 })"},
        // A door's stony rumble, looping until the door stops.
        {"door_rumble.ogg", ogg, 22050, 1, 1.0,
         [](double t, int) { return 0.3f * Noise() * (0.6f + 0.4f * Sine(7.0, t)) + 0.2f * Sine(55.0, t); },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        // A checkpoint taken: three rising notes.
        {"checkpoint_taken.ogg", ogg, 22050, 1, 0.6,
         [](double t, int)
         {
             const double note = t < 0.2 ? 523.0 : (t < 0.4 ? 659.0 : 784.0);
             return 0.5f * Sine(note, t) * static_cast<float>(std::exp(-4.0 * std::fmod(t, 0.2)));
         },
         R"({ "modes": ["_2D"], "volume": 0.9 })"},
        // A collectible picked up: a short bright sparkle.
        {"pick_collectible.wav", wav, 22050, 1, 0.25,
         [](double t, int)
         { return 0.5f * Sine(1320.0 + 1200.0 * t, t) * static_cast<float>(std::exp(-10.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 1 })"},
        // A power picked up: a swelling low chord.
        {"pick_power.ogg", ogg, 22050, 1, 0.7,
         [](double t, int)
         {
             const float swell = static_cast<float>(std::sin(3.14159265 * t / 0.7));
             return swell * (0.3f * Sine(220.0, t) + 0.2f * Sine(330.0, t) + 0.1f * Sine(440.0, t));
         },
         R"({ "modes": ["_2D"], "volume": 0.9 })"},
        // A power orb's aura: a soft hum, looping without end.
        {"orb_aura.ogg", ogg, 22050, 1, 1.0,
         [](double t, int) { return 0.25f * Sine(110.0, t) * (0.7f + 0.3f * Sine(2.0, t)); },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [15, 0]], "volume": 0.7 })"},
        // The water level: the sea's slow surf and the wind, both looping under the whole level, and the
        // deep rumble of the water rising or falling, looping while the level moves (faded by its volume).
        {"ocean.ogg", ogg, 22050, 1, 4.0,
         [](double t, int)
         {
             const float surf = 0.5f + 0.5f * static_cast<float>(std::sin(2.0 * kPi * t / 4.0));
             return 0.25f * Noise() * (0.3f + 0.7f * surf) + 0.1f * Sine(70.0, t);
         },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.5 })"},
        {"wind.ogg", ogg, 22050, 1, 3.0,
         [](double t, int) { return 0.12f * Noise() * (0.6f + 0.4f * Sine(1.0 / 3.0, t)); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.35 })"},
        {"water_level_change.ogg", ogg, 22050, 1, 2.0,
         [](double t, int) { return 0.3f * Noise() * (0.7f + 0.3f * Sine(3.0, t)) + 0.35f * Sine(45.0, t); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.9 })"},
        // The fireballs, the spawners that shoot them and the magnetic ball's explosion (cried by wailers).
        {"fireball_impact_deadly.ogg", ogg, 22050, 1, 0.5,
         [](double t, int) { return 0.7f * Noise() * static_cast<float>(std::exp(-7.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 1 })"},
        {"fireball_impact_damager.ogg", ogg, 22050, 1, 0.35,
         [](double t, int) { return 0.5f * Noise() * static_cast<float>(std::exp(-10.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        {"fireball_explosion_magnetic.ogg", ogg, 22050, 1, 0.8,
         [](double t, int)
         { return static_cast<float>(std::exp(-5.0 * t)) * (0.6f * Noise() + 0.3f * Sine(60.0, t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [40, 0]], "volume": 1 })"},
        {"shoot_magnetic.wav", wav, 22050, 1, 0.3,
         [](double t, int)
         { return 0.5f * Sine(300.0 + 900.0 * t, t) * static_cast<float>(std::exp(-6.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        {"shoot_damager.wav", wav, 22050, 1, 0.25,
         [](double t, int)
         { return 0.5f * Sine(500.0 - 800.0 * t, t) * static_cast<float>(std::exp(-8.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        {"shoot_deadly.wav", wav, 22050, 1, 0.3,
         [](double t, int)
         { return static_cast<float>(std::exp(-8.0 * t)) * (0.4f * Sine(180.0, t) + 0.3f * Noise()); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 1 })"},
        // The launchers' charge in the second before a shot: a rising whine (a deadly one under a growl).
        {"charge_damager.ogg", ogg, 22050, 1, 1.0,
         [](double t, int) { return 0.35f * static_cast<float>(t) * Sine(220.0 + 440.0 * t, t); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 0.8 })"},
        {"charge_deadly.ogg", ogg, 22050, 1, 1.0,
         [](double t, int)
         { return static_cast<float>(t) * (0.3f * Sine(110.0 + 220.0 * t, t) + 0.15f * Noise()); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 0.9 })"},
        // The turret (shooter enemy): its low looping aura, the spit of a shot and its death crackle.
        {"turret_aura.ogg", ogg, 22050, 1, 2.0,
         [](double t, int) { return 0.2f * Sine(82.0, t) * (0.6f + 0.4f * Sine(1.5, t)) + 0.05f * Noise(); },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [18, 0]], "volume": 0.6 })"},
        {"turret_attack.wav", wav, 22050, 1, 0.35,
         [](double t, int) {
             return static_cast<float>(std::exp(-9.0 * t)) *
                    (0.4f * Sine(140.0 + 300.0 * t, t) + 0.3f * Noise());
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        {"turret_death.ogg", ogg, 22050, 1, 1.2,
         [](double t, int) {
             return static_cast<float>(std::exp(-3.0 * t)) *
                    (0.5f * Noise() + 0.3f * Sine(70.0 - 30.0 * t, t));
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [40, 0]], "volume": 1 })"},
        // The spear enemy: a breathy looping aura, a shriek when it spots the player, the whoosh of its
        // dash, the ringing of a stunned head and its death groan.
        {"spear_aura.ogg", ogg, 22050, 1, 2.0,
         [](double t, int) { return 0.15f * Noise() * (0.5f + 0.5f * Sine(0.5, t)) + 0.1f * Sine(98.0, t); },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [15, 0]], "volume": 0.5 })"},
        {"spear_targeted.wav", wav, 22050, 1, 0.5,
         [](double t, int)
         { return 0.45f * Sine(600.0 + 500.0 * t, t) * static_cast<float>(std::exp(-4.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        {"spear_attack.wav", wav, 22050, 1, 0.4,
         [](double t, int) { return 0.5f * Noise() * static_cast<float>(std::sin(3.14159265 * t / 0.4)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 1 })"},
        {"spear_stunned.wav", wav, 22050, 1, 0.8,
         [](double t, int)
         { return 0.35f * Sine(880.0, t) * Sine(7.0, t) * static_cast<float>(std::exp(-3.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        {"spear_death.ogg", ogg, 22050, 1, 1.5,
         [](double t, int) {
             return static_cast<float>(std::exp(-2.0 * t)) *
                    (0.4f * Sine(120.0 - 50.0 * t, t) + 0.2f * Noise());
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [40, 0]], "volume": 1 })"},
        // The level music (the "level" voice group): one short loop per scene, each its own chord
        // sequence, so a scene change is heard.
        {"music_title.ogg", ogg, 22050, 1, 4.0, [](double t, int) { return MusicLoop(t, 196.0, 1.5); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.8 })"},
        {"music_menu.ogg", ogg, 22050, 1, 4.0, [](double t, int) { return MusicLoop(t, 220.0, 1.25); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.8 })"},
        {"music_nexus.ogg", ogg, 22050, 1, 4.0, [](double t, int) { return MusicLoop(t, 262.0, 1.5); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.8 })"},
        {"music_minion.ogg", ogg, 22050, 1, 4.0, [](double t, int) { return MusicLoop(t, 247.0, 1.2); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.8 })"},
        {"music_water.ogg", ogg, 22050, 1, 4.0, [](double t, int) { return MusicLoop(t, 175.0, 1.335); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.8 })"},
        {"music_caverns.ogg", ogg, 22050, 1, 4.0, [](double t, int) { return MusicLoop(t, 147.0, 1.5); },
         R"({ "modes": ["_2D", "LOOP"], "loop": -1, "volume": 0.8 })"},
        // A contact enemy shoves the player: a low thump with a falling pitch.
        {"enemy_push_player.wav", wav, 22050, 1, 0.3,
         [](double t, int)
         { return 0.6f * Sine(180.0 - 240.0 * t, t) * static_cast<float>(std::exp(-9.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [20, 0]], "volume": 1 })"},
        // The player's strength shoves a contact enemy back: a heavier, rising knock.
        {"player_push_enemy.wav", wav, 22050, 1, 0.35,
         [](double t, int)
         { return 0.6f * Sine(110.0 + 200.0 * t, t) * static_cast<float>(std::exp(-7.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [20, 0]], "volume": 1 })"},
        // A falling tile giving way: a dry crumble sinking in pitch.
        {"tile_fall.ogg", ogg, 22050, 1, 0.6,
         [](double t, int)
         {
             const float decay = static_cast<float>(std::exp(-5.0 * t));
             return decay *
                    (0.45f * Noise() * (0.5f + 0.5f * Sine(31.0, t)) + 0.25f * Sine(140.0 - 90.0 * t, t));
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 0.9 })"},
        // A tile back in place: a soft rising knock.
        {"tile_respawn.wav", wav, 22050, 1, 0.3,
         [](double t, int)
         { return 0.4f * Sine(220.0 + 300.0 * t, t) * static_cast<float>(std::exp(-9.0 * t)); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [20, 0]], "volume": 0.8 })"},
        // A fragile floor or wall cracking apart: sharp snaps over a rumble.
        {"crack.ogg", ogg, 22050, 1, 0.9,
         [](double t, int)
         {
             const float snap = std::fmod(t, 0.13) < 0.015 ? 0.7f * Noise() : 0.0f;
             const float rumble =
                 0.3f * Noise() * static_cast<float>(std::exp(-3.0 * t)) + 0.2f * Sine(60.0, t);
             return (snap + rumble) * static_cast<float>(std::exp(-2.5 * t));
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [35, 0]], "volume": 1 })"},
        // A block sliding over stone: a grainy scrape heard close by, started again while the block keeps
        // moving.
        {"stone_slide.ogg", ogg, 22050, 1, 0.6,
         [](double t, int) { return 0.35f * Noise() * (0.7f + 0.3f * Sine(11.0, t)) + 0.1f * Sine(70.0, t); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [12, 0]], "volume": 0.8 })"},
        // A block coming to rest: a dull thud.
        {"stone_thud.wav", wav, 22050, 1, 0.2,
         [](double t, int)
         {
             const float decay = static_cast<float>(std::exp(-25.0 * t));
             return decay * (0.7f * Sine(80.0, t) + 0.2f * Noise());
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [12, 0]], "volume": 1 })"},
        // A wall grinding along its rails, crackling with sparks.
        {"wall_grind.ogg", ogg, 22050, 1, 0.8,
         [](double t, int)
         {
             const float crackle = std::fmod(t * 23.0, 1.0) < 0.08 ? 0.5f * Noise() : 0.0f;
             return 0.25f * Noise() * (0.5f + 0.5f * Sine(3.0, t)) + 0.2f * Sine(45.0, t) + crackle;
         },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [30, 0]], "volume": 0.9 })"},
        // A lamp's flame: a soft flutter, heard only close by, looping without end.
        {"lamp_flutter.ogg", ogg, 22050, 1, 2.0,
         [](double t, int) { return 0.15f * Noise() * (0.8f + 0.2f * Sine(3.5, t)); },
         R"({ "modes": ["_3D", "LOOP"], "loop": -1, "sound_curve": [[0, 1], [6, 0]], "volume": 0.6 })"},
        // A heater catching fire: a rising whoosh, then a short burst of flames.
        {"heater_ignite.wav", wav, 22050, 1, 0.5,
         [](double t, int)
         { return 0.5f * Noise() * static_cast<float>(t / 0.5) * (t < 0.45 ? 1.0f : 0.2f); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 1 })"},
        {"flame_burst.ogg", ogg, 22050, 1, 0.7,
         [](double t, int)
         { return 0.6f * Noise() * static_cast<float>(std::exp(-5.0 * t)) + 0.2f * Sine(90.0, t); },
         R"({ "modes": ["_3D"], "sound_curve": [[0, 1], [25, 0]], "volume": 1 })"},
    };
    for (const DemoSound& sound : sounds)
        if (!Write(folder, sound))
            return 1;
    return 0;
}
