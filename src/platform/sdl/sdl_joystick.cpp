// SPDX-License-Identifier: MIT
#include "platform/sdl/sdl_joystick.h"

namespace pw {

namespace {

// The one open joystick, shared by every function below; null while none is open.
SDL_Joystick* g_joystick = nullptr;
// The start button of the common (XInput-style) pads as SDL numbers them.
constexpr int kStartButton = 7;

void openFirst() {
  // The loop stops at the first index that opens; one that fails leaves the pointer null, so the
  // next index is tried.
  for (int i = 0; i < SDL_NumJoysticks() && g_joystick == nullptr; ++i) g_joystick = SDL_JoystickOpen(i);
}

}  // namespace

int32_t scaleJoystickAxis(Sint16 value) {
  // Each half is divided by its own end, so both extremes reach 1000 exactly: 32767 gives 1000,
  // -32768 gives -1000, and 16384 gives 500 after integer division.
  return value >= 0 ? static_cast<int32_t>(value) * 1000 / 32767 : static_cast<int32_t>(value) * 1000 / 32768;
}

void initJoystick() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0 && SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) return;
  openFirst();
}

void handleJoystickDevice(const SDL_Event& event, JoystickState& state) {
  // An arrival while a joystick is already open is ignored.
  if (event.type == SDL_JOYDEVICEADDED && g_joystick == nullptr) {
    g_joystick = SDL_JoystickOpen(event.jdevice.which);
  } else if (event.type == SDL_JOYDEVICEREMOVED && g_joystick != nullptr &&
             event.jdevice.which == SDL_JoystickInstanceID(g_joystick)) {
    SDL_JoystickClose(g_joystick);
    g_joystick = nullptr;
    state = JoystickState();
    openFirst();  // another one may still be attached
  }
}

void pollJoystick(JoystickState& state) {
  if (g_joystick == nullptr) return;
  SDL_JoystickUpdate();
  state.lX = scaleJoystickAxis(SDL_JoystickGetAxis(g_joystick, 0));
  // A held button reads 0x80, a released one 0.
  for (int b = 0; b < 3; ++b) state.rgbButtons[b] = SDL_JoystickGetButton(g_joystick, b) != 0 ? 0x80 : 0;
  state.start = SDL_JoystickGetButton(g_joystick, kStartButton) != 0 ? 0x80 : 0;
}

void releaseJoystick() {
  if (g_joystick != nullptr) SDL_JoystickClose(g_joystick);
  g_joystick = nullptr;
}

}  // namespace pw
