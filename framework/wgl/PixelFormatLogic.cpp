/*
 * Turns a depth, stencil and sRGB request into an ordered list of sizes to try, builds the
 * attribute list for a plain format, and checks a format's values against the request. Negative
 * sizes are resolved first, and framebufferFallback then expands the result into candidates, which
 * runFramebufferSearch walks in order. The functions share no mutable state, so each result
 * depends only on the arguments.
 */
#include "wgl/PixelFormatLogic.h"

#include <algorithm>

namespace velmora {

namespace {

// The request's size, then each of the standard ones below it.
template <std::size_t N>
std::int32_t sizeLadder(std::int32_t wanted, const std::int32_t (&standard)[N],
                        std::int32_t* ladder) {
  // The strict comparison below avoids duplicates: 24 gives 24, 16, 0, while 0 gives just 0. A
  // depth above 32 gives five entries, exactly what the caller's array holds.
  std::int32_t count = 0;
  ladder[count++] = wanted;
  for (std::int32_t size : standard) {
    if (size < wanted) {
      ladder[count++] = size;
    }
  }
  return count;
}

constexpr std::int32_t standardDepths[] = {32, 24, 16, 0};
constexpr std::int32_t standardStencils[] = {8, 0};

}  // namespace

bool isSpecifiedFramebuffer(const FramebufferRequest& request) {
  return request.depthBits < 0 && request.stencilBits < 0 && !request.srgb;
}

// Each size resolves on its own, and 0 counts as a real request. Depth -1 with stencil 8 becomes
// 16 and 8 for a plain format.
FramebufferSizes resolvedSizes(const FramebufferRequest& request, bool multisample) {
  FramebufferSizes sizes;
  sizes.depthBits = request.depthBits >= 0 ? request.depthBits
                    : multisample          ? multisampleDepthBits
                                           : plainDepthBits;
  sizes.stencilBits = request.stencilBits >= 0 ? request.stencilBits
                      : multisample            ? multisampleStencilBits
                                               : plainStencilBits;
  sizes.srgb = request.srgb;
  return sizes;
}

FramebufferFallback framebufferFallback(const FramebufferSizes& wanted, bool srgbOffered) {
  std::int32_t depths[5];
  std::int32_t stencils[3];
  const std::int32_t depthCount = sizeLadder(wanted.depthBits, standardDepths, depths);
  const std::int32_t stencilCount = sizeLadder(wanted.stencilBits, standardStencils, stencils);

  struct Ranked {
    FramebufferSizes sizes;
    std::int32_t srgbDropped, steps, stencilSteps;
  };
  // The worst case is 5 depths, 3 stencils and 2 passes, which fills all 30 places; a longer
  // standard table needs larger arrays here.
  Ranked ranked[maxFramebufferCandidates];
  std::int32_t count = 0;
  const bool withSRGB = wanted.srgb && srgbOffered;
  // Pass 0 carries sRGB and pass 1 drops it.
  for (std::int32_t pass = withSRGB ? 0 : 1; pass < 2; ++pass) {
    for (std::int32_t d = 0; d < depthCount; ++d) {
      for (std::int32_t s = 0; s < stencilCount; ++s) {
        ranked[count++] = {{depths[d], stencils[s], pass == 0}, pass, d + s, s};
      }
    }
  }
  // For 24/8 in one pass the order is 24/8, 16/8, 24/0, 0/8, 16/0, 0/0: 16/8 and 24/0 are both one
  // step down, and the fewer stencil steps win.
  std::stable_sort(ranked, ranked + count, [](const Ranked& a, const Ranked& b) {
    if (a.srgbDropped != b.srgbDropped) {
      return a.srgbDropped < b.srgbDropped;
    }
    if (a.steps != b.steps) {
      return a.steps < b.steps;
    }
    return a.stencilSteps < b.stencilSteps;
  });

  FramebufferFallback fallback;
  fallback.count = count;
  for (std::int32_t i = 0; i < count; ++i) {
    fallback.candidates[i] = ranked[i].sizes;
  }
  return fallback;
}

// One name/value pair a line.
// clang-format off
PlainAttribList plainAttribList(const FramebufferSizes& sizes) {
  PlainAttribList list = {drawToWindowAttrib,  1,
                          supportOpenGLAttrib, 1,
                          doubleBufferAttrib,  1,
                          pixelTypeAttrib,     typeRGBA,
                          accelerationAttrib,  fullAcceleration,
                          colorBitsAttrib,     24,
                          depthBitsAttrib,     sizes.depthBits,
                          stencilBitsAttrib,   sizes.stencilBits,
                          sampleBuffersAttrib, 0,
                          0,                   0};
  // clang-format on
  if (sizes.srgb) {
    // Overwrites the first zero pair; the array's last two elements, zero-initialised, still end
    // the list.
    list[18] = framebufferSRGBCapableAttrib;
    list[19] = 1;
  }
  return list;
}

bool meetsFramebufferRequest(const FramebufferRequest& request, std::int32_t depthBits,
                             std::int32_t stencilBits, std::int32_t samples, bool srgb) {
  // The sample count read back picks the defaults: with both sizes negative, 4 samples need 24/8
  // but 0 samples only 16/0.
  const FramebufferSizes wanted = resolvedSizes(request, samples > 0);
  return depthBits >= wanted.depthBits && stencilBits >= wanted.stencilBits &&
         (!wanted.srgb || srgb);
}

}  // namespace velmora
