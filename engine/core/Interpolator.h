#pragma once

#include <cmath>
#include <type_traits>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <json/value.h>

#include "core/Console.h"
#include "core/IBase.h"
#include "core/InterpolatorFn.h"
#include "core/InterpolatorJson.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"

namespace detail
{
namespace interpolation
{
constexpr float HALF_PI = 1.5707964f;
// A quadratic run ends once every component of (target - end) lies strictly inside this.
constexpr float QUADRATIC_TOLERANCE = 0.3f;

template <typename T> T ZeroValue()
{
    if constexpr (std::is_same<T, glm::quat>::value)
        return glm::quat(0.0f, 0.0f, 0.0f, 0.0f);
    else
        return T(0.0f);
}

inline bool AllWithin(float d, float tolerance)
{
    return d > -tolerance && d < tolerance;
}
inline bool AllWithin(const glm::vec3& d, float tolerance)
{
    return AllWithin(d.x, tolerance) && AllWithin(d.y, tolerance) && AllWithin(d.z, tolerance);
}
inline bool AllWithin(const glm::quat& d, float tolerance)
{
    return AllWithin(d.x, tolerance) && AllWithin(d.y, tolerance) && AllWithin(d.z, tolerance) &&
           AllWithin(d.w, tolerance);
}

inline float Difference(float a, float b)
{
    return a - b;
}
inline glm::vec3 Difference(const glm::vec3& a, const glm::vec3& b)
{
    return a - b;
}
inline glm::quat Difference(const glm::quat& a, const glm::quat& b)
{
    return glm::quat(a.w - b.w, a.x - b.x, a.y - b.y, a.z - b.z);
}

// (1 - s) * a + s * b, per component (x, y, z, w for quaternions).
inline float Blend(float a, float b, float s)
{
    return (1.0f - s) * a + s * b;
}
inline glm::vec3 Blend(const glm::vec3& a, const glm::vec3& b, float s)
{
    return (1.0f - s) * a + s * b;
}
inline glm::quat Blend(const glm::quat& a, const glm::quat& b, float s)
{
    return glm::quat(Blend(a.w, b.w, s), Blend(a.x, b.x, s), Blend(a.y, b.y, s), Blend(a.z, b.z, s));
}

// The quaternion divided by its length; the identity when the length is not above zero (or not a number).
glm::quat NormalizedOrIdentity(const glm::quat& q);

// The point at `fraction` of the arc from `start` to `end` around `center` (radius of `start`, in the plane
// of the two). Returns false, leaving `out` alone, when there is no arc: start equal to end (silently),
// start or end on the centre, or start and end directions parallel (both logged).
bool CircularPoint(const glm::vec3& start, const glm::vec3& end, const glm::vec3& center, float fraction,
                   glm::vec3& out);

inline float SmoothStep(float t)
{
    return t * t * (3.0f - 2.0f * t);
}
inline float SmootherStep(float t)
{
    return t * t * t * (t * (6.0f * t - 15.0f) + 10.0f);
}
} // namespace interpolation
} // namespace detail

