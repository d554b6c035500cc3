#pragma once

#include <memory>
#include <string>

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <json/value.h>

#include "core/Factory.h"
#include "core/Memory.h"
#include "core/Property.h"
#include "core/RTTI.h"
#include "gfx/Font.h"
#include "world/Component.h"
#include "world/ResourceWrapper.h"

namespace Gfx
{
class Layer;
class TextRenderer;
} // namespace Gfx

// TextCmp: one line of text on screen (or in the world): the text, its font ("Righteous-Regular.TTF" by
// default), position, scale, colour and the name of the layer whose "TextRenderer" draws it ("World").
// It draws nothing itself: Register enters it in that renderer's list (a missing layer or renderer is
// logged once by its lookup and the text is then simply not drawn) and Unregister takes it out. The game
// changes the text in place through getText; the change shows at the next frame. Main thread only.
class TextCmp : public Component
{
public:
    RTTI_DECLARE_TYPE;
    CREATOR_DECLARE;
    PROPERTIES_DECLARE;

    using String = Memory::String;

    TextCmp();
    // Copies every field; the copy is registered nowhere.
    TextCmp(const TextCmp& other);
    ~TextCmp() override;

    std::shared_ptr<IClonable> Clone() override { return CloneAs(*this); }
    const char* getName() const override { return "TextCmp"; }
    void Register() override;
    void Unregister() override;

    // "Component" (its "active"), "layer_name", "text", "font", "position", "scale", "color",
    // "transform_screen" (use_screen_space), each when present and not null.
    void Load(const Json::Value& value) override;
    Json::Value Save() override { return Json::Value(); }

    String& getText() { return mText; }
    const String& getText() const { return mText; }
    // The layer of the layer name (the graphics system warns when there is none).
    std::shared_ptr<Gfx::Layer> getLayer() const;
    // Moves a registered text to another layer's renderer; the same name changes nothing.
    void setLayer(const std::string& layerName);
    const String& getLayerName() const { return mLayerName; }

    bool& getUseScreenSpace() { return mbUseScreenSpace; }
    bool getUseScreenSpace() const { return mbUseScreenSpace; }
    glm::vec3& getPosition() { return mPosition; }
    const glm::vec3& getPosition() const { return mPosition; }
    glm::vec2& getScale() { return mScale; }
    const glm::vec2& getScale() const { return mScale; }
    glm::vec4& getColor() { return mColor; }
    const glm::vec4& getColor() const { return mColor; }
    ResourceWrapper<Gfx::Font>& getFont() { return mFont; }
    const ResourceWrapper<Gfx::Font>& getFont() const { return mFont; }

private:
    std::shared_ptr<Gfx::TextRenderer> getRenderer() const;

    bool mbUseScreenSpace = true;
    glm::vec3 mPosition{0.0f};
    glm::vec2 mScale{1.0f};
    glm::vec4 mColor{1.0f};
    ResourceWrapper<Gfx::Font> mFont;
    String mText{"Lumo"};
    String mLayerName{"World"};
    // Set by Register, cleared by Unregister.
    std::weak_ptr<Gfx::TextRenderer> mRegisteredRenderer;
};
