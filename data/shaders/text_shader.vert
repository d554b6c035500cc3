#version 430 core
// One instance per character: its quad's matrix (model, or projection x view x model for text in the
// world) and its layer in the font atlas. The arrays hold one chunk of a text (TextRenderer::scChunk).
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUV;

uniform mat4 transformations[128];
uniform int char_ids[128];

out vec2 vUV;
flat out int vLayer;

void main()
{
    // The glyph's first bitmap row sits at texel row 0: the top of the quad.
    vUV = vec2(aUV.x, 1.0 - aUV.y);
    vLayer = char_ids[gl_InstanceID];
    gl_Position = transformations[gl_InstanceID] * vec4(aPosition, 1.0);
}
