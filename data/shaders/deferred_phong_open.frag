#version 430 core
// Occlusion() of deferred_phong.frag while the ambient occlusion is off: its buffer holds 1 everywhere, so
// nothing is read (a software rasteriser pays for a read at every pixel).
float Occlusion()
{
    return 1.0;
}
