#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/mat4x4.hpp>

#include "core/RTTI.h"
#include "gfx/IRenderer.h"
#include "gfx/Mesh.h"

class TextCmp;

namespace Gfx
{

class Font;

// TextRenderer: draws the text components of its layer ("TextRenderer", program "text_shader.prog") in
// the layer's "Text rendering" stage. Each active, non-empty text whose font loaded becomes instanced
// draws of the "Quad" mesh, one instance per drawn character, textured from the font's glyph atlas
// (layer = code - 32), laid out on one line from the glyph metrics and centred on its position's x.
// Texts longer than the shader's arrays (scChunk instances) are drawn in several draws. Bytes without a
// glyph never index the glyph table: an accented Latin letter written in UTF-8 ("ó") is drawn with its
// plain letter, any other byte sequence outside 32..122 advances by a space. TextCmp adds and removes
// itself (Register, Unregister); the list holds the components strongly. Main thread only.
class TextRenderer : public IRenderer
{
public:
    RTTI_DECLARE_TYPE;

    // The length of the "transformations" and "char_ids" arrays of text_shader.
    static constexpr unsigned scChunk = 128;

    using TextList = std::vector<std::shared_ptr<TextCmp>>;

    explicit TextRenderer(const std::string& name) : IRenderer(name) {}

    void Render() override;
    void PrepareRenderables() override {}
    void PrepareShadowCasters() override {}
    void RegisterRenderable(const std::shared_ptr<RenderableCmp>&) override {}
    void UnregisterRenderable(const std::shared_ptr<RenderableCmp>&) override {}
    std::uint32_t getRenderableCount() const override { return static_cast<std::uint32_t>(mTexts.size()); }

    void AddText(const std::shared_ptr<TextCmp>& text) { mTexts.push_back(text); }
    // Removes the first entry of that component, keeping the order of the others.
    void RemoveText(const TextCmp* text);
    const TextList& getTexts() const { return mTexts; }
    // Instances per draw of the last Render, in draw order.
    const std::vector<unsigned>& getLastDrawSizes() const { return mDrawSizes; }

    // Lays the text out: one model matrix (times the camera's projection x view unless the text is in
    // screen space) and one atlas layer per drawn character. `viewProjection` is the camera's; the window
    // size gives the aspect that keeps glyphs in their pixel proportions.
    static void LayoutText(const TextCmp& text, const Font& font, const glm::mat4& viewProjection,
                           float aspect, std::vector<glm::mat4>& matrices, std::vector<std::int32_t>& ids);

    // The glyph code a character starting at text[i] is drawn with (0 for none: advance by a space) and
    // the number of bytes it takes.
    static unsigned char GlyphCode(const char* text, std::size_t length, std::size_t i, std::size_t& bytes);

private:
    TextList mTexts;
    ResourceWrapper<Mesh> mQuad;
    std::vector<glm::mat4> mMatrices;
    std::vector<std::int32_t> mIds;
    std::vector<unsigned> mDrawSizes;
};

} // namespace Gfx
