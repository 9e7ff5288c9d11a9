#pragma once
// OpenGL ES 3.0, called directly (Mesa and Android export every entry point; no loader).
#include <GLES3/gl3.h>
