#version 430 core
// The shadow map tests of deferred_phong.frag (its header tells what the maps hold).
// How far behind the stored depth (world units) a surface must lie to be in shadow.
const float scShadowBias = 0.08;

// 1 when the world point is not behind the point light's stored distance, else 0.
float PointLit(samplerCubeArray map, float cube, vec3 world, vec3 lightWorld, float range)
{
    vec3 d = world - lightWorld;
    float stored = texture(map, vec4(d, cube)).r * range;
    return length(d) - scShadowBias > stored ? 0.0 : 1.0;
}

// The same for a 2D map layer and its light matrix: the depths are turned into distances along the
// light (perspective with the near plane nearPlane, or orthographic over depthRange).
float MapLit(sampler2DArray map, float layer, mat4 m, vec3 world, bool perspective, float nearPlane,
             float depthRange)
{
    vec4 clip = m * vec4(world, 1.0);
    if (clip.w <= 0.0)
        return 1.0;
    vec3 uvz = clip.xyz / clip.w * 0.5 + 0.5;
    if (any(lessThan(uvz, vec3(0.0))) || any(greaterThan(uvz, vec3(1.0))))
        return 1.0;
    float stored = texture(map, vec3(uvz.xy, layer)).r;
    float current = uvz.z;
    if (perspective)
    {
        float farPlane = depthRange;
        float a = (farPlane + nearPlane) / (farPlane - nearPlane);
        float b = 2.0 * farPlane * nearPlane / (farPlane - nearPlane);
        stored = b / (a - (stored * 2.0 - 1.0));
        current = b / (a - (current * 2.0 - 1.0));
    }
    else
    {
        stored *= depthRange;
        current *= depthRange;
    }
    return current - scShadowBias > stored ? 0.0 : 1.0;
}
