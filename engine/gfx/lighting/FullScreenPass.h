#pragma once
// The convention every full-screen pass of the post effects follows: the unit "Quad" primitive stretched
// over the viewport by the "mv_mtx" scale (2, 2, 1), drawn once as indexed triangles and counted as one
// draw call of the graphics system.

#include <glm/mat4x4.hpp>

namespace Gfx
{

class Graphics;
struct Mesh;

// Position (0, 0, 0), scale (2, 2, 1), no rotation.
glm::mat4 FullScreenQuadMatrix();
// Binds the quad's vertex array and draws it; counts one draw call. A missing quad draws nothing.
void DrawFullScreenQuad(const Mesh* quad, Graphics* graphics);

} // namespace Gfx
