/*
 * Implements the shared helpers of the full-screen passes: the quad matrix, the indexed quad draw,
 * binding a colour attachment and choosing the blur subroutine.
 */
#include "gfx/lighting/FullScreenPass.h"

#include <glm/gtc/matrix_transform.hpp>

#include "gfx/FrameBuffer.h"
#include "gfx/Graphics.h"
#include "gfx/Mesh.h"

namespace Gfx
{

glm::mat4 FullScreenQuadMatrix()
{
    return glm::scale(glm::mat4(1.0f), glm::vec3(2.0f, 2.0f, 1.0f));
}

void DrawFullScreenQuad(const Mesh* quad, Graphics* graphics)
{
    if (quad == nullptr)
        return;
    glBindVertexArray(quad->mVAO);
    // Indices are 32-bit and the count comes from the mesh. The quad's vertex array is left bound.
    glDrawElements(GL_TRIANGLES, GLsizei(quad->mIndexCount), GL_UNSIGNED_INT, nullptr);
    if (graphics)
        graphics->CountDrawCall();
}

void BindColourTexture(FrameBuffer& buffer, int unit, unsigned attachment)
{
    if (Texture* texture = buffer.getColorTexture(attachment))
        texture->Bind(unit);
}

void SelectBlurDirection(unsigned index)
{
    // Subroutine choices are lost whenever the current program changes, so this call must follow
    // the blur program's Use.
    const GLuint subroutine = index;
    glUniformSubroutinesuiv(GL_FRAGMENT_SHADER, 1, &subroutine);
}

} // namespace Gfx
