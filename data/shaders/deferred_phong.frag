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
// The shadow values and samplers are declared for the shadow passes; no shadow is applied yet.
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
layout(binding = 5) uniform sampler2D ambient_occlusion;
layout(binding = 7) uniform samplerCubeArray point_shadows;
layout(binding = 8) uniform sampler2DArray directional_shadows;
layout(binding = 9) uniform sampler2DArray spot_shadows;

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

// Adds one light arriving from direction l (unit, towards the light) with the given strength.
void Shade(vec3 n, vec3 v, vec3 l, float strength, vec3 diffuse, vec3 ambient, vec3 specular, vec4 surface,
           inout vec3 sumDiffuse, inout vec3 sumSpecular)
{
    float lambert = max(dot(n, l), 0.0);
    vec3 h = normalize(l + v);
    float highlight = lambert > 0.0 ? pow(max(dot(n, h), 0.0), max(surface.a, 1.0)) : 0.0;
    sumDiffuse += strength * (ambient + diffuse * lambert);
    sumSpecular += strength * specular * surface.rgb * highlight;
}

layout(index = 0) subroutine(LightingMode) void Lit()
{
    vec4 position = texture(g_position, tex_coord);
    if (position.w <= 0.0)
    {
        light_diffuse = vec4(0.0);
        light_specular = vec4(0.0);
        return;
    }
    vec3 p = position.xyz;
    vec3 n = normalize(texture(g_normal, tex_coord).xyz);
    vec4 surface = texture(g_specular, tex_coord);
    vec3 v = normalize(-p);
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
        Shade(n, v, normalize(toLight), strength, point_lights[i].diffuse, point_lights[i].ambient,
              point_lights[i].specular, surface, sumDiffuse, sumSpecular);
    }
    if (num_dirlights > 0)
        Shade(n, v, normalize(-dir_light.direction), 1.0, dir_light.diffuse, dir_light.ambient, dir_light.specular,
              surface, sumDiffuse, sumSpecular);
    if (num_spotlights > 0)
    {
        vec3 toLight = spot_light.position - p;
        float distanceSq = dot(toLight, toLight);
        vec3 l = normalize(toLight);
        float cosAngle = dot(-l, normalize(spot_light.direction));
        float cone = smoothstep(spot_light.cos_outer, max(spot_light.cos_inner, spot_light.cos_outer + 1e-4), cosAngle);
        float strength = cone * Attenuate(distanceSq, spot_light.min_distance_sq, spot_light.max_distance_sq,
                                          spot_light.interpolation_curve);
        if (strength > 0.0)
            Shade(n, v, l, strength, spot_light.diffuse, spot_light.ambient, spot_light.specular, surface,
                  sumDiffuse, sumSpecular);
    }
    // The ambient occlusion (1 where open, and everywhere while it is off) darkens the diffuse light.
    float occlusion = clamp(texture(ambient_occlusion, tex_coord).r, 0.0, 1.0);
    light_diffuse = vec4(sumDiffuse * occlusion, 1.0);
    light_specular = vec4(sumSpecular, 1.0);
}

layout(index = 1) subroutine(LightingMode) void Unlit()
{
    vec4 albedo = texture(g_albedo, tex_coord);
    light_diffuse = vec4(albedo.rgb + texture(g_emissive, tex_coord).rgb * albedo.a, albedo.a);
    light_specular = vec4(0.0);
}

void main()
{
    lighting_mode();
}
