#pragma once
// The convention every full-screen pass of the post effects follows: the unit "Quad" primitive stretched
// over the viewport by the "mv_mtx" scale (2, 2, 1), drawn once as indexed triangles and counted as one
// draw call of the graphics system.

#include <glm/mat4x4.hpp>

namespace Gfx
{

class FrameBuffer;
class Graphics;
struct Mesh;

// Position (0, 0, 0), scale (2, 2, 1), no rotation.
glm::mat4 FullScreenQuadMatrix();
// Binds the quad's vertex array and draws it; counts one draw call. A missing quad draws nothing.
void DrawFullScreenQuad(const Mesh* quad, Graphics* graphics);
// Binds the buffer's colour attachment on the unit through the texture-unit cache; a missing attachment
// binds nothing.
void BindColourTexture(FrameBuffer& buffer, int unit, unsigned attachment = 0);
// Selects the blur program's fragment subroutine: 0 blurs along x, 1 along y.
void SelectBlurDirection(unsigned index);

} // namespace Gfx
