#version 430 core
// Screen-space ambient occlusion from the G-buffer: view-space position (w = 1 where geometry was drawn)
// on unit 0, view-space normal on unit 1, a 4 x 4 tiling of rotation vectors on unit 2. Up to 64 kernel
// samples in the normal's hemisphere, scaled by a radius that grows from min_radius near the eye to
// max_radius at the far plane, count as occluded where the surface seen at their screen position lies in
// front of them. Writes the factor (1 = open) raised to `strength`. A sample count below 1, a radius of 0
// or a pixel without geometry gives 1, never NaN.
layout(binding = 0) uniform sampler2D positions;
layout(binding = 1) uniform sampler2D normals;
layout(binding = 2) uniform sampler2D noise;

uniform vec3 samples_vec[64];
uniform int sample_count;
uniform float min_radius;
uniform float max_radius;
uniform float strength;
uniform int window_width;
uniform int window_height;
uniform mat4 projection_mtx;
uniform float far_plane;

in vec2 tex_coord;

layout(location = 0) out vec4 colour;

void main()
{
    int count = clamp(sample_count, 0, 64);
    vec4 position = texture(positions, tex_coord);
    vec3 normal = texture(normals, tex_coord).xyz;
    float depth = -position.z;
    float radius = mix(min_radius, max_radius, clamp(depth / max(far_plane, 1e-4), 0.0, 1.0));
    if (count < 1 || position.w <= 0.0 || dot(normal, normal) < 1e-8 || radius <= 0.0)
    {
        colour = vec4(1.0);
        return;
    }
    normal = normalize(normal);

    vec2 noise_scale = vec2(max(window_width, 4), max(window_height, 4)) / 4.0;
    vec3 random = texture(noise, tex_coord * noise_scale).xyz;
    vec3 tangent = random - normal * dot(random, normal);
    if (dot(tangent, tangent) < 1e-6)
        tangent = abs(normal.x) < 0.9 ? cross(normal, vec3(1.0, 0.0, 0.0)) : cross(normal, vec3(0.0, 1.0, 0.0));
    tangent = normalize(tangent);
    mat3 tbn = mat3(tangent, cross(normal, tangent), normal);

    const float bias = 0.025;
    float occlusion = 0.0;
    for (int i = 0; i < count; ++i)
    {
        vec3 probe = position.xyz + tbn * samples_vec[i] * radius;
        vec4 clip = projection_mtx * vec4(probe, 1.0);
        if (clip.w <= 0.0)
            continue;
        vec2 uv = clip.xy / clip.w * 0.5 + 0.5;
        if (any(lessThan(uv, vec2(0.0))) || any(greaterThan(uv, vec2(1.0))))
            continue;
        vec4 seen = texture(positions, uv);
        if (seen.w <= 0.0)
            continue;
        float range = smoothstep(0.0, 1.0, radius / max(abs(position.z - seen.z), 1e-4));
        occlusion += (seen.z >= probe.z + bias ? 1.0 : 0.0) * range;
    }
    float open = clamp(1.0 - occlusion / float(count), 0.0, 1.0);
    float factor = strength > 0.0 ? pow(open, strength) : 1.0;
    colour = vec4(vec3(factor), 1.0);
}
