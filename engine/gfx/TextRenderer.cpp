/*
 * Turns each registered TextCmp into instanced quad draws. GlyphCode maps the bytes at a position
 * to an atlas glyph code, folding a two-byte UTF-8 Latin-1 letter to a plain letter through
 * PlainLetter. LayoutText calls it twice per text: first to measure the line's horizontal span,
 * then to place one model matrix and one atlas layer per drawable character, shifted by half that
 * span. Render sets the camera and program uniforms once. Then, for every active text, it binds
 * the font atlas, lays the text out into the reused mMatrices and mIds buffers and draws them in
 * slices of at most scChunk instances, recording each slice size in mDrawSizes.
 */
#include "gfx/TextRenderer.h"

#include <algorithm>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>

#include "gfx/Camera3D.h"
#include "gfx/Font.h"
#include "gfx/Graphics.h"
#include "gfx/Layer.h"
#include "gfx/Mesh.h"
#include "gfx/TextCmp.h"
#include "gfx/Texture.h"
#include "platform/Window.h"

RTTI_DEFINE_TYPE(Gfx::TextRenderer, "class Gfx::TextRenderer", Gfx::IRenderer);

namespace Gfx
{

namespace
{
// The plain letter drawn for a Latin-1 character (code points 0xA0 to 0xFF), 0 for none.
unsigned char PlainLetter(unsigned codePoint)
{
    static const char table[] =
        // A0-BF: only the inverted marks have a stand-in
        " !      "
        "        "
        "        "
        "       ?"
        // C0-DF
        "AAAAAAACEEEEIIII"
        "DNOOOOO OUUUUY  "
        // E0-FF
        "aaaaaaaceeeeiiii"
        "dnooooo ouuuuy y";
    // Code points 0x80 to 0x9F and anything past Latin-1, such as a three- or four-byte sequence,
    // fall out here.
    if (codePoint < 0xA0 || codePoint > 0xFF)
        return 0;
    const char c = table[codePoint - 0xA0];
    return c == ' ' ? 0 : static_cast<unsigned char>(c);
}
} // namespace

unsigned char TextRenderer::GlyphCode(const char* text, std::size_t length, std::size_t i, std::size_t& bytes)
{
    // bytes starts at 1 so that each early return below advances by one byte; only a complete,
    // well-formed sequence sets it to its full length.
    bytes = 1;
    const unsigned char lead = static_cast<unsigned char>(text[i]);
    if (lead >= Font::scFirstCode && lead <= Font::scLastCode)
        return lead;
    // Remaining ASCII bytes (control characters and those past the font's last code) have no
    // glyph.
    if (lead < 0x80)
        return 0;
    // A UTF-8 sequence is one character; a broken one is taken byte by byte.
    std::size_t size = 0;
    unsigned codePoint = 0;
    // The lead byte's high bits give the sequence length and its low bits the top bits of the code
    // point; a stray continuation byte or an invalid lead matches none of these.
    if ((lead & 0xE0) == 0xC0)
    {
        size = 2;
        codePoint = lead & 0x1F;
    }
    else if ((lead & 0xF0) == 0xE0)
    {
        size = 3;
        codePoint = lead & 0x0F;
    }
    else if ((lead & 0xF8) == 0xF0)
    {
        size = 4;
        codePoint = lead & 0x07;
    }
    else
        return 0;
    // A sequence cut off by the end of the text is never read past length.
    if (i + size > length)
        return 0;
    for (std::size_t k = 1; k < size; ++k)
    {
        const unsigned char next = static_cast<unsigned char>(text[i + k]);
        if ((next & 0xC0) != 0x80)
            return 0;
        // Example: "ó" as 0xC3 0xB3: the lead gives 0x03, the continuation adds 0x33, so codePoint
        // = (0x03 << 6) | 0x33 = 0xF3.
        codePoint = (codePoint << 6) | (next & 0x3F);
    }
    bytes = size;
    // Longer sequences consume all their bytes even when PlainLetter has nothing for them, so one
    // non-Latin-1 character costs one space, not several.
    return PlainLetter(codePoint);
}

void TextRenderer::RemoveText(const TextCmp* text)
{
    const auto found = std::find_if(mTexts.begin(), mTexts.end(),
                                    [text](const std::shared_ptr<TextCmp>& t) { return t.get() == text; });
    if (found != mTexts.end())
        mTexts.erase(found);
}

void TextRenderer::LayoutText(const TextCmp& text, const Font& font, const glm::mat4& viewProjection,
                              float aspect, std::vector<glm::mat4>& matrices, std::vector<std::int32_t>& ids)
{
    // Both outputs are cleared first, so a missing space glyph leaves them empty and Render skips
    // the text.
    matrices.clear();
    ids.clear();
    const Font::Glyph* space = font.getGlyph(' ');
    if (space == nullptr)
        return;
    const TextCmp::String& string = text.getText();
    const glm::vec3& position = text.getPosition();
    const float sx = text.getScale().x;
    // The vertical scale is multiplied by the window aspect: at 1600 x 900 a y scale of 1 becomes
    // about 1.78.
    const float sy = text.getScale().y * aspect;
    // The glyph advance is divided by 64 before scaling: an advance of 640 at x scale 0.5 moves
    // the cursor 5 units.
    const auto advance = [sx](const Font::Glyph& g)
    { return static_cast<float>(static_cast<std::uint32_t>(g.advance)) / 64.0f * sx; };

    // Measuring pass: the span the drawn glyphs cover.
    float cursor = position.x;
    float minX = std::numeric_limits<float>::max();
    float maxX = -std::numeric_limits<float>::max();
    // Characters without a glyph are measured with the space glyph, so unknown bytes at either end
    // still widen the span.
    for (std::size_t i = 0, bytes = 1; i < string.size(); i += bytes)
    {
        const unsigned char code = GlyphCode(string.data(), string.size(), i, bytes);
        const Font::Glyph* g = code != 0 ? font.getGlyph(code) : space;
        const float x0 = cursor + static_cast<float>(g->left) * sx;
        const float x1 = x0 + static_cast<float>(g->width) * sx;
        minX = std::min(minX, x0);
        maxX = std::max(maxX, x1);
        cursor += advance(*g);
    }
    // offset is minus half the covered width, which pulls the line back so its middle sits near
    // position.x; a span from 100 to 300 gives -100.
    const float offset = (minX - maxX) * 0.5f;

    // Placing pass: every quad spans one atlas cell, whose glyph bitmap occupies the cell's corner.
    const float w = static_cast<float>(font.getCellWidth()) * sx;
    const float h = static_cast<float>(font.getCellHeight()) * sy;
    cursor = position.x;
    for (std::size_t i = 0, bytes = 1; i < string.size(); i += bytes)
    {
        const unsigned char code = GlyphCode(string.data(), string.size(), i, bytes);
        const Font::Glyph* g = code != 0 ? font.getGlyph(code) : space;
        // Unknown characters produce no quad but still advance the cursor, matching the measuring
        // pass.
        if (code != 0)
        {
            const glm::vec3 centre(offset + cursor + static_cast<float>(g->left) * sx + w / 2.0f,
                                   position.y + static_cast<float>(g->top) * sy - 12.0f - h / 2.0f,
                                   position.z);
            const glm::mat4 model =
                glm::scale(glm::translate(glm::mat4(1.0f), centre), glm::vec3(w, h, 1.0f));
            matrices.push_back(text.getUseScreenSpace() ? model : viewProjection * model);
            // The atlas layer index is the code minus the font's first code.
            ids.push_back(static_cast<std::int32_t>(code) - Font::scFirstCode);
        }
        cursor += advance(*g);
    }
}

void TextRenderer::Render()
{
    // Cleared before any early return, so getLastDrawSizes reports no draws when the pass is
    // skipped.
    mDrawSizes.clear();
    if (mTexts.empty())
        return;
    OGLProgram* program = mProgram.get();
    if (program == nullptr)
        return;
    // The quad mesh is looked up lazily, and the lookup is retried on every frame that has text
    // until it succeeds.
    if (!mQuad.isValid())
        mQuad.TryAssign("Quad");
    const Mesh* quad = mQuad.get();
    if (quad == nullptr)
        return;

    SetCameraUniforms(*program);
    const GLint transformations = program->getUniformLocation("transformations");
    const GLint charIds = program->getUniformLocation("char_ids");
    // Any kind of camera places texts in the world (the "Menu" layer's is a 2D one).
    const std::shared_ptr<Layer> layer = getLayer();
    const std::shared_ptr<Camera> camera = layer ? layer->getCamera() : nullptr;
    // Without a layer or camera the identity is used, so world texts are placed as if already in
    // clip space.
    const glm::mat4 viewProjection = camera ? camera->getProjMtx() * camera->getViewMtx() : glm::mat4(1.0f);
    program->setUniformMat4("proj_mtx", &viewProjection[0][0]);

    // The aspect stays 1 when there is no window or its size is zero, which also avoids dividing
    // by zero.
    float aspect = 1.0f;
    if (ISingleton<Window>::hasInstance())
    {
        const glm::ivec2& size = ISingleton<Window>::getInstance().getWindowSize();
        if (size.x > 0 && size.y > 0)
            aspect = static_cast<float>(size.x) / static_cast<float>(size.y);
    }

    // A copy: a text's removal from the list during the draw cannot invalidate the walk.
    const TextList texts = mTexts;
    for (const std::shared_ptr<TextCmp>& text : texts)
    {
        if (!text->isActive() || text->getText().empty())
            continue;
        const Font* font = text->getFont().get();
        if (font == nullptr || !font->isValid())
            continue;
        // This bind goes through the texture-unit cache, so consecutive texts with the same font
        // bind the atlas only once.
        Texture::BindName(0, GL_TEXTURE_2D_ARRAY, font->getAtlasHandle());
        LayoutText(*text, *font, viewProjection, aspect, mMatrices, mIds);
        if (mIds.empty())
            continue;
        const glm::vec4& colour = text->getColor();
        glUniform4f(program->getUniformLocation("text_color"), colour.r, colour.g, colour.b, colour.a);
        // Example: 300 drawable characters with scChunk 128 make three draws of 128, 128 and 44
        // instances, each uploading its own slice of both arrays.
        for (std::size_t first = 0; first < mIds.size(); first += scChunk)
        {
            const GLsizei count = static_cast<GLsizei>(std::min<std::size_t>(scChunk, mIds.size() - first));
            glUniformMatrix4fv(transformations, count, GL_FALSE, &mMatrices[first][0][0]);
            glUniform1iv(charIds, count, &mIds[first]);
            glBindVertexArray(quad->mVAO);
            glDrawElementsInstanced(GL_TRIANGLES, static_cast<GLsizei>(quad->mIndexCount), GL_UNSIGNED_INT,
                                    nullptr, count);
            // Draw calls are counted only when the graphics system exists.
            if (ISingleton<Graphics>::hasInstance())
                ISingleton<Graphics>::getInstance().CountDrawCall();
            mDrawSizes.push_back(static_cast<unsigned>(count));
        }
    }
}

} // namespace Gfx
