#pragma once
// The game's interpolated values: the engine's Interpolator<T>, MultiInterpolator<float> and MinMax<T>
// templates (core/Interpolator.h, core/MinMax.h), used by game components as members. Include this
// header rather than the engine ones so that the game's additions below come along.
//
// The game adds:
// - the property tables of Interpolator<glm::vec3> and Interpolator<glm::vec3>::KeyFrame ("active",
//   "loop", "interp_fn"; "start", "end", "circle_center" as vectors and "time"), registered at start-up
//   beside the engine's float and MinMax tables. An "interp_fn" above 8 is refused like a loaded
//   "interp_function" above 8, since the easing tables have nine entries.
// - a save/load pair for multi-interpolators that keeps the base settings (easing, loop, active,
//   quadratic factor) across a round trip; MultiInterpolator<float>::Save writes them flat while its Load
//   reads them from "Interpolator", so a plain Save then Load falls back to a linear, non-looping run.

#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Interpolator.h"
#include "core/MinMax.h"

// Property-table flags of the game's vector instances (defined in InterpolatedValues.cpp).
template <> const bool Interpolator<glm::vec3>::_scbPropertiesRegistered;
template <> const bool Interpolator<glm::vec3>::KeyFrame::_scbPropertiesRegistered;

namespace InterpolatedValues
{
// The multi-interpolator's JSON form as MultiInterpolator<float>::Save writes it: the flat members plus the
// base settings under "Interpolator", so that both MultiInterpolator<float>::Load and LoadMulti restore them.
Json::Value SaveMulti(MultiInterpolator<float>& multi);

// MultiInterpolator<float>::Load, except that a document without "Interpolator" takes its base settings
// from the flat members that MultiInterpolator<float>::Save writes. Frames are appended as by Load.
void LoadMulti(MultiInterpolator<float>& multi, const Json::Value& value);
} // namespace InterpolatedValues
