// SPDX-License-Identifier: MIT
#pragma once
// The OpenGL entry points: OpenGL 3.3 core through libepoxy on the desktop,
// OpenGL ES 3.0 (WebGL2) in the browser. The renderer uses what both share;
// the few differences are named here.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

namespace pw {

#ifdef __EMSCRIPTEN__
// WebGL2 takes no GL_BGRA attribute size: the colour's bytes are read in
// memory order and the drawing program swaps red and blue.
constexpr GLint kGlColourAttributeSize = 4;
constexpr const char* kGlShaderHeader =
    "#version 300 es\nprecision highp float;\nprecision highp sampler2DArray;\n#define COLOUR_IN_MEMORY_ORDER\n";
inline void glClearDepthOne() { glClearDepthf(1.0f); }
#else
constexpr GLint kGlColourAttributeSize = GL_BGRA;
constexpr const char* kGlShaderHeader = "#version 330 core\n";
inline void glClearDepthOne() { glClearDepth(1.0); }
#endif

}  // namespace pw
