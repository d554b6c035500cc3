#version 430 core
// One lighting pass over the G-buffer (encoding in deferred.frag): up to 15 point lights, one directional
// and one spot light, Blinn-Phong. Output 0 is the diffuse and ambient light, output 1 the specular light
// (already times the surface's specular colour); both are added into the light buffer with alpha 1 on
// surfaces and 0 on the background. Subroutine 0 lights; subroutine 1 (the unlit path) writes the albedo
// and emissive colour into the scene image instead.
//
// Attenuation: d the distance to the light, x = (d - min) / (max - min) clamped to [0, 1], 0 beyond max;
// curve 0: 1 - x, 1: (1 - x)^2, 2: 1 - smoothstep(0, 1, x). A light whose min and max agree lights fully
// inside max. The directional light is not attenuated (its block carries cascade distances).
//
// Shadows (with enable_shadows): a light's shadow value is -2 (none), -1 (its per-frame map) or the layer
// of its baked map, read besides the per-frame one. Point maps hold the distance to the light over its
// range; spot, directional and cascade maps the projected depth, compared as distances along the light.
// A shadowed pixel keeps shadow_strength of the light's diffuse and specular, not of its ambient term.
// The cascade of a pixel is chosen by its depth fraction between the camera's near and far planes, as
// the cascades were cut (cascade_thresholds).
struct PointLight
{
    vec3 diffuse;
    vec3 ambient;
    vec3 specular;
    float min_distance_sq;
    float max_distance_sq;
    int interpolation_curve;
    int shadow;
    vec3 position;
};
struct DirectionalLight
{
    vec3 diffuse;
    vec3 ambient;
    vec3 specular;
    float min_distance_sq;
    float cascade_distances_sq[3];
    int interpolation_curve;
    int shadow;
    int cascade_layer;
    vec3 direction;
    vec3 position;
    mat4 matrices[3];
};
struct SpotLight
{
    vec3 diffuse;
    vec3 ambient;
    vec3 specular;
    float min_distance_sq;
    float max_distance_sq;
    int interpolation_curve;
    int shadow;
    vec3 position;
    vec3 direction;
    float cos_inner;
    float cos_outer;
    mat4 matrix;
};

layout(location = 10) uniform PointLight point_lights[15];
layout(location = 130) uniform DirectionalLight dir_light;
layout(location = 145) uniform SpotLight spot_light;

uniform int num_pointlights;
uniform int num_dirlights;
uniform int num_spotlights;
uniform mat4 inverse_cam_mtx;
uniform int enable_shadows;
uniform float shadow_strength;
uniform float near_plane;
uniform float far_plane;
uniform float cascade_thresholds[2];

layout(binding = 0) uniform sampler2D g_albedo;
layout(binding = 1) uniform sampler2D g_position;
layout(binding = 2) uniform sampler2D g_normal;
layout(binding = 3) uniform sampler2D g_specular;
layout(binding = 4) uniform sampler2D g_emissive;
layout(binding = 7) uniform samplerCubeArray point_shadows;
layout(binding = 8) uniform sampler2DArray directional_shadows;
layout(binding = 9) uniform sampler2DArray spot_shadows;
layout(binding = 10) uniform samplerCubeArray static_point_shadows;
layout(binding = 11) uniform sampler2DArray static_directional_shadows;
layout(binding = 12) uniform sampler2DArray static_spot_shadows;
layout(binding = 13) uniform sampler2DArray cascade_shadows;
// Whether the directional light's matrices are its three cascades; its baked map's matrix.
uniform int dir_cascaded;
uniform mat4 dir_static_mtx;

in vec2 tex_coord;

layout(location = 0) out vec4 light_diffuse;
layout(location = 1) out vec4 light_specular;

subroutine void LightingMode();
subroutine uniform LightingMode lighting_mode;

float Attenuate(float distanceSq, float minSq, float maxSq, int curve)
{
    if (distanceSq > maxSq)
        return 0.0;
    float low = sqrt(max(minSq, 0.0));
    float high = sqrt(max(maxSq, 0.0));
    if (high - low <= 0.0)
        return 1.0;
    float x = clamp((sqrt(distanceSq) - low) / (high - low), 0.0, 1.0);
    if (curve == 1)
        return (1.0 - x) * (1.0 - x);
    if (curve == 2)
        return 1.0 - smoothstep(0.0, 1.0, x);
    return 1.0 - x;
}

// Adds one light arriving from direction l (unit, towards the light) with the given strength; lit is 1
// outside shadow and shadow_strength inside.
void Shade(vec3 n, vec3 v, vec3 l, float strength, float lit, vec3 diffuse, vec3 ambient, vec3 specular,
           vec4 surface, inout vec3 sumDiffuse, inout vec3 sumSpecular)
{
    float lambert = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float highlight = lambert > 0.0 ? pow(max(dot(n, h), 0.0), max(surface.a, 1.0)) : 0.0;
    sumDiffuse += strength * (ambient + lit * diffuse * lambert);
    sumSpecular += strength * lit * specular * surface.rgb * highlight;
}

// The shadow map tests (deferred_phong_shadows.frag; deferred_phong_no_shadows.frag, for the program
// used while shadows are off, lights everything): 1 where the world point is lit, else 0.
float PointLit(samplerCubeArray map, float cube, vec3 world, vec3 lightWorld, float range);
float MapLit(sampler2DArray map, float layer, mat4 m, vec3 world, bool perspective, float nearPlane,
             float depthRange);
// The ambient occlusion under this pixel, 0 to 1 (deferred_phong_occlusion.frag; deferred_phong_open.frag,
// for the programs used while the occlusion is off and its buffer holds 1 everywhere, reads nothing).
float Occlusion();
float ShadowFactor(float lit)
{
    return mix(shadow_strength, 1.0, lit);
}