// Interpolator<T>: drives one value of type T (float, glm::vec3 or glm::quat) from a start to an end value
// over a time, shaped by one of the nine easings of InterpFn. Embedded as a member by engine and game
// components; the owner points `target` at the value it owns (and keeps it alive), then calls Update once a
// frame from its own update with the frame's time step. Main thread only.
//
// A run ends when elapsed reaches the key frame's time: end is written, finished set, active cleared. With
// loop set it instead turns round: the update that ends a forward run shows start, the next one (a backward
// run of one step) shows start again, and then the forward run repeats. The quadratic easing ignores time
// and ends once the target is within 0.3 of end in every component; it never loops.
//
// JSON (Load/Save): {"key_frame": {...}, "cuadratic_factor", "active", "loop", "interp_function"}. An absent
// "interp_function" selects Lerp; a value outside 0..8 is logged and ignored. Properties: "active", "loop",
// "interp_fn". Copying copies every field, the target pointer included.
template <typename T> class Interpolator : public ISerializable, public IPersistable
{
public:
    // One run: start, end, the centre of the circular easings, and the time in seconds. All zero when new.
    // JSON: {"start", "end", "circle_center", "time"}; properties under the same names.
    struct KeyFrame : public ISerializable, public IPersistable
    {
        RTTI_DECLARE_TYPE;
        static const bool _scbPropertiesRegistered;
        // Registers the property table once per property system.
        static void _Register_Properties();

        KeyFrame();
        KeyFrame(float time, const T& start, const T& end, const T& circle_center);

        // Members that are absent, null or of the wrong kind (logged) keep their values.
        void Load(const Json::Value& value) override;
        Json::Value Save() override;

        T start;
        T end;
        T circle_center;
        float time;
    };

    RTTI_DECLARE_TYPE;
    static const bool _scbPropertiesRegistered;
    // Registers the property table once per property system.
    static void _Register_Properties();

    using EasingFn = void (Interpolator::*)(float dt);
    // Indexed by InterpFn; entries an easing does not support for T point to NoEasing.
    static const EasingFn sInterpFunctions[INTERP_FN_COUNT];

    explicit Interpolator(bool active = true);

    // Restarts a run from elapsed 0 in the current direction.
    virtual void Start();
    // Called by Update after elapsed has moved; returns true when this update ended the run.
    virtual bool CheckFinished();

    // Advances by dt seconds. Does nothing while inactive or without a target.
    void Update(float dt);
    // Runs the easing selected by interp_function (quaternions are normalised afterwards). An
    // interp_function outside the table or a null target does nothing.
    void CallInterpFn(float dt);
    // Copies the three values; the time only when it is 0 or more.
    void setKeyFrame(float time, const T& start, const T& end, const T& circle_center);

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    KeyFrame key_frame;
    T* target = nullptr;
    InterpFn interp_function = InterpFn::Lerp;
    bool active;
    bool loop = false;
    float elapsed = 0.0f;
    float cuadratic_factor = 8.0f;
    bool forward = true;
    bool finished = false;

protected:
    // The time fraction clamp(elapsed / time, 0, 1); a run of time 0 counts as over once elapsed is above 0.
    float Progress() const;
    void WriteTarget(const T& value);
    void BlendTo(float s);

    // The easing entries, in table order.
    void Lerp(float dt);
    void Cuadratic(float dt);
    void Sine(float dt);
    void Cosine(float dt);
    void SmoothStep(float dt);
    void SmootherStep(float dt);
    void InterpolateCircular(float dt);
    void InterpolateCircularSmooth(float dt);
    void InterpolateCircularSmoother(float dt);
    void NoEasing(float dt);
};

// MultiInterpolator<T>: an Interpolator<T> that plays a sequence of key frames one after another, each from
// its own start to its own end over its own time. `key_frame` holds a copy of the current frame. With loop
// set, the sequence restarts at frame 0 after the last one (the direction never changes). Without frames it
// does nothing and reads as finished. A current_frame outside the list (as loaded) is brought back into it.
//
// JSON Load: {"Interpolator": {the Interpolator form}, "first_frame", "frames": [...], "all_same_time"};
// "frames" are appended to the frames already present, and "all_same_time" then sets every frame's time.
// The base form is applied even when "Interpolator" is absent (so the easing falls back to Lerp). Save
// writes the base settings flat beside "first_frame" and "frames", and once more under "Interpolator", so
// that a saved sequence loads back with its easing, loop and active flags. Property: "key_frames".
template <typename T> class MultiInterpolator : public Interpolator<T>
{
public:
    using KeyFrame = typename Interpolator<T>::KeyFrame;
    using FrameList = std::vector<KeyFrame, Memory::SizeAllocator<KeyFrame>>;

    RTTI_DECLARE_TYPE;
    static const bool _scbPropertiesRegistered;
    static void _Register_Properties();

    explicit MultiInterpolator(bool active = true);

    // Restarts at frame 0.
    void Start() override;
    bool CheckFinished() override;

    void Load(const Json::Value& value) override;
    Json::Value Save() override;

    int current_frame = 0;
    FrameList frames;
};

