#pragma once
// Test helper: everything the audio library mixes while a MixCapture lives (interleaved left, right at the
// library's rate), with the loudness of a stretch and of one tone in it. Pair it with
// EngineHarness::MixAudioPerFrame, so a frame adds the same samples however slow the machine. Needs the
// sound system started with the engine's own audio library. Main thread only.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <vector>

#include "core/ISingleton.h"
#include "sound/AudioAPI.h"
#include "sound/SoundSystem.h"
#include "sound/audio/System.h"

class MixCapture
{
public:
    MixCapture()
    {
        if (Audio::System* system = System())
        {
            system->setCaptureBuffer(&samples);
            system->getSoftwareFormat(&mRate, nullptr, nullptr);
        }
    }
    ~MixCapture()
    {
        if (Audio::System* system = System())
            system->setCaptureBuffer(nullptr);
    }
    MixCapture(const MixCapture&) = delete;
    MixCapture& operator=(const MixCapture&) = delete;

    // The stereo frames captured so far: a mark for the stretch functions below.
    std::size_t Frames() const { return samples.size() / 2; }
    int getRate() const { return mRate; }

    // Root mean square of the left channel of the frames captured since the frame `from`.
    double Rms(std::size_t from = 0) const
    {
        double sum = 0.0;
        std::size_t count = 0;
        for (std::size_t i = 2 * from; i < samples.size(); i += 2, ++count)
            sum += samples[i] * samples[i];
        return count ? std::sqrt(sum / count) : 0.0;
    }

    // Amplitude of the sine of `hertz` in the left channel of the frames [from, to) (a single-bin
    // discrete Fourier transform; a stretch of a second tells tones 1 Hz apart); 0 for an empty stretch.
    double Tone(double hertz, std::size_t from, std::size_t to) const
    {
        to = std::min(to, Frames());
        if (to <= from)
            return 0.0;
        const double step = 2.0 * 3.14159265358979 * hertz / mRate;
        double re = 0.0;
        double im = 0.0;
        for (std::size_t i = from; i < to; ++i)
        {
            const double phase = step * static_cast<double>(i - from);
            re += samples[2 * i] * std::cos(phase);
            im += samples[2 * i] * std::sin(phase);
        }
        return 2.0 * std::sqrt(re * re + im * im) / static_cast<double>(to - from);
    }

    std::vector<float> samples;

private:
    static Audio::System* System()
    {
        if (!SoundSystem::hasInstance())
            return nullptr;
        auto api = std::dynamic_pointer_cast<SoundAPIs::Audio::AudioAPI>(
            ISingleton<SoundSystem>::getInstance().getAPI());
        return api ? api->getAudioSystem() : nullptr;
    }

    int mRate = 48000;
};
