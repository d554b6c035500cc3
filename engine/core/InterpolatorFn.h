#pragma once

#include <cstdint>

#include <json/value.h>

#include "core/TypeSerializer.h"

// The easing selector of the interpolators, stored in one byte. Its value indexes the easing table of the
// interpolator's value type (see Interpolator.h), which has exactly INTERP_FN_COUNT entries.
enum class InterpFn : std::uint8_t
{
    Lerp = 0,
    Cuadratic = 1,
    Sine = 2,
    Cosine = 3,
    SmoothStep = 4,
    SmootherStep = 5,
    Circular = 6,
    CircularSmooth = 7,
    CircularSmoother = 8
};

constexpr unsigned INTERP_FN_COUNT = 9;

namespace detail
{
namespace interpolation
{
// Stores a JSON number 0..8 into `target` and returns true. Anything else that is not null (a number of 9
// or more, a negative or non-numeric value) is logged for `place` and leaves `target` as it was.
bool ReadInterpFn(const Json::Value& value, InterpFn& target, const char* place);
} // namespace interpolation
} // namespace detail

// InterpFn in JSON is a plain integer. Loading keeps the previous value for anything outside 0..8, so that
// no path (component JSON, property overrides) can select an entry past the easing table.
namespace TypeSerializer
{
namespace detail
{
template <> struct Serializer<InterpFn>
{
    static void Load(const Json::Value& value, InterpFn& target);
    static void Save(Json::Value& value, const InterpFn& source);
};
} // namespace detail
} // namespace TypeSerializer
