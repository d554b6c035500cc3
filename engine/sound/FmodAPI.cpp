/*
 * Runs an engine audio back end that plays nothing: it starts and stops the platform audio
 * subsystem through SDL, stores listener and reverb values in fixed three-float arrays through two
 * helpers, and hands out no sounds, voices or groups.
 */
#include "sound/FmodAPI.h"

#include <SDL.h>

#include "core/Console.h"
#include "world/TResourceImporter.h"

RTTI_DEFINE_TYPE(SoundAPIs::Fmod::FmodSound, "class SoundAPIs::Fmod::FmodSound", Sound);
RESOURCE_DEFINE_TYPES(SoundAPIs::Fmod::FmodSound, "class SoundAPIs::Fmod::FmodSound");

namespace SoundAPIs
{
namespace Fmod
{

namespace
{
// Taking arrays by reference to exactly three floats makes a wrong-sized member a compile error.
void Copy3(const float (&from)[3], float& a, float& b, float& c)
{
    a = from[0];
    b = from[1];
    c = from[2];
}
void Set3(float (&to)[3], float a, float b, float c)
{
    to[0] = a;
    to[1] = b;
    to[2] = c;
}
} // namespace

void FmodSound::setRolloffCurve(const std::vector<std::pair<float, float>>& points)
{
    // Distances must not decrease; such a curve is refused and the previous one stays.
    for (std::size_t i = 1; i < points.size(); ++i)
        if (points[i].first < points[i - 1].first)
        {
            detail::LogLine("Error trying to set rolloffs.");
            return;
        }
    mRolloff = points;
}

FmodAPI* FmodAPI::spInstance = nullptr;

FmodAPI::FmodAPI()
{
    // No audio device is not an error: the game runs silent.
    mbStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!mbStarted)
        detail::LogWarning("SoundAPIs::Fmod::FmodAPI::FmodAPI", "No audio output: ", SDL_GetError());
    // Set whether or not audio started, so the last made instance wins.
    spInstance = this;
}

FmodAPI::~FmodAPI()
{
    // Quits only after a successful init, so the subsystem's init and quit stay paired.
    if (mbStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    // An older instance destroyed after a newer one was made leaves the newer one registered.
    if (spInstance == this)
        spInstance = nullptr;
}

void FmodAPI::setListenerPos(float x, float y, float z)
{
    Set3(mListenerPos, x, y, z);
}

void FmodAPI::setListenerUp(float x, float y, float z)
{
    Set3(mListenerUp, x, y, z);
}

void FmodAPI::setListenerForward(float x, float y, float z)
{
    Set3(mListenerForward, x, y, z);
}

std::shared_ptr<Sound> FmodAPI::LoadSound(const std::string&, const unsigned int&)
{
    return nullptr;
}

std::shared_ptr<Voice> FmodAPI::PlaySound(std::shared_ptr<Sound>, bool)
{
    return nullptr;
}

std::shared_ptr<VoiceGroup> FmodAPI::CreateVoiceGroup(const std::string&)
{
    return nullptr;
}

void FmodAPI::ReverbGetPosition(float& x, float& y, float& z) const
{
    // Returns the values last stored, zeros before any set; nothing is asked of SDL.
    Copy3(mReverb.position, x, y, z);
}

void FmodAPI::ReverbGetDelay(float& a, float& b, float& c) const
{
    Copy3(mReverb.delay, a, b, c);
}

void FmodAPI::ReverbGetFrequencies(float& a, float& b, float& c) const
{
    Copy3(mReverb.frequencies, a, b, c);
}

void FmodAPI::ReverbGetRoomEffect(float& a, float& b, float& c) const
{
    Copy3(mReverb.roomEffect, a, b, c);
}

void FmodAPI::ReverbSetPosition(float x, float y, float z)
{
    Set3(mReverb.position, x, y, z);
}

void FmodAPI::ReverbSetDelay(float a, float b, float c)
{
    Set3(mReverb.delay, a, b, c);
}

void FmodAPI::ReverbSetFrequencies(float a, float b, float c)
{
    Set3(mReverb.frequencies, a, b, c);
}

void FmodAPI::ReverbSetRoomEffect(float a, float b, float c)
{
    Set3(mReverb.roomEffect, a, b, c);
}

} // namespace Fmod
} // namespace SoundAPIs
