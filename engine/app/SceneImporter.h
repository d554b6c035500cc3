#pragma once

#include <memory>
#include <string>

#include "core/RTTI.h"
#include "app/Scene.h"
#include "world/TResourceImporter.h"

// SceneImporter: makes the resources of ".scene" files (registered by the application). Loading a scene
// resource only creates an empty Scene holding the file's path and the scene's name (its resource name
// up to the first '.'); the document itself is read by Scene::Load when the scene is about to run.
class SceneImporter : public TResourceImporter<Scene>
{
public:
    RTTI_DECLARE_TYPE;

    // "data/levels/Level1.scene" -> "level1"
    static std::string SceneNameOf(const std::string& path);

protected:
    std::shared_ptr<IBase> LoadFromFile(const std::string& path,
                                        const std::shared_ptr<IResource>& resource) const override;
};