// The engine's records, tables and property tables (defined in Interpolator.cpp). The engine registers the
// property tables of Interpolator<float>, its key frame and MultiInterpolator<float>; a deliverable that
// registers another instance defines that instance's _scbPropertiesRegistered the same way.
template <> const RTTI Interpolator<float>::scType;
template <> const RTTI Interpolator<glm::vec3>::scType;
template <> const RTTI Interpolator<glm::quat>::scType;
template <> const RTTI Interpolator<float>::KeyFrame::scType;
template <> const RTTI Interpolator<glm::vec3>::KeyFrame::scType;
template <> const RTTI Interpolator<glm::quat>::KeyFrame::scType;
template <> const RTTI MultiInterpolator<float>::scType;
template <> const bool Interpolator<float>::_scbPropertiesRegistered;
template <> const bool Interpolator<float>::KeyFrame::_scbPropertiesRegistered;
template <> const bool MultiInterpolator<float>::_scbPropertiesRegistered;

// ---------------------------------------------------------------------------------------------------------
// KeyFrame

template <typename T>
Interpolator<T>::KeyFrame::KeyFrame()
    : start(detail::interpolation::ZeroValue<T>()), end(detail::interpolation::ZeroValue<T>()),
      circle_center(detail::interpolation::ZeroValue<T>()), time(0.0f)
{
}

template <typename T>
Interpolator<T>::KeyFrame::KeyFrame(float time_, const T& start_, const T& end_, const T& center_)
    : start(start_), end(end_), circle_center(center_), time(time_)
{
}

template <typename T> void Interpolator<T>::KeyFrame::_Register_Properties()
{
    if (!detail::interpolation::NeedsPropertyTable(scType))
        return;
    Property::Register<KeyFrame>("start", &KeyFrame::start);
    Property::Register<KeyFrame>("end", &KeyFrame::end);
    Property::Register<KeyFrame>("circle_center", &KeyFrame::circle_center);
    Property::Register<KeyFrame>("time", &KeyFrame::time);
}

template <typename T> void Interpolator<T>::KeyFrame::Load(const Json::Value& value)
{
    using namespace detail::interpolation;
    const char* place = "Interpolator::KeyFrame::Load";
    if (!IsObjectOrNull(value, place))
        return;
    ReadMember(value, "start", start, place);
    ReadMember(value, "end", end, place);
    ReadMember(value, "circle_center", circle_center, place);
    ReadMember(value, "time", time, place);
}

template <typename T> Json::Value Interpolator<T>::KeyFrame::Save()
{
    using detail::interpolation::WriteValue;
    Json::Value value(Json::objectValue);
    value["start"] = WriteValue(start);
    value["end"] = WriteValue(end);
    value["circle_center"] = WriteValue(circle_center);
    value["time"] = WriteValue(time);
    return value;
}

// ---------------------------------------------------------------------------------------------------------
// Interpolator

template <typename T> Interpolator<T>::Interpolator(bool active_) : active(active_) {}

template <typename T> void Interpolator<T>::_Register_Properties()
{
    if (!detail::interpolation::NeedsPropertyTable(scType))
        return;
    Property::Register<Interpolator>("active", &Interpolator::active);
    Property::Register<Interpolator>("loop", &Interpolator::loop);
    Property::Register<Interpolator>("interp_fn", &Interpolator::interp_function);
}

template <typename T> void Interpolator<T>::Start()
{
    elapsed = 0.0f;
    active = true;
    finished = false;
}

template <typename T> void Interpolator<T>::Update(float dt)
{
    if (!active || target == nullptr)
        return;
    elapsed += forward ? dt : -dt;
    if (!CheckFinished())
        CallInterpFn(dt);
}

template <typename T> bool Interpolator<T>::CheckFinished()
{
    if (interp_function == InterpFn::Cuadratic)
    {
        if (target == nullptr ||
            !detail::interpolation::AllWithin(detail::interpolation::Difference(*target, key_frame.end),
                                              detail::interpolation::QUADRATIC_TOLERANCE))
            return false;
        active = false;
        finished = true;
        return true;
    }
    if (forward)
    {
        if (elapsed < key_frame.time)
            return false;
        WriteTarget(key_frame.end);
        elapsed = 0.0f;
        if (loop)
        {
            forward = false;
            return false;
        }
    }
    else
    {
        if (elapsed > 0.0f)
            return false;
        elapsed = 0.0f;
        WriteTarget(key_frame.end);
        if (loop)
        {
            forward = true;
            return false;
        }
    }
    active = false;
    finished = true;
    return true;
}

