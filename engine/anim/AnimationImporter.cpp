/*
 * Parses the binary clip layout into an Animation through a bounds-checked byte cursor. ReadFile
 * loads the whole file into memory, and ReadBytes reads the joint count and then each joint
 * through ReadJoint, which fills seven channels through ReadChannel. The first failed check sets
 * an error string that stops the joint loop, so one warning is logged and no clip is returned.
 * Only a complete parse computes the duration.
 */
#include "anim/AnimationImporter.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Console.h"

RTTI_DEFINE_TYPE(Anim::AnimationImporter, "class Anim::AnimationImporter",
                 TResourceImporter<Anim::Animation>);

// Keys are copied byte for byte into floats, which matches the file's little-endian layout only on
// a little-endian host.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "clip keys are read as host floats");

namespace Anim
{

namespace
{

// The smallest joint record: name length and seven empty channels.
constexpr std::size_t MIN_JOINT_BYTES = 4 + 7 * 4;

// A cursor over the file's bytes whose reads fail instead of running past the end.
class ByteReader
{
public:
    ByteReader(const unsigned char* bytes, std::size_t size) : mBytes(bytes), mSize(size) {}

    std::size_t left() const { return mSize - mAt; }
    std::size_t offset() const { return mAt; }

    bool Read(void* out, std::size_t count)
    {
        // A read larger than the bytes left copies nothing and leaves the cursor in place.
        if (count > left())
            return false;
        if (count != 0)
            std::memcpy(out, mBytes + mAt, count);
        mAt += count;
        return true;
    }
    bool ReadU32(std::uint32_t& out) { return Read(&out, sizeof(out)); }

private:
    const unsigned char* mBytes;
    std::size_t mSize;
    std::size_t mAt = 0;
};

// Reads one channel (key count, then the keys in one block) into a curve; an empty channel leaves the
// pointer empty. False, with the reason in `error`, when the channel does not fit in the bytes left.
template <typename T>
bool ReadChannel(ByteReader& in, wkz::UniquePtr<AnimCurveT<T>>& curve, const char*& error)
{
    std::uint32_t count = 0;
    if (!in.ReadU32(count))
    {
        error = "a key count is cut short";
        return false;
    }
    if (count == 0)
        return true;
    // Dividing the bytes left, rather than multiplying the count, cannot overflow; with 100 bytes
    // left a float channel may hold at most 12 keys of 8 bytes.
    if (count > in.left() / sizeof(AnimKey<T>))
    {
        error = "a key count exceeds the bytes left";
        return false;
    }
    typename AnimCurveT<T>::KeyList keys(count);
    // This read cannot fail, because the count was just checked against the bytes left.
    in.Read(keys.data(), count * sizeof(AnimKey<T>));
    curve = wkz::MakeUnique<AnimCurveT<T>>(std::move(keys));
    return true;
}

bool ReadJoint(ByteReader& in, Animation& clip, const char*& error)
{
    std::int32_t nameLength = 0;
    if (!in.Read(&nameLength, sizeof(nameLength)))
    {
        error = "a joint name length is cut short";
        return false;
    }
    // A negative length is rejected before the cast, where it would become a huge size.
    if (nameLength < 0 || static_cast<std::size_t>(nameLength) > in.left())
    {
        error = "a joint name length exceeds the bytes left";
        return false;
    }
    Memory::String name(static_cast<std::size_t>(nameLength), '\0');
    in.Read(name.data(), name.size());

    AnimJoint joint;
    for (unsigned slot = 0; slot < AnimJoint::scScalarChannels; ++slot)
    {
        AnimJoint::ScalarCurvePtr curve;
        if (!ReadChannel(in, curve, error))
            return false;
        // A zero key count leaves the slot empty, so getCurve later returns null for it.
        if (curve)
            joint.AddCurve(std::move(curve), slot);
    }
    AnimJoint::RotationCurvePtr rotation;
    if (!ReadChannel(in, rotation, error))
        return false;
    // Set even when null, so an empty rotation channel leaves the joint without a rotation curve.
    joint.setRotationCurve(std::move(rotation));
    clip.AddJoint(name, std::move(joint));
    return true;
}

} // namespace

std::shared_ptr<Animation> AnimationImporter::ReadFile(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return nullptr;
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(file)),
                                           std::istreambuf_iterator<char>());
    return ReadBytes(bytes.data(), bytes.size(), path);
}

std::shared_ptr<Animation> AnimationImporter::ReadBytes(const unsigned char* bytes, std::size_t size,
                                                        const std::string& path)
{
    std::shared_ptr<Animation> clip = Memory::MakeShared<Animation>();
    ByteReader in(bytes, size);
    const char* error = nullptr;
    std::uint32_t jointCount = 0;
    // Each joint needs at least 32 bytes, so 64 bytes after the count allow at most two joints;
    // this also bounds the reserve below.
    if (!in.ReadU32(jointCount))
        error = "the joint count is cut short";
    else if (jointCount > in.left() / MIN_JOINT_BYTES)
        error = "the joint count exceeds the bytes left";
    else
    {
        clip->getJoints().reserve(jointCount);
        // ReadJoint's return value is not needed here: the error string it sets ends the loop.
        for (std::uint32_t i = 0; i < jointCount && !error; ++i)
            ReadJoint(in, *clip, error);
    }

    if (error)
    {
        detail::LogWarning("Anim::AnimationImporter::LoadFromFile", "The clip \"", path, "\" is malformed (",
                           error, " at byte ", in.offset(), "); it gives no clip.");
        return nullptr;
    }
    // Trailing bytes only produce a warning; the clip is still returned.
    if (in.left() != 0)
        detail::LogWarning("Anim::AnimationImporter::LoadFromFile", "The clip \"", path, "\" has ", in.left(),
                           " bytes after its last joint; they are ignored.");
    clip->ComputeDuration();
    return clip;
}

std::shared_ptr<IBase> AnimationImporter::LoadFromFile(const std::string& path,
                                                       const std::shared_ptr<IResource>&) const
{
    return ReadFile(path);
}

} // namespace Anim
