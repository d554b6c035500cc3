#pragma once

#include <array>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "anim/AnimCurve.h"

namespace Anim
{

// AnimationWriter: turns joint records into the bytes of a ".anim" file (the layout AnimationImporter
// reads), in the order given, so the same records always give the same bytes. Used by the clip authoring
// tool and by tests. Plain standard containers: it needs no engine module. Any thread.
class AnimationWriter
{
public:
    struct JointRecord
    {
        std::string name;
        // Slots 0 to 5: translation x, y, z, scale x, y, z; an empty vector is a channel without curve.
        std::array<std::vector<AnimKey<float>>, 6> scalar;
        std::vector<AnimKey<glm::quat>> rotation;
    };
    using JointRecords = std::vector<JointRecord>;

    static std::string Encode(const JointRecords& joints);
    // Writes the bytes of the records to path; false when the file cannot be written.
    static bool WriteFile(const std::string& path, const JointRecords& joints);
};

} // namespace Anim
