#pragma once

#include <cstddef>
#include <memory>
#include <string>

#include "anim/Animation.h"
#include "core/RTTI.h"
#include "world/TResourceImporter.h"

namespace Anim
{

// AnimationImporter: makes the resources of ".anim" files (registered by AnimationSystem::Initialize) and
// reads a clip on the resource's first use.
//
// The file is raw little-endian records without a header: u32 joint count, then per joint an i32 name
// length, the name's bytes, six scalar channels (u32 key count, then keys of f32 value and f32 time) and
// one rotation channel (u32 key count, then keys of f32 x, y, z, w and f32 time). A later joint of the same
// name replaces an earlier one whole. Every count and length is checked against the bytes left: a file
// that is short or announces more than it holds gives no clip (the load fails, as for a file that cannot
// be opened, so a component asking for it warns and pauses) and one warning naming the file; bytes after
// the last joint are reported and ignored. Main thread only.
class AnimationImporter : public TResourceImporter<Animation>
{
public:
    RTTI_DECLARE_TYPE;

    // The clip of the file at path, with its duration; empty when the file cannot be opened (no message).
    static std::shared_ptr<Animation> ReadFile(const std::string& path);
    // The clip held by `size` bytes, or empty when they are malformed; `path` names the file in the
    // warning about a malformed one.
    static std::shared_ptr<Animation> ReadBytes(const unsigned char* bytes, std::size_t size,
                                                const std::string& path);

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

} // namespace Anim