// The G-buffer texel under this light-buffer pixel (the light buffer may be smaller than the G-buffer).
ivec2 GBufferTexel()
{
    return ivec2(tex_coord * vec2(textureSize(g_position, 0)));
}

layout(index = 0) subroutine(LightingMode) void Lit()
{
    ivec2 texel = GBufferTexel();
    vec4 position = texelFetch(g_position, texel, 0);
    if (position.w <= 0.0)
    {
        light_diffuse = vec4(0.0);
        light_specular = vec4(0.0);
        return;
    }
    vec3 p = position.xyz;
    vec3 n = normalize(texelFetch(g_normal, texel, 0).xyz);
    vec4 surface = texelFetch(g_specular, texel, 0);
    vec3 v = normalize(-p);
    vec3 world = (inverse_cam_mtx * vec4(p, 1.0)).xyz;
    vec3 sumDiffuse = vec3(0.0);
    vec3 sumSpecular = vec3(0.0);

    for (int i = 0; i < num_pointlights && i < 15; ++i)
    {
        vec3 toLight = point_lights[i].position - p;
        float distanceSq = dot(toLight, toLight);
        float strength = Attenuate(distanceSq, point_lights[i].min_distance_sq, point_lights[i].max_distance_sq,
                                   point_lights[i].interpolation_curve);
        if (strength <= 0.0)
            continue;
        float lit = 1.0;
        int shadow = point_lights[i].shadow;
        if (enable_shadows != 0 && shadow >= -1)
        {
            vec3 lightWorld = (inverse_cam_mtx * vec4(point_lights[i].position, 1.0)).xyz;
            float range = sqrt(max(point_lights[i].max_distance_sq, 0.0));
            lit = PointLit(point_shadows, float(i), world, lightWorld, range);
            if (shadow >= 0)
                lit = min(lit, PointLit(static_point_shadows, float(shadow), world, lightWorld, range));
        }
        Shade(n, v, normalize(toLight), strength, ShadowFactor(lit), point_lights[i].diffuse,
              point_lights[i].ambient, point_lights[i].specular, surface, sumDiffuse, sumSpecular);
    }
    if (num_dirlights > 0)
    {
        float lit = 1.0;
        int shadow = dir_light.shadow;
        if (enable_shadows != 0 && shadow >= -1)
        {
            if (dir_cascaded != 0)
            {
                float fraction = (-p.z - near_plane) / max(far_plane - near_plane, 1e-6);
                int c = fraction < cascade_thresholds[0] ? 0
                        : fraction < cascade_thresholds[0] + cascade_thresholds[1] ? 1 : 2;
                lit = MapLit(cascade_shadows, float(dir_light.cascade_layer + c), dir_light.matrices[c], world,
                             false, 0.0, sqrt(max(dir_light.cascade_distances_sq[c], 0.0)));
            }
            else
                lit = MapLit(directional_shadows, 0.0, dir_light.matrices[0], world, false, 0.0,
                             sqrt(max(dir_light.cascade_distances_sq[0], 0.0)));
            if (shadow >= 0)
                lit = min(lit, MapLit(static_directional_shadows, float(shadow), dir_static_mtx, world, false, 0.0,
                                      sqrt(max(dir_light.cascade_distances_sq[0], 0.0))));
        }
        // A light without a direction lights nothing but its ambient term.
        vec3 l = dot(dir_light.direction, dir_light.direction) > 0.0 ? normalize(-dir_light.direction) : vec3(0.0);
        Shade(n, v, l, 1.0, ShadowFactor(lit), dir_light.diffuse, dir_light.ambient,
              dir_light.specular, surface, sumDiffuse, sumSpecular);
    }
    if (num_spotlights > 0)
    {
        vec3 toLight = spot_light.position - p;
        float distanceSq = dot(toLight, toLight);
        vec3 l = normalize(toLight);
        float cosAngle = dot(-l, normalize(spot_light.direction));
        float cone = smoothstep(spot_light.cos_outer, max(spot_light.cos_inner, spot_light.cos_outer + 1e-4), cosAngle);
        float strength = cone * Attenuate(distanceSq, spot_light.min_distance_sq, spot_light.max_distance_sq,
                                          spot_light.interpolation_curve);
        float lit = 1.0;
        int shadow = spot_light.shadow;
        if (strength > 0.0 && enable_shadows != 0 && shadow >= -1)
        {
            float range = sqrt(max(spot_light.max_distance_sq, 0.0));
            lit = MapLit(spot_shadows, 0.0, spot_light.matrix, world, true, 0.5, range);
            if (shadow >= 0)
                lit = min(lit, MapLit(static_spot_shadows, float(shadow), spot_light.matrix, world, true, 0.5, range));
        }
        if (strength > 0.0)
            Shade(n, v, l, strength, ShadowFactor(lit), spot_light.diffuse, spot_light.ambient, spot_light.specular,
                  surface, sumDiffuse, sumSpecular);
    }
    // The ambient occlusion (1 where open, and everywhere while it is off) darkens the diffuse light.
    float occlusion = Occlusion();
    light_diffuse = vec4(sumDiffuse * occlusion, 1.0);
    light_specular = vec4(sumSpecular, 1.0);
}

layout(index = 1) subroutine(LightingMode) void Unlit()
{
    ivec2 texel = GBufferTexel();
    vec4 albedo = texelFetch(g_albedo, texel, 0);
    light_diffuse = vec4(albedo.rgb + texelFetch(g_emissive, texel, 0).rgb * albedo.a, albedo.a);
    light_specular = vec4(0.0);
}

void main()
{
    lighting_mode();
}
