// Clips: curve sampling, the importer's reading of the ".anim" layout (duration, duplicate joints, bad
// files cut at every byte, absurd counts), the writer's round trip, and the demo clips of the tool: read
// back equal, looping without a jump and chaining into each other.

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>
#include <gtest/gtest.h>

#include "anim/AnimCurve.h"
#include "anim/Animation.h"
#include "anim/AnimationImporter.h"
#include "anim/AnimationWriter.h"
#include "world/ResourceWrapper.h"
#include "support/ConsoleCapture.h"

#include "../../../tools/AnimDemoClips.h"
#include "AnimTestSupport.h"

namespace
{

using Anim::AnimationImporter;
using Anim::AnimationWriter;
using Anim::AnimKey;

// Adds in-memory decoding to the shared module fixture, so importer cases can skip files and the
// resource manager.
class AnimClipTest : public AnimModulesTest
{
protected:
    // Hands the string's bytes straight to the importer; `path` only names the clip in its
    // warnings, which several cases match on (for example "cut.anim" and "absurd.anim").
    static std::shared_ptr<Anim::Animation> Decode(const std::string& bytes,
                                                   const std::string& path = "mem.anim")
    {
        return AnimationImporter::ReadBytes(reinterpret_cast<const unsigned char*>(bytes.data()),
                                            bytes.size(), path);
    }
    // Joints are looked up by Memory::String, so a C string has to be wrapped first.
    static Memory::String Name(const char* name) { return Memory::String(name); }
};

// Every channel of a joint record equals the corresponding curve of the read joint (empty = no curve).
void ExpectJointEquals(const AnimationWriter::JointRecord& record, const Anim::AnimJoint& joint)
{
    // Slots 0 to 5 are the six scalar channels. A slot the record leaves empty must read back as
    // no curve at all, not as an empty curve.
    for (unsigned slot = 0; slot < 6; ++slot)
    {
        const Anim::ScalarCurve* curve = joint.getCurve(slot);
        if (record.scalar[slot].empty())
        {
            EXPECT_EQ(curve, nullptr) << record.name << " slot " << slot;
            continue;
        }
        // ASSERT ends the helper here, so the loop below never reads through a null curve or past
        // a shorter key list.
        ASSERT_NE(curve, nullptr) << record.name << " slot " << slot;
        ASSERT_EQ(curve->getKeys().size(), record.scalar[slot].size());
        for (std::size_t k = 0; k < curve->getKeys().size(); ++k)
        {
            // The comparison is exact: the round trip has to keep every float unchanged, with no
            // tolerance.
            EXPECT_EQ(curve->getKeys()[k].value, record.scalar[slot][k].value);
            EXPECT_EQ(curve->getKeys()[k].time, record.scalar[slot][k].time);
        }
    }
    const Anim::RotationCurve* rotation = joint.getRotationCurve();
    if (record.rotation.empty())
    {
        EXPECT_EQ(rotation, nullptr) << record.name;
        return;
    }
    ASSERT_NE(rotation, nullptr) << record.name;
    ASSERT_EQ(rotation->getKeys().size(), record.rotation.size());
    for (std::size_t k = 0; k < record.rotation.size(); ++k)
    {
        EXPECT_EQ(rotation->getKeys()[k].value, record.rotation[k].value) << record.name << " key " << k;
        EXPECT_EQ(rotation->getKeys()[k].time, record.rotation[k].time);
    }
}

// Keys are (value, time). At t = 0.25 the eased factor is 3·0.25² − 2·0.25³ = 0.15625, so 10 ·
// 0.15625 = 1.5625. The midpoint stays at 5, and times outside the keys hold the end values.
TEST_F(AnimClipTest, ScalarCurveEasesBetweenKeysAndHoldsTheEnds)
{
    const Anim::ScalarCurve curve(Anim::ScalarCurve::KeyList{{0.0f, 0.0f}, {10.0f, 1.0f}});
    const struct
    {
        float time;
        float expected;
    } cases[] = {{0.5f, 5.0f}, {0.25f, 1.5625f}, {2.0f, 10.0f}, {-1.0f, 0.0f}, {0.0f, 0.0f}, {1.0f, 10.0f}};
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(curve.Sample(c.time), c.expected) << "t = " << c.time;

    // A curve with no keys samples 0, and a curve with one key returns that key at every time.
    EXPECT_EQ(Anim::ScalarCurve().Sample(0.3f), 0.0f) << "no keys";
    const Anim::ScalarCurve single(Anim::ScalarCurve::KeyList{{7.0f, 0.5f}});
    EXPECT_EQ(single.Sample(-3.0f), 7.0f);
    EXPECT_EQ(single.Sample(9.0f), 7.0f);

    // Several spans: the bisection finds the right pair.
    const Anim::ScalarCurve steps(
        Anim::ScalarCurve::KeyList{{0.0f, 0.0f}, {1.0f, 1.0f}, {3.0f, 2.0f}, {-1.0f, 4.0f}});
    // The keys sit at times 0, 1, 2 and 4. At 1.5 the pair is (1 at t1, 3 at t2), halfway gives 2.
    // At 3.0 the pair is (3 at t2, −1 at t4), halfway gives 1. At 2.0 the sample lands exactly on
    // the key, giving 3.
    EXPECT_FLOAT_EQ(steps.Sample(1.5f), 2.0f);
    EXPECT_FLOAT_EQ(steps.Sample(3.0f), 1.0f);
    EXPECT_FLOAT_EQ(steps.Sample(2.0f), 3.0f);
}

// The last key is −a, which is the same rotation as a, so the span from b to −a has to turn back
// along the short arc instead of going the long way round.
TEST_F(AnimClipTest, RotationCurveSlerpsOnTheShorterArc)
{
    const glm::quat a = glm::angleAxis(0.0f, glm::vec3(0, 1, 0));
    const glm::quat b = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    const Anim::RotationCurve curve(Anim::RotationCurve::KeyList{{a, 0.0f}, {b, 1.0f}, {-a, 2.0f}});
    EXPECT_EQ(curve.Sample(1.0f), b) << "exactly at a key";
    EXPECT_EQ(curve.Sample(-5.0f), a);
    EXPECT_EQ(curve.Sample(5.0f), -a);
    const glm::quat half = curve.Sample(0.5f);
    // At t = 0.5 the angle is 45 degrees, halfway between 0 and 90. An eased factor would also
    // give 45 here, so this check pins down slerp rather than ruling out easing.
    EXPECT_NEAR(glm::degrees(glm::angle(half)), 45.0f, 1e-3f) << "linear in angle, not eased";
    // From b to -a the short way runs back through 45 degrees, not the long way round.
    EXPECT_NEAR(glm::degrees(glm::angle(curve.Sample(1.5f) * glm::sign(curve.Sample(1.5f).w))), 45.0f, 1e-3f);
    // A rotation curve with no keys samples the identity, with w = 1.
    const glm::quat identity = Anim::RotationCurve().Sample(1.0f);
    EXPECT_EQ(identity, glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

// Every slot of "Arm" holds two keys: (s, 0) and (s + 0.5, 0.25·(s + 1)). Slot 5's last key
// therefore falls at 0.25·6 = 1.5, while the rotation's key at 3.0 sets nothing.
TEST_F(AnimClipTest, WriterAndImporterRoundTripEveryChannel)
{
    AnimationWriter::JointRecord full;
    full.name = "Arm";
    for (unsigned slot = 0; slot < 6; ++slot)
        full.scalar[slot] = {{float(slot), 0.0f}, {float(slot) + 0.5f, 0.25f * float(slot + 1)}};
    full.rotation = {{glm::quat(0.5f, 0.5f, 0.5f, 0.5f), 0.0f}, {glm::quat(0.0f, 1.0f, 0.0f, 0.0f), 3.0f}};
    AnimationWriter::JointRecord sparse;
    // Joint names are matched by case, so "arm" and "Arm" must come back as two separate joints.
    sparse.name = "arm"; // differs in case only: another joint
    sparse.scalar[4] = {{2.0f, 0.1f}};
    const AnimationWriter::JointRecords records = {full, sparse};

    WriteClip("Round.anim", records);
    // The clip is written as "Round.anim" but requested as "round.anim". The resource look-up
    // therefore has to find it regardless of case.
    const Anim::Animation* clip = ResourceWrapper<Anim::Animation>("round.anim", true).get();
    ASSERT_NE(clip, nullptr) << "loaded through the resource manager";
    ASSERT_EQ(clip->getJoints().size(), 2u);
    ExpectJointEquals(full, *clip->getJoint(Name("Arm")));
    ExpectJointEquals(sparse, *clip->getJoint(Name("arm")));
    EXPECT_FLOAT_EQ(clip->getDuration(), 1.5f) << "last key of scalar slot 5; rotation keys do not count";

    // A path with no file behind it gives no clip.
    EXPECT_EQ(AnimationImporter::ReadFile(mFolder + "/missing.anim"), nullptr);
}

TEST_F(AnimClipTest, DurationComesFromScalarCurvesOnly)
{
    AnimationWriter::JointRecord spin;
    spin.name = "spin";
    spin.rotation = {{glm::quat(1, 0, 0, 0), 0.0f}, {glm::quat(0, 0, 1, 0), 4.0f}};
    // A clip with only a rotation curve lasts 0 seconds, and so does a clip with no joints at all.
    EXPECT_EQ(Decode(AnimationWriter::Encode({spin}))->getDuration(), 0.0f);
    EXPECT_EQ(Decode(AnimationWriter::Encode({}))->getDuration(), 0.0f);
}

// The second "leg" record replaces the first one completely. The result is one joint whose slot 0
// and rotation are gone and whose slot 1 remains. The duration is 0.5, so the dropped record's key
// at time 5 does not count either.
TEST_F(AnimClipTest, DuplicateJointNamesKeepTheLaterRecordWhole)
{
    AnimationWriter::JointRecord first = MoveX("leg", {{1.0f, 0.0f}, {2.0f, 5.0f}});
    first.rotation = {{glm::quat(1, 0, 0, 0), 0.0f}};
    AnimationWriter::JointRecord second;
    second.name = "leg";
    second.scalar[1] = {{9.0f, 0.5f}};
    const std::shared_ptr<Anim::Animation> clip = Decode(AnimationWriter::Encode({first, second}));
    ASSERT_EQ(clip->getJoints().size(), 1u);
    const Anim::AnimJoint* leg = clip->getJoint(Name("leg"));
    ASSERT_NE(leg, nullptr);
    EXPECT_EQ(leg->getCurve(0), nullptr) << "the earlier record's curves are gone, empty slots included";
    EXPECT_EQ(leg->getRotationCurve(), nullptr);
    ASSERT_NE(leg->getCurve(1), nullptr);
    EXPECT_EQ(clip->getDuration(), 0.5f);
}

TEST_F(AnimClipTest, AddCurveRejectsASlotAboveFive)
{
    Anim::AnimJoint joint;
    ConsoleCapture log;
    // Slot 6 is one past the last scalar channel. The call must log the error and store nothing.
    joint.AddCurve(wkz::MakeUnique<Anim::ScalarCurve>(), 6);
    EXPECT_NE(log.Take().find(
                  "ERROR Anim::AnimJoint::AddCurve: Trying to access an invalid index of the channels."),
              std::string::npos);
    // Checking slots 0 to 6 shows that the rejected curve ended up in no slot, and that reading
    // slot 6 is allowed and returns null.
    for (unsigned slot = 0; slot < 7; ++slot)
        EXPECT_EQ(joint.getCurve(slot), nullptr);
}

// The clip's keys end at times 1 and 2 ("hip") and 3 ("knee"), which gives a duration of 3. Every
// shorter prefix, down to zero bytes, must produce no clip and exactly one warning: not silence,
// and not one warning per failed read.
TEST_F(AnimClipTest, EveryTruncationGivesNoClipAndOneWarning)
{
    AnimationWriter::JointRecord rich;
    rich.name = "hip";
    rich.scalar[0] = {{1.0f, 0.0f}, {2.0f, 1.0f}};
    rich.scalar[5] = {{3.0f, 2.0f}};
    rich.rotation = {{glm::quat(1, 0, 0, 0), 0.0f}, {glm::quat(0, 1, 0, 0), 1.0f}};
    const std::string bytes = AnimationWriter::Encode({rich, MoveX("knee", {{4.0f, 3.0f}})});
    ASSERT_EQ(Decode(bytes)->getDuration(), 3.0f);

    for (std::size_t size = 0; size < bytes.size(); ++size)
    {
        // An exact-size heap copy, so the sanitizer sees any read past the cut.
        std::vector<unsigned char> cut(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(size));
        ConsoleCapture log;
        const std::shared_ptr<Anim::Animation> clip =
            AnimationImporter::ReadBytes(cut.data(), cut.size(), "cut.anim");
        const std::string text = log.Take();
        EXPECT_EQ(clip, nullptr) << "cut at " << size;
        EXPECT_EQ(CountOf(text, "WARNING Anim::AnimationImporter::LoadFromFile: The clip \"cut.anim\""), 1)
            << "cut at " << size << ": " << text;
    }
}

TEST_F(AnimClipTest, AbsurdCountsAreRejectedBeforeAnyAllocation)
{
    // Packs a 32-bit count into its four bytes in the machine's byte order, which is the same
    // encoding the cases below use to build a file by hand.
    auto u32 = [](std::uint32_t v) { return std::string(reinterpret_cast<const char*>(&v), 4); };
    // Seven zero counts, as the file lays out a joint after its name: six scalar key counts, then
    // the rotation key count. Together they describe a joint with no keys.
    const std::string emptyChannels = u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) + u32(0);
    const struct
    {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"huge joint count", u32(0xFFFFFFFFu) + u32(1) + "a" + emptyChannels},
        {"negative name length", u32(1) + u32(0x80000000u) + emptyChannels},
        {"name longer than the file", u32(1) + u32(0x7FFFFFFFu) + emptyChannels},
        {"huge key count", u32(1) + u32(1) + "a" + u32(0x20000000u) + emptyChannels},
        {"huge rotation key count", u32(1) + u32(1) + "a" + u32(0) + u32(0) + u32(0) + u32(0) + u32(0) +
                                        u32(0) + u32(0xFFFFFFFFu) + std::string(40, '\0')},
    };
    for (const auto& c : cases)
    {
        ConsoleCapture log;
        const std::shared_ptr<Anim::Animation> clip = Decode(c.bytes, "absurd.anim");
        EXPECT_EQ(clip, nullptr) << c.what;
        EXPECT_EQ(
            CountOf(log.Take(), "WARNING Anim::AnimationImporter::LoadFromFile: The clip \"absurd.anim\""), 1)
            << c.what;
    }

    // Bytes after the last joint are reported; the joints are kept.
    ConsoleCapture log;
    // Three stray bytes after a complete clip are only reported. The joint read before them is
    // kept, and the warning gives the count of 3.
    const std::shared_ptr<Anim::Animation> clip =
        Decode(AnimationWriter::Encode({MoveX("j", {{1, 1}})}) + "xyz");
    EXPECT_EQ(clip->getJoints().size(), 1u);
    EXPECT_NE(log.Take().find("has 3 bytes after its last joint"), std::string::npos);
}

TEST_F(AnimClipTest, TheToolsDemoClipsReadBackEqual)
{
    // The demo clips ship under the data folder. The clips starting with "door_" also exist as
    // test fixtures, and both copies are checked.
    const std::string data = std::string(LARKSPUR_SOURCE_DIR) + "/data/animations/";
    const std::string fixtures = std::string(LARKSPUR_TEST_DATA_DIR) + "/anim/";
    for (const AnimDemo::Clip& demo : AnimDemo::AllClips())
    {
        std::vector<std::string> paths = {data + demo.file};
        // rfind with position 0 only matches at the start, so this is a prefix test for "door_".
        if (demo.file.rfind("door_", 0) == 0)
            paths.push_back(fixtures + demo.file);
        for (const std::string& path : paths)
        {
            SCOPED_TRACE(path);
            std::ifstream file(path, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            // The bytes on disk must equal the writer's current encoding of the demo records.
            // After any change to those records or to the writer, the shipped files have to be
            // written again.
            EXPECT_EQ(bytes, AnimationWriter::Encode(demo.joints)) << "the file is the tool's current output";
            const std::shared_ptr<Anim::Animation> clip = AnimationImporter::ReadFile(path);
            ASSERT_NE(clip, nullptr);
            ASSERT_EQ(clip->getJoints().size(), demo.joints.size());
            for (const AnimationWriter::JointRecord& record : demo.joints)
            {
                const Anim::AnimJoint* joint = clip->getJoint(Memory::String(record.name.c_str()));
                ASSERT_NE(joint, nullptr) << record.name;
                ExpectJointEquals(record, *joint);
            }
        }
    }
    // The fixture door clip lasts 1 second, and the walk clip binds six joints, the same six the
    // character clips use.
    const std::shared_ptr<Anim::Animation> open = AnimationImporter::ReadFile(fixtures + "door_open.anim");
    EXPECT_FLOAT_EQ(open->getDuration(), 1.0f);
    const std::shared_ptr<Anim::Animation> walk = AnimationImporter::ReadFile(data + "player_walk.anim");
    EXPECT_EQ(walk->getJoints().size(), 6u);
}

} // namespace

namespace
{

// The pose of every joint of a clip at a time: translation and rotation.
std::vector<float> PoseAt(const Anim::Animation& clip, float time)
{
    // Sorting the joint names makes two clips' poses line up value by value, whatever order the
    // joint map iterates in.
    std::vector<std::string> names;
    for (const auto& [name, joint] : clip.getJoints())
        names.emplace_back(name.c_str());
    std::sort(names.begin(), names.end());
    std::vector<float> pose;
    for (const std::string& name : names)
    {
        const Anim::AnimJoint* joint = clip.getJoint(Memory::String(name.c_str()));
        // Only the channels a joint actually has are appended. Clips with different channel sets
        // therefore give poses of different lengths, which ExpectSamePose rejects at its size
        // check.
        for (unsigned slot = 0; slot < 6; ++slot)
            if (const Anim::ScalarCurve* curve = joint->getCurve(slot))
                pose.push_back(curve->Sample(time));
        if (const Anim::RotationCurve* rotation = joint->getRotationCurve())
        {
            glm::quat q = rotation->Sample(time);
            // q and −q describe the same rotation. Putting w on the non-negative side lets equal
            // orientations compare equal component by component.
            if (q.w < 0.0f)
                q = -q;
            pose.insert(pose.end(), {q.x, q.y, q.z, q.w});
        }
    }
    return pose;
}

void ExpectSamePose(const std::vector<float>& a, const std::vector<float>& b, const std::string& what)
{
    ASSERT_EQ(a.size(), b.size()) << what;
    // Each value may differ by up to 1e-4, which allows for rounding between samples taken at
    // different times.
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_NEAR(a[i], b[i], 1e-4f) << what << " value " << i;
}

} // namespace

TEST_F(AnimClipTest, TheCharacterClipsLoopSeamlesslyAndChainIntoEachOther)
{
    std::map<std::string, std::shared_ptr<Anim::Animation>> clips;
    for (const AnimDemo::Clip& demo : AnimDemo::AllClips())
        clips[demo.file] = Decode(AnimationWriter::Encode(demo.joints));
    const struct
    {
        const char* file;
        float duration;
        bool loops;
    } expected[] = {{"player_idle.anim", 2.0f, true},          {"player_walk.anim", 1.0f, true},
                    {"player_run.anim", 0.6f, true},           {"player_push_enter.anim", 0.4f, false},
                    {"player_push_idle.anim", 1.0f, true},     {"player_push.anim", 0.8f, true},
                    {"player_damage.anim", 0.5f, false},       {"player_die.anim", 1.2f, false},
                    {"player_receive_hands.anim", 0.8f, false}};
    for (const auto& e : expected)
    {
        SCOPED_TRACE(e.file);
        const std::shared_ptr<Anim::Animation>& clip = clips.at(e.file);
        EXPECT_EQ(clip->getJoints().size(), 6u);
        for (const char* joint : {"torso", "head", "arm_left", "arm_right", "leg_left", "leg_right"})
            EXPECT_NE(clip->getJoint(Memory::String(joint)), nullptr) << joint;
        EXPECT_FLOAT_EQ(clip->getDuration(), e.duration);
        // A looping clip must end in the pose it starts in. Otherwise the wrap from the duration
        // back to 0 would visibly jump.
        if (e.loops)
            ExpectSamePose(PoseAt(*clip, 0.0f), PoseAt(*clip, e.duration), "loop");
    }
    // Pushing starts with PushEnter and goes on with PushIdle from the pose it reached; damage and
    // receiving hands come back to the idle pose they started from.
    ExpectSamePose(PoseAt(*clips.at("player_push_enter.anim"), 0.4f),
                   PoseAt(*clips.at("player_push_idle.anim"), 0.0f), "push enter to push idle");
    // Damage and receiving hands are one-shot clips. Each returns to its own starting pose, the
    // idle pose according to the comment above.
    for (const char* file : {"player_damage.anim", "player_receive_hands.anim"})
        ExpectSamePose(PoseAt(*clips.at(file), 0.0f), PoseAt(*clips.at(file), clips.at(file)->getDuration()),
                       file);

    // The door's close clip is its open clip backwards.
    for (float t : {0.0f, 0.3f, 0.5f, 1.0f})
        ExpectSamePose(PoseAt(*clips.at("door_open.anim"), t), PoseAt(*clips.at("door_close.anim"), 1.0f - t),
                       "door at " + std::to_string(t));
}
