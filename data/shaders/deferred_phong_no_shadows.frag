#version 430 core
// Shadows off: deferred_phong.frag's shadow tests find every point lit, without reading a map (a software
// rasteriser would run those reads even in branches no pixel takes).
float PointLit(samplerCubeArray map, float cube, vec3 world, vec3 lightWorld, float range)
{
    return 1.0;
}

float MapLit(sampler2DArray map, float layer, mat4 m, vec3 world, bool perspective, float nearPlane,
             float depthRange)
{
    return 1.0;
}
