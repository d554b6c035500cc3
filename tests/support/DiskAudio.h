#pragma once
// Test helper: the samples that SDL's "disk" audio driver (SDL_AUDIODRIVER=disk) wrote to its file
// (SDL_DISKAUDIOFILE): float stereo frames, left then right; empty when the file cannot be read.

#include <fstream>
#include <string>
#include <vector>

inline std::vector<float> ReadDiskAudio(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::vector<float> samples;
    float sample = 0.0f;
    while (file.read(reinterpret_cast<char*>(&sample), sizeof sample))
        samples.push_back(sample);
    return samples;
}
