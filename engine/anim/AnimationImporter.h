#pragma once

#include <memory>
#include <string>

#include "anim/Animation.h"
#include "core/RTTI.h"
#include "world/TResourceImporter.h"

namespace Anim
{

// AnimationImporter: makes the resources of ".anim" files (registered by AnimationSystem::Initialize).
// Reading the binary clip is not in place yet: LoadFromFile gives an empty content pointer.
class AnimationImporter : public TResourceImporter<Animation>
{
public:
    RTTI_DECLARE_TYPE;

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};

} // namespace Anim
