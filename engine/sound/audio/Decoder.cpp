/*
 * Turns an audio file into interleaved float samples at the mixer's rate. DecodeFile checks the
 * path, reads the file through libsndfile in fixed blocks, keeps at most two channels and hands
 * the result to Resample. Resample interpolates linearly between neighbouring input frames.
 */
#include "sound/audio/Decoder.h"

#include <sys/stat.h>

#include <sndfile.h>

namespace Audio
{

std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate, int toRate)
{
    if (fromRate == toRate || samples.empty())
        return samples;
    const std::size_t inFrames = samples.size() / channels;
    // Rounds the output frame count up: 3 frames from 22050 to 44100 Hz give (132300 + 22049) /
    // 22050 = 6 frames.
    const std::size_t outFrames =
        static_cast<std::size_t>((static_cast<double>(inFrames) * toRate + fromRate - 1) / fromRate);
    std::vector<float> out(outFrames * channels);
    const double step = static_cast<double>(fromRate) / toRate;
    for (std::size_t i = 0; i < outFrames; ++i)
    {
        const double at = i * step;
        std::size_t a = static_cast<std::size_t>(at);
        if (a >= inFrames)
            a = inFrames - 1;
        // Near the end, the right neighbour is clamped to the last frame. In the 3-frame example,
        // output 5 sits at 2.5 and blends frame 2 with itself.
        const std::size_t b = a + 1 < inFrames ? a + 1 : a;
        const float t = static_cast<float>(at - static_cast<double>(a));
        for (int c = 0; c < channels; ++c)
            out[i * channels + c] = samples[a * channels + c] * (1.0f - t) + samples[b * channels + c] * t;
    }
    return out;
}

Result DecodeFile(const std::string& path, int outputRate, std::vector<float>& samples, int& channels)
{
    struct stat info;
    // Directories and other non-regular paths count as not found before libsndfile is asked.
    if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return ERR_FILE_NOTFOUND;
    SF_INFO format{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &format);
    if (!file)
        return ERR_FORMAT;
    if (format.channels <= 0 || format.samplerate < 1000 || format.samplerate > 384000)
    {
        sf_close(file);
        return ERR_FORMAT;
    }
    const std::size_t fileChannels = static_cast<std::size_t>(format.channels);
    // One hour at the file's own rate; at 44100 Hz that is 158,760,000 frames.
    const std::size_t maxFrames = static_cast<std::size_t>(format.samplerate) * 3600;
    // Mono stays mono. A file with two or more channels keeps only the first two, picked by index
    // from each interleaved file frame in the loop below.
    channels = format.channels >= 2 ? 2 : 1;

    // Read in blocks: the frame count of compressed files is only an estimate.
    std::vector<float> block(4096 * fileChannels);
    std::vector<float> decoded;
    std::size_t frames = 0;
    for (;;)
    {
        // sf_readf_float counts frames, not samples. A return of zero or less ends the loop, so a
        // read error ends the file early without failing.
        const sf_count_t got = sf_readf_float(file, block.data(), 4096);
        if (got <= 0)
            break;
        frames += static_cast<std::size_t>(got);
        if (frames > maxFrames)
        {
            sf_close(file);
            return ERR_FORMAT;
        }
        for (sf_count_t f = 0; f < got; ++f)
            for (int c = 0; c < channels; ++c)
                decoded.push_back(block[static_cast<std::size_t>(f) * fileChannels + c]);
    }
    sf_close(file);
    // Resampling runs once, after the whole file is read, from the file's rate to outputRate.
    samples = Resample(decoded, channels, format.samplerate, outputRate);
    return OK;
}

} // namespace Audio
