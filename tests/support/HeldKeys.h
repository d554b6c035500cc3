#pragma once
// Test helper: the keys a test holds down through ScriptedInput, so that the fixture's TearDown can let
// go of those still held (ReleaseAll) before the next test's engine starts. Main thread only.

#include <algorithm>
#include <vector>

#include <SDL_keycode.h>

#include "support/ScriptedInput.h"

class HeldKeys
{
public:
    void Hold(SDL_Keycode key)
    {
        ScriptedInput::KeyDown(key);
        mHeld.push_back(key);
    }
    void Release(SDL_Keycode key)
    {
        ScriptedInput::KeyUp(key);
        const auto it = std::find(mHeld.begin(), mHeld.end(), key);
        if (it != mHeld.end())
            mHeld.erase(it);
    }
    // Lets go of every key still held (without forgetting them, as the fixtures always did).
    void ReleaseAll() const
    {
        for (SDL_Keycode key : mHeld)
            ScriptedInput::KeyUp(key);
    }

private:
    std::vector<SDL_Keycode> mHeld;
};
