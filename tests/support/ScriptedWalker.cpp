/*
 * Drives a named protagonist along waypoints by holding W, A, S, D and shift through
 * ScriptedInput, running the engine one frame at a time. Each frame, Walk moves on through the
 * waypoints and Steer picks keys from the angle between the camera's horizontal forward and the
 * way ahead. Hold sends only the key changes against the set kept in mHeld. Walk and Wait record
 * recent positions in mTrail, so Stuck can report how far the protagonist moved. The destructor
 * releases every key and mouse button still held.
 */
#include "ScriptedWalker.h"

#include <cmath>
#include <sstream>

#include "app/Scene.h"
#include "support/EngineHarness.h"
#include "support/ScriptedInput.h"
#include "world/Entity.h"

namespace
{
constexpr float PI = 3.14159265f;
// A direction keeps its keys until the way to the waypoint leaves its sector by this much more.
constexpr float STICKINESS = 8.0f * PI / 180.0f;
// Frames of the trail kept for the message of a stuck segment (2 s).
constexpr std::size_t TRAIL = 30;
// Running stops this far from the final waypoint, so that the protagonist does not overshoot it.
constexpr float SLOW_DOWN = 2.0f;

float Flat(const glm::vec3& a, const glm::vec3& b)
{
    // The distance is horizontal only: differences in y never count toward reach.
    return glm::length(glm::vec2(b.x - a.x, b.z - a.z));
}
float Wrap(float angle)
{
    // Brings any angle into -PI..PI; for example, 3.5 PI becomes 1.5 PI and then -0.5 PI.
    while (angle > PI)
        angle -= 2.0f * PI;
    while (angle < -PI)
        angle += 2.0f * PI;
    return angle;
}
} // namespace

ScriptedWalker::ScriptedWalker(EngineHarness& engine, std::string protagonist, std::string camera)
    : mEngine(engine), mProtagonist(std::move(protagonist)), mCamera(std::move(camera))
{
}

ScriptedWalker::~ScriptedWalker()
{
    // Pushes releases for everything still held, so the next frame the engine runs sees no key or
    // button down.
    Hold({});
    for (int button : mButtons)
        ScriptedInput::MouseButtonUp(button);
}

std::shared_ptr<Entity> ScriptedWalker::Protagonist() const
{
    // FindByName is called only while a scene is loaded; with no scene the result is null.
    return mEngine.getScene() ? mEngine.FindByName(mProtagonist) : nullptr;
}

glm::vec3 ScriptedWalker::Position() const
{
    std::shared_ptr<Entity> protagonist = Protagonist();
    // With no protagonist the position is far below everything, so no waypoint counts as reached.
    return protagonist ? protagonist->getWorldTransform().getTranlation() : glm::vec3(0.0f, -1e9f, 0.0f);
}

std::string ScriptedWalker::SceneName() const
{
    return mEngine.getScene() ? mEngine.getScene()->getName() : std::string();
}

void ScriptedWalker::Hold(const std::set<SDL_Keycode>& keys)
{
    // Releases go first, then presses. A key in both sets sends nothing, so a held key is not
    // triggered again.
    for (SDL_Keycode key : mHeld)
        if (!keys.count(key))
            ScriptedInput::KeyUp(key);
    for (SDL_Keycode key : keys)
        if (!mHeld.count(key))
            ScriptedInput::KeyDown(key);
    mHeld = keys;
}

void ScriptedWalker::Steer(const glm::vec3& from, const glm::vec3& to, bool run)
{
    std::shared_ptr<Entity> camera = mEngine.getScene() ? mEngine.FindByName(mCamera) : nullptr;
    const glm::vec2 way(to.x - from.x, to.z - from.z);
    // With no camera, or with a way of near-zero length, all keys are released.
    if (!camera || glm::length(way) < 1e-4f)
    {
        Hold({});
        return;
    }
    // The camera's horizontal forward (it looks down its -z axis) and its right.
    const glm::vec3 z = camera->getWorldTransform().getZAxis();
    glm::vec2 forward(-z.x, -z.z);
    // A camera looking straight up or down has no horizontal forward, so all keys are released.
    if (glm::length(forward) < 1e-4f)
    {
        Hold({});
        return;
    }
    forward = glm::normalize(forward);
    // For forward (0, 1), right is (-1, 0). The way's dot products with these two vectors give its
    // sideways and forward parts.
    const glm::vec2 right(-forward.y, forward.x);
    // The angle of the way from the camera's forward, positive to the right, in eighths of a turn.
    const float angle = std::atan2(glm::dot(way, right), glm::dot(way, forward));
    const float eighth = PI / 4.0f;
    // Hysteresis: the sector changes only when the angle leaves the current sector's half-width of
    // 22.5 degrees by more than STICKINESS. From sector 0, an angle of 25 degrees keeps the
    // sector, while 31 degrees rounds to sector 1.
    if (std::fabs(Wrap(angle - static_cast<float>(mSector) * eighth)) > eighth / 2.0f + STICKINESS)
        mSector = static_cast<int>(std::lround(angle / eighth));
    // mSector can be negative because lround of a negative angle is negative; the double modulo
    // maps -1 to 7.
    const int sector = ((mSector % 8) + 8) % 8; // 0 ahead, 2 right, 4 behind, 6 left
    std::set<SDL_Keycode> keys;
    // Diagonal sectors hold two keys: sector 1 presses W and D.
    if (sector == 7 || sector == 0 || sector == 1)
        keys.insert(SDLK_w);
    if (sector >= 3 && sector <= 5)
        keys.insert(SDLK_s);
    if (sector >= 1 && sector <= 3)
        keys.insert(SDLK_d);
    if (sector >= 5)
        keys.insert(SDLK_a);
    if (run)
        keys.insert(SDLK_LSHIFT);
    Hold(keys);
}

