// A note and stray bytes the compiler never sees: ﻿ @@@
#version 430 core
void main() { gl_Position = vec4(0.0); }
