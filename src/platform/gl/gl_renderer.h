// SPDX-License-Identifier: MIT
#pragma once
// The renderer's long-lived objects: the OpenGL context, the screen effect
// ("myshader.fx") with its three render targets, and the six textures, each
// file found with the media search. Created once before the first frame,
// released when the window closes.

#include <string>

#include "util/status.h"

struct SDL_Window;

namespace pw {

class RenderBackend;
class RendererMediaPreload;

// Before the window is created: asks for an OpenGL 3.3 core context with a
// depth buffer and double buffering.
void RequestRendererContext();

// Creates everything on the window, with the files a preload has read (it
// waits for them), or reads them itself. On failure: a negative status, a
// one-line reason naming the file or object and what was tried, and nothing left.
Status InitRenderer(SDL_Window* window, std::string& failure, RendererMediaPreload* preload = nullptr);
void ReleaseRenderer();

// After the window changed size: the picture and the screen effect's target
// follow the drawable's size in pixels (not the window's size in points). The
// target keeps its OpenGL objects and takes a new store. False, with the
// reason, when the new store cannot be made; the picture still follows.
bool FollowDrawableSize(SDL_Window* window, std::string& failure);

// What the vertex batch draws through; null unless the renderer is up.
RenderBackend* RendererBackend();

}  // namespace pw
