/*
 * Serializes joint records into the .anim byte layout: a joint count, then each joint's name
 * length and bytes, six scalar channels and one rotation channel. Every number is written as four
 * little-endian bytes.
 */
#include "anim/AnimationWriter.h"

#include <cstdint>
#include <cstring>
#include <fstream>

namespace Anim
{

namespace
{

void PutU32(std::string& out, std::uint32_t value)
{
    // Lowest byte first, whatever the host order; 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8)
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
}

void PutF32(std::string& out, float value)
{
    std::uint32_t bits = 0;
    // Copies the float's bit pattern, so every value, negative zero included, round-trips exactly.
    std::memcpy(&bits, &value, sizeof(bits));
    PutU32(out, bits);
}

} // namespace

std::string AnimationWriter::Encode(const JointRecords& joints)
{
    std::string out;
    PutU32(out, static_cast<std::uint32_t>(joints.size()));
    for (const JointRecord& joint : joints)
    {
        PutU32(out, static_cast<std::uint32_t>(joint.name.size()));
        out += joint.name;
        for (const std::vector<AnimKey<float>>& channel : joint.scalar)
        {
            PutU32(out, static_cast<std::uint32_t>(channel.size()));
            for (const AnimKey<float>& key : channel)
            {
                PutF32(out, key.value);
                PutF32(out, key.time);
            }
        }
        PutU32(out, static_cast<std::uint32_t>(joint.rotation.size()));
        for (const AnimKey<glm::quat>& key : joint.rotation)
        {
            // The quaternion goes out in the x, y, z, w order of the file layout, followed by the
            // time.
            PutF32(out, key.value.x);
            PutF32(out, key.value.y);
            PutF32(out, key.value.z);
            PutF32(out, key.value.w);
            PutF32(out, key.time);
        }
    }
    return out;
}

bool AnimationWriter::WriteFile(const std::string& path, const JointRecords& joints)
{
    const std::string bytes = Encode(joints);
    // trunc discards an existing file's bytes, so a shorter clip leaves no stale tail behind.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file)
        return false;
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace Anim
