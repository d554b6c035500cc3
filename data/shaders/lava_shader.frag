#version 430 core
// Lava into the G-buffer (the encoding of deferred.frag): the glow texture, flowing along the
// displacement texture, as albedo and as emissive light that pulses with what_the_fuck (0 to 0.6); the
// height map darkens the crust between the glowing veins.
layout(binding = 0) uniform sampler2D lava_glow;
layout(binding = 1) uniform sampler2D displacement;
layout(binding = 2) uniform sampler2D height_map;

uniform float what_the_fuck;

in vec3 vViewPosition;
in vec2 vUV;
in vec3 vNormal;

layout(location = 0) out vec4 gAlbedo;
layout(location = 1) out vec4 gPosition;
layout(location = 2) out vec4 gNormal;
layout(location = 3) out vec4 gSpecular;
layout(location = 4) out vec4 gEmissive;

void main()
{
    vec2 flow = (texture(displacement, vUV * 0.5 + vec2(what_the_fuck * 0.1)).rg - 0.5) * 0.05;
    vec3 glow = texture(lava_glow, vUV + flow).rgb;
    float crust = texture(height_map, vUV * 2.0 + flow).r;
    vec3 albedo = glow * (0.6 + 0.4 * crust);
    gAlbedo = vec4(albedo, 1.0);
    gPosition = vec4(vViewPosition, 1.0);
    gNormal = vec4(normalize(vNormal), 1.0);
    gSpecular = vec4(vec3(0.05), 8.0);
    gEmissive = vec4(glow * (0.5 + what_the_fuck), 1.0);
}
