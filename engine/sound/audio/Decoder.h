#pragma once

#include <string>
#include <vector>

#include "sound/audio/AudioTypes.h"

namespace Audio
{

// Decodes a whole audio file (every format libsndfile reads: WAV, OGG Vorbis, MP3, ...) into interleaved
// float samples at `outputRate`, keeping mono as mono and reducing more than two channels to their first
// two. ERR_FILE_NOTFOUND when the file cannot be opened, ERR_FORMAT when it is not audio or holds more
// than the decoder accepts (one hour).
Result DecodeFile(const std::string& path, int outputRate, std::vector<float>& samples, int& channels);

// Linear resampling of interleaved samples from one rate to another.
std::vector<float> Resample(const std::vector<float>& samples, int channels, int fromRate, int toRate);

} // namespace Audio