template <typename T> void Interpolator<T>::CallInterpFn(float dt)
{
    const unsigned index = static_cast<unsigned>(interp_function);
    if (target == nullptr || index >= INTERP_FN_COUNT)
        return;
    (this->*sInterpFunctions[index])(dt);
    if constexpr (std::is_same<T, glm::quat>::value)
        *target = detail::interpolation::NormalizedOrIdentity(*target);
}

template <typename T>
void Interpolator<T>::setKeyFrame(float time, const T& start, const T& end, const T& circle_center)
{
    key_frame.start = start;
    key_frame.end = end;
    key_frame.circle_center = circle_center;
    if (time >= 0.0f)
        key_frame.time = time;
}

template <typename T> void Interpolator<T>::Load(const Json::Value& value)
{
    using namespace detail::interpolation;
    const char* place = "Interpolator::Load";
    if (!IsObjectOrNull(value, place))
        return;
    const Json::Value& frame = value["key_frame"];
    if (!frame.isNull())
        key_frame.Load(frame);
    ReadMember(value, "cuadratic_factor", cuadratic_factor, place);
    ReadMember(value, "active", active, place);
    ReadMember(value, "loop", loop, place);
    const Json::Value& fn = value["interp_function"];
    if (fn.isNull())
        interp_function = InterpFn::Lerp;
    else
        ReadInterpFn(fn, interp_function, place);
}

template <typename T> Json::Value Interpolator<T>::Save()
{
    Json::Value value(Json::objectValue);
    value["key_frame"] = key_frame.Save();
    value["cuadratic_factor"] = static_cast<double>(cuadratic_factor);
    value["active"] = active;
    value["loop"] = loop;
    TypeSerializer::Save(value["interp_function"], interp_function);
    return value;
}

template <typename T> float Interpolator<T>::Progress() const
{
    const float time = key_frame.time;
    if (!(time > 0.0f))
        return elapsed > 0.0f ? 1.0f : 0.0f;
    const float t = elapsed / time;
    return t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
}

template <typename T> void Interpolator<T>::WriteTarget(const T& value)
{
    if (target != nullptr)
        *target = value;
}

template <typename T> void Interpolator<T>::BlendTo(float s)
{
    *target = detail::interpolation::Blend(key_frame.start, key_frame.end, s);
}

template <typename T> void Interpolator<T>::Lerp(float)
{
    BlendTo(Progress());
}

template <typename T> void Interpolator<T>::Cuadratic(float dt)
{
    if constexpr (!std::is_same<T, glm::quat>::value)
    {
        const T& goal = forward ? key_frame.end : key_frame.start;
        *target = *target + cuadratic_factor * (goal - *target) * dt;
    }
    else
    {
        (void)dt;
    }
}

template <typename T> void Interpolator<T>::Sine(float)
{
    BlendTo(std::sin(Progress() * detail::interpolation::HALF_PI));
}

template <typename T> void Interpolator<T>::Cosine(float)
{
    BlendTo(1.0f - std::cos(Progress() * detail::interpolation::HALF_PI));
}

template <typename T> void Interpolator<T>::SmoothStep(float)
{
    BlendTo(detail::interpolation::SmoothStep(Progress()));
}

template <typename T> void Interpolator<T>::SmootherStep(float)
{
    BlendTo(detail::interpolation::SmootherStep(Progress()));
}

template <typename T> void Interpolator<T>::InterpolateCircular(float)
{
    if constexpr (std::is_same<T, glm::vec3>::value)
        detail::interpolation::CircularPoint(key_frame.start, key_frame.end, key_frame.circle_center,
                                             Progress(), *target);
}

template <typename T> void Interpolator<T>::InterpolateCircularSmooth(float)
{
    if constexpr (std::is_same<T, glm::vec3>::value)
        detail::interpolation::CircularPoint(key_frame.start, key_frame.end, key_frame.circle_center,
                                             detail::interpolation::SmoothStep(Progress()), *target);
}

