#version 430 core
// Unlit particles that fade where they meet the scene: the render stage binds the G-buffer's second
// attachment (view-space position, w = 1 where geometry was drawn) on unit 31 and the scene buffer's
// second attachment on unit 30; the stage masks that attachment from drawing while this runs.
struct MaterialBlock
{
    vec3 diffuse;
    vec4 specular;
    float normalStrength;
    int textures[10];
};
layout(location = 250) uniform sampler2D uTextures[32];
layout(location = 282) uniform MaterialBlock uMaterials[6];

in vec2 vUV;
in vec4 vColour;
in vec3 vViewPosition;
layout(location = 0) out vec4 colour;

void main()
{
    int unit = uMaterials[0].textures[0];
    vec4 texel = unit >= 0 && unit < 30 ? texture(uTextures[unit], vUV) : vec4(1.0);
    vec4 geometry = texelFetch(uTextures[31], ivec2(gl_FragCoord.xy), 0);
    float fade = 1.0;
    if (geometry.w > 0.0)
        fade = clamp((vViewPosition.z - geometry.z) * 2.0, 0.0, 1.0);
    // A round, soft-edged puff.
    float radial = 1.0 - clamp(length(vUV - vec2(0.5)) * 2.0, 0.0, 1.0);
    colour = vColour * texel * vec4(1.0, 1.0, 1.0, fade * radial);
}
