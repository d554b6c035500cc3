#version 430 core
// Copies the scene image seen by the cube camera into the face being baked.
layout(binding = 0) uniform sampler2D scene;

in vec2 face_coord;
layout(location = 0) out vec4 colour;

void main()
{
    colour = vec4(texture(scene, face_coord).rgb, 1.0);
}
