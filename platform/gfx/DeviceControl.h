// What tests do to a device that a program cannot: lose it as a display
// change would, and read pixels of surfaces that cannot be locked.
//
// Limits: for tests only.
// Depends on: gfx.h.
#pragma once

#include <vector>

#include "platform/gfx/gfx.h"

namespace platform {
namespace gfx {

// The device is lost: TestCooperativeLevel answers D3DERR_DEVICELOST,
// Present and Reset fail, drawing does nothing.
void LoseDevice(IDirect3DDevice8* device);
// The loss is over: TestCooperativeLevel answers D3DERR_DEVICENOTRESET
// until a Reset succeeds.
void EndDeviceLoss(IDirect3DDevice8* device);
// Live default-pool objects of the device (those that block Reset).
int CountDefaultPoolObjects(IDirect3DDevice8* device);

// The pixels (0xAARRGGBB, rows top to bottom) of any surface, render
// targets included; false for NULL.
bool ReadSurface(IDirect3DSurface8* surface, int* width, int* height, std::vector<DWORD>* pixels);
bool ReadTexture(IDirect3DTexture8* texture, int* width, int* height, std::vector<DWORD>* pixels);

}  // namespace gfx
}  // namespace platform
