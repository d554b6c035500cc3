/*
 * Text component that loads its string, font, placement and colour from JSON and registers itself
 * with the "TextRenderer" of its named layer. The default font is assigned only when a resource
 * manager exists. Register remembers whatever renderer lookup returned, even none, and Unregister
 * removes the text by its own pointer. setLayer always ends by registering in the new layer,
 * whether or not the component was registered before.
 */
#include "gfx/TextCmp.h"

#include "core/TypeSerializer.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/TextRenderer.h"
#include "world/ResourceManager.h"

RTTI_DEFINE_TYPE(TextCmp, "class TextCmp", Component);
CREATOR_REGISTER(TextCmp);

PROPERTIES_BEGIN(TextCmp)
PROPERTY("layer", mLayerName);
PROPERTY("text", mText);
PROPERTY("use_screen_space", mbUseScreenSpace);
PROPERTY("position", mPosition);
PROPERTY("scale", mScale);
PROPERTY("color", mColor);
PROPERTY("font", mFont);
PROPERTIES_END

TextCmp::TextCmp()
{
    // Without a resource manager the font stays unassigned.
    if (ISingleton<ResourceManager>::hasInstance())
        mFont.Assign("Righteous-Regular.TTF");
}

TextCmp::TextCmp(const TextCmp& other)
    : Component(other), mbUseScreenSpace(other.mbUseScreenSpace), mPosition(other.mPosition),
      mScale(other.mScale), mColor(other.mColor), mFont(other.mFont), mText(other.mText),
      mLayerName(other.mLayerName)
{
}

TextCmp::~TextCmp() = default;

void TextCmp::Load(const Json::Value& value)
{
    if (!value.isObject())
        return;
    if (value.isMember("Component"))
        Component::Load(value["Component"]);
    TypeSerializer::Load(value["layer_name"], mLayerName);
    TypeSerializer::Load(value["text"], mText);
    mFont.Load(value["font"]);
    TypeSerializer::Load(value["position"], mPosition);
    TypeSerializer::Load(value["scale"], mScale);
    TypeSerializer::Load(value["color"], mColor);
    // The screen-space flag is read from "transform_screen", not from the property name
    // "use_screen_space".
    TypeSerializer::Load(value["transform_screen"], mbUseScreenSpace);
}

std::shared_ptr<Gfx::Layer> TextCmp::getLayer() const
{
    if (!ISingleton<Gfx::Graphics>::hasInstance())
        return nullptr;
    return ISingleton<Gfx::Graphics>::getInstance().getLayer(
        std::string(mLayerName.data(), mLayerName.size()));
}

std::shared_ptr<Gfx::TextRenderer> TextCmp::getRenderer() const
{
    // A missing layer or renderer is logged once by its lookup; the text is then not drawn.
    const std::shared_ptr<Gfx::Layer> layer = getLayer();
    return layer ? std::dynamic_pointer_cast<Gfx::TextRenderer>(layer->getRenderer("TextRenderer")) : nullptr;
}

void TextCmp::Register()
{
    const std::shared_ptr<Gfx::TextRenderer> renderer = getRenderer();
    // Stored even when empty, which leaves Unregister with no renderer to call.
    mRegisteredRenderer = renderer;
    if (renderer)
        renderer->AddText(std::static_pointer_cast<TextCmp>(SharedFromThis()));
}

void TextCmp::Unregister()
{
    const std::shared_ptr<Gfx::TextRenderer> renderer = mRegisteredRenderer.lock();
    mRegisteredRenderer.reset();
    // The text is removed by its raw pointer, not by a shared pointer.
    if (renderer)
        renderer->RemoveText(this);
}

void TextCmp::setLayer(const std::string& layerName)
{
    // Compares length and then bytes, so an equal name returns before any unregistering.
    if (layerName.size() == mLayerName.size() &&
        layerName.compare(0, layerName.size(), mLayerName.data(), mLayerName.size()) == 0)
        return;
    Unregister();
    mLayerName.assign(layerName.data(), layerName.size());
    // Registers unconditionally, unlike RenderableCmp, which restores only an earlier
    // registration.
    Register();
}
