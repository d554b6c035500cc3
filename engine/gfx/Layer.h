#pragma once

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "core/IBase.h"
#include "core/RTTI.h"

class Camera;

namespace Gfx
{

class Graphics;
class IRenderer;

// Layer: one named pass over the scene, drawn with the camera registered under its camera name.
//
// Made as a shared object by the scene for each new name of its layers document (Load reads "name",
// "camera_name" and "visible"), then handed to Gfx::Graphics::AddLayer, which runs Initialize and
// switches its bloom on; the graphics system keeps it for the rest of the run. The camera is looked up
// by name lazily, on every getCamera while the layer holds no live camera, so a layer may be loaded
// before its camera's entity exists. Main thread only.
class Layer : public IBase, public IPersistable, public std::enable_shared_from_this<Layer>
{
public:
    RTTI_DECLARE_TYPE;

    Layer();
    ~Layer() override;

    // "name" and "camera_name" (strings; absent or null keeps the value, another type throws the JSON
    // library's error) and "visible" (bool, when present and not null).
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    // Builds the layer's render pipeline; run once by the graphics system when it adds the layer.
    void Initialize();
    // Draws the layer into the window's frame buffer (called by Gfx::Graphics::RenderScene).
    void Render();

    // The layer's camera; when it holds none it first tries the camera named in its data. Still none:
    // "In layer '<name>' getting null camera." is logged and the result is empty.
    std::shared_ptr<Camera> getCamera();
    // Attaches the camera registered under the name; none registered: a warning, nothing changes.
    void setCamera(const std::string& name);
    // Attaches the camera and takes its owner entity's name as the camera name; empty: a warning.
    void setCamera(const std::shared_ptr<Camera>& camera);

    // Appends a renderer made for this layer (it gets a weak reference back).
    void AddRenderer(const std::shared_ptr<IRenderer>& renderer);
    // The first renderer of exactly that name; none: "Renderer '<name>' not found." and empty.
    std::shared_ptr<IRenderer> getRenderer(const std::string& name) const;
    // The renderer at that index; past the end: "In renderer: '<layer>' Index <i> is out of boundaries."
    // and empty.
    std::shared_ptr<IRenderer> getRenderer(unsigned index) const;
    const std::vector<std::shared_ptr<IRenderer>>& getRenderers() const { return mRenderers; }
    // The sum of the renderers' renderable counts.
    unsigned getRenderableCount() const;

    const std::string& getName() const { return mName; }
    void setName(const std::string& name) { mName = name; }
    const std::string& getCameraName() const { return mCameraName; }
    bool isVisible() const { return mbVisible; }
    void setVisible(bool visible) { mbVisible = visible; }
    bool& getBlurred() { return mbBlurred; }
    // The bloom switch: off when made; the scene and AddLayer switch it on, the "BLOOM" action toggles it.
    bool isBloomEnabled() const { return mbBloomEnabled; }
    void setBloomEnabled(bool enabled) { mbBloomEnabled = enabled; }
    // 0 lit, 1 unlit.
    unsigned getLightingMode() const { return mLightingMode; }
    void setLightingMode(unsigned mode) { mLightingMode = mode; }
    bool isInitialized() const { return mpGraphics != nullptr; }

private:
    // Renders the named renderer when the layer has it (silently skipped otherwise).
    void RenderRenderer(const char* name);

    std::vector<std::shared_ptr<IRenderer>> mRenderers;
    std::string mName;
    std::string mCameraName;
    std::weak_ptr<Camera> mCamera;
    bool mbVisible = true;
    bool mbBlurred = false;
    bool mbBloomEnabled = false;
    unsigned mLightingMode = 0;
    Graphics* mpGraphics = nullptr;
};

} // namespace Gfx
