#include "anim/AnimationImporter.h"

RTTI_DEFINE_TYPE(Anim::AnimationImporter, "class Anim::AnimationImporter",
                 TResourceImporter<Anim::Animation>);

namespace Anim
{

std::shared_ptr<IBase> AnimationImporter::LoadFromFile(const std::string&,
                                                       const std::shared_ptr<IResource>&) const
{
    return nullptr;
}

} // namespace Anim