template <typename T> void Interpolator<T>::InterpolateCircularSmoother(float)
{
    if constexpr (std::is_same<T, glm::vec3>::value)
        detail::interpolation::CircularPoint(key_frame.start, key_frame.end, key_frame.circle_center,
                                             detail::interpolation::SmootherStep(Progress()), *target);
}

template <typename T> void Interpolator<T>::NoEasing(float) {}

// ---------------------------------------------------------------------------------------------------------
// MultiInterpolator

template <typename T> MultiInterpolator<T>::MultiInterpolator(bool active_) : Interpolator<T>(active_) {}

template <typename T> void MultiInterpolator<T>::_Register_Properties()
{
    if (!detail::interpolation::NeedsPropertyTable(scType))
        return;
    Property::Register<MultiInterpolator>("key_frames", &MultiInterpolator::frames);
}

template <typename T> void MultiInterpolator<T>::Start()
{
    Interpolator<T>::Start();
    if (frames.empty())
    {
        // Nothing to play: the run is over before it began.
        this->active = false;
        this->finished = true;
        return;
    }
    current_frame = 0;
    this->key_frame = frames[0];
}

template <typename T> bool MultiInterpolator<T>::CheckFinished()
{
    if (frames.empty())
    {
        this->active = false;
        this->finished = true;
        return true;
    }
    const int last = static_cast<int>(frames.size()) - 1;
    if (current_frame < 0 || current_frame > last)
    {
        detail::LogWarning("MultiInterpolator::CheckFinished", "current frame ", current_frame,
                           " is outside the ", frames.size(), " frames; clamped.");
        current_frame = current_frame < 0 ? 0 : last;
    }
    if (this->forward && this->elapsed >= frames[current_frame].time)
    {
        this->WriteTarget(frames[current_frame].end);
        ++current_frame;
        this->elapsed = 0.0f;
        if (current_frame > last)
        {
            if (!this->loop)
            {
                current_frame = last;
                this->key_frame = frames[current_frame];
                this->active = false;
                this->finished = true;
                return true;
            }
            current_frame = 0;
        }
    }
    else if (!this->forward && this->elapsed <= 0.0f)
    {
        this->elapsed = 0.0f;
        this->WriteTarget(frames[current_frame].end);
        --current_frame;
        if (current_frame < 0)
        {
            if (!this->loop)
            {
                this->key_frame = frames[0];
                current_frame = 0;
                this->active = false;
                this->finished = true;
                return true;
            }
            current_frame = last;
        }
    }
    this->key_frame = frames[current_frame];
    return false;
}

template <typename T> void MultiInterpolator<T>::Load(const Json::Value& value)
{
    using namespace detail::interpolation;
    const char* place = "MultiInterpolator::Load";
    if (!IsObjectOrNull(value, place))
        return;
    Interpolator<T>::Load(value["Interpolator"]);
    ReadMember(value, "first_frame", current_frame, place);
    const Json::Value& list = value["frames"];
    if (!list.isNull() && IsArrayOrNull(list, place, "frames"))
    {
        for (const Json::Value& element : list)
        {
            KeyFrame frame;
            if (!element.isNull())
                frame.Load(element);
            frames.push_back(frame);
        }
    }
    const Json::Value& same = value["all_same_time"];
    if (!same.isNull())
    {
        if (IsNumber(same))
        {
            for (KeyFrame& frame : frames)
                frame.time = same.asFloat();
        }
        else
        {
            WarnIgnored(place, "all_same_time", "a number");
        }
    }
}

template <typename T> Json::Value MultiInterpolator<T>::Save()
{
    Json::Value value(Json::objectValue);
    value["first_frame"] = current_frame;
    value["cuadratic_factor"] = static_cast<double>(this->cuadratic_factor);
    value["active"] = this->active;
    value["loop"] = this->loop;
    TypeSerializer::Save(value["interp_function"], this->interp_function);
    Json::Value list(Json::arrayValue);
    for (KeyFrame& frame : frames)
        list.append(frame.Save());
    value["frames"] = list;
    value["Interpolator"] = Interpolator<T>::Save();
    return value;
}