::testing::AssertionResult ScriptedWalker::Walk(const std::string& segment,
                                                const std::vector<glm::vec3>& waypoints, unsigned frames,
                                                const std::function<bool()>& done, Pace pace, float reach)
{
    mTrail.clear();
    std::size_t next = 0;
    // An empty list counts as arrived from the start. Walk then either waits for done or, without
    // done, succeeds on the first frame.
    bool arrived = waypoints.empty();
    glm::vec3 previous = Position();
    for (unsigned frame = 0; frame < frames; ++frame)
    {
        // done is checked before any keys are set, so a finished segment ends without running
        // another frame.
        if (done && done())
        {
            Hold({});
            return ::testing::AssertionSuccess();
        }
        const glm::vec3 at = Position();
        mTrail.push_back(at);
        // mTrail keeps at most TRAIL positions, oldest first.
        if (mTrail.size() > TRAIL)
            mTrail.erase(mTrail.begin());
        // Next waypoint when within reach, or, for one on the way, when the protagonist has passed it.
        while (!arrived)
        {
            const glm::vec3& target = waypoints[next];
            const bool last = next + 1 == waypoints.size();
            // With reach 1, a waypoint counts as reached within 1 unit in x and z.
            bool reached = Flat(at, target) <= reach;
            if (!last && !reached)
            {
                const glm::vec2 leg(target.x - previous.x, target.z - previous.z);
                const glm::vec2 gone(at.x - previous.x, at.z - previous.z);
                const float length = glm::length(leg);
                // Passing means the progress along the leg from the previous waypoint is at least
                // the leg's length while the protagonist is within 2 * reach + 0.5. With reach 1
                // that is 2.5 units. The last waypoint must always be reached within reach itself.
                reached = length > 1e-4f && glm::dot(gone, leg) / length >= length &&
                          Flat(at, target) <= 2.0f * reach + 0.5f;
            }
            if (!reached)
                break;
            if (last)
                arrived = true;
            else
                previous = target, ++next;
        }
        if (arrived)
        {
            // Without done, reaching the last waypoint ends the walk at once. With done, the keys
            // are released and frames keep running until done holds.
            if (!done)
            {
                Hold({});
                return ::testing::AssertionSuccess();
            }
            Hold({});
        }
        else
        {
            const glm::vec3& target = waypoints[next];
            const bool last = next + 1 == waypoints.size();
            // Running drops to walking once the last waypoint is nearer than SLOW_DOWN.
            Steer(at, target, pace == Pace::Run && !(last && Flat(at, target) < SLOW_DOWN));
        }
        mEngine.RunFrames(1);
    }
    Hold({});
    // One last check after the final frame, so a segment that finished during it still succeeds.
    if (done && done())
        return ::testing::AssertionSuccess();
    std::ostringstream what;
    if (!arrived)
        what << "heading for waypoint " << next + 1 << " of " << waypoints.size() << " " << waypoints[next]
             << ", " << Flat(Position(), waypoints[next]) << " away";
    else
        what << "at the last waypoint, waiting for the segment's end";
    return Stuck(segment, frames, what.str());
}

::testing::AssertionResult ScriptedWalker::Wait(const std::string& segment, const std::function<bool()>& done,
                                                unsigned frames)
{
    Hold({});
    mTrail.clear();
    for (unsigned frame = 0; frame < frames; ++frame)
    {
        // Unlike in Walk, done is required here. It is tested before each frame and once more
        // after the last one.
        if (done())
            return ::testing::AssertionSuccess();
        mTrail.push_back(Position());
        if (mTrail.size() > TRAIL)
            mTrail.erase(mTrail.begin());
        mEngine.RunFrames(1);
    }
    if (done())
        return ::testing::AssertionSuccess();
    return Stuck(segment, frames, "waiting for the segment's end");
}

::testing::AssertionResult ScriptedWalker::Stuck(const std::string& segment, unsigned frames,
                                                 const std::string& what) const
{
    std::ostringstream message;
    message << "segment \"" << segment << "\" not done in " << frames << " frames: the protagonist stands at "
            << Position() << " in scene \"" << SceneName() << "\", " << what;
    // The movement is measured from the oldest kept position, which is up to TRAIL frames back.
    if (!mTrail.empty())
        message << "; it has moved " << Flat(mTrail.front(), Position()) << " in the last " << mTrail.size()
                << " frames (from " << mTrail.front() << ")";
    return ::testing::AssertionFailure() << message.str();
}

void ScriptedWalker::Click(int button)
{
    // Movement keys are released first; buttons held with HoldButton stay held.
    Hold({});
    ScriptedInput::MouseButtonDown(button);
    mEngine.RunFrames(1);
    ScriptedInput::MouseButtonUp(button);
    mEngine.RunFrames(1);
}

void ScriptedWalker::HoldButton(int button)
{
    // The set prevents duplicates: holding a button twice sends one press, and ReleaseButton sends
    // a release only for a button that is held.
    if (mButtons.insert(button).second)
        ScriptedInput::MouseButtonDown(button);
}

void ScriptedWalker::ReleaseButton(int button)
{
    if (mButtons.erase(button))
        ScriptedInput::MouseButtonUp(button);
}
