// The main window's pixel format when the application asks for depth, stencil or sRGB sizes of
// its own: how -1 resolves, the order in which a request the driver cannot meet is relaxed, the
// attribute list of a plain format, the search that walks it all, and whether a format read back
// meets the request. No Windows header, so it builds and is tested anywhere.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "wgl/MultisampleLogic.h"

namespace velmora {

inline constexpr std::int32_t supportOpenGLAttrib = 0x2010;
inline constexpr std::int32_t pixelTypeAttrib = 0x2013;
inline constexpr std::int32_t typeRGBA = 0x202B;

// The specified sizes: the plain format's descriptor asks for 16 depth and no stencil, the
// multisample lists for 24 and 8.
inline constexpr std::int32_t plainDepthBits = 16;
inline constexpr std::int32_t plainStencilBits = 0;
inline constexpr std::int32_t multisampleDepthBits = 24;
inline constexpr std::int32_t multisampleStencilBits = 8;

// The application's fields as they stand: a negative size means the specified one.
struct FramebufferRequest {
  std::int32_t depthBits = -1;
  std::int32_t stencilBits = -1;
  bool srgb = false;
};

// Whether the request is the specified one (both sizes negative, no sRGB): then the pixel format
// is found exactly as without these fields.
bool isSpecifiedFramebuffer(const FramebufferRequest& request);

// The sizes asked of the driver: negative sizes become the specified ones of the plain or the
// multisample format.
FramebufferSizes resolvedSizes(const FramebufferRequest& request, bool multisample);

// At most 5 depth sizes (the request, then 32, 24, 16, 0 below it), 3 stencil sizes (the request,
// then 8, 0 below it), with and without sRGB.
inline constexpr std::size_t maxFramebufferCandidates = 30;

struct FramebufferFallback {
  std::int32_t count = 0;
  FramebufferSizes candidates[maxFramebufferCandidates] = {};
};

// The sizes to ask for, nearest first: the request itself, then smaller sizes, fewest steps down
// first (on a tie, the one that keeps more of the stencil), all of them with sRGB before any
// without. sRGB is asked for only when the driver offers it (srgbOffered); otherwise the walk
// starts without it.
FramebufferFallback framebufferFallback(const FramebufferSizes& wanted, bool srgbOffered);

using PlainAttribList = std::array<std::int32_t, 22>;

// A double-buffered, fully accelerated RGBA window format for OpenGL with 24 colour bits, the
// given depth and stencil sizes and no sample buffers, plus the sRGB-capable pair when asked.
PlainAttribList plainAttribList(const FramebufferSizes& sizes);

struct FramebufferSearchResult {
  std::int32_t format = 0;      // 0: nothing found
  std::int32_t candidate = -1;  // the fallback's entry that found it
  bool multisampled = false;
};

// Walks the fallback: for each candidate, first the multisample search (when `multisample` is
// given) with the candidate's sizes, then one attempt for a plain format with them; the first
// format found ends it. choose is as for runMultisampleSearch, whose description rules apply to the
// multisample attempts.
template <typename Choose>
FramebufferSearchResult runFramebufferSearch(const FramebufferFallback& fallback,
                                             const MultisampleSearch* multisample, Choose&& choose,
                                             char* description, std::size_t size) {
  for (std::int32_t i = 0; i < fallback.count; ++i) {
    const FramebufferSizes& sizes = fallback.candidates[i];
    std::int32_t found = 0;
    if (multisample != nullptr &&
        runMultisampleSearch(*multisample, choose, &found, description, size, &sizes)) {
      return {found, i, true};
    }
    std::uint32_t count = 0;
    const PlainAttribList list = plainAttribList(sizes);
    if (choose(list.data(), &found, &count) && count >= 1) {
      return {found, i, false};
    }
  }
  return {};
}

// Whether a format with these read-back values meets the request: at least the depth and stencil
// asked for (negative: the specified sizes of a plain format, or of a multisample one when it has
// samples), and sRGB-capable when sRGB was asked for.
bool meetsFramebufferRequest(const FramebufferRequest& request, std::int32_t depthBits,
                             std::int32_t stencilBits, std::int32_t samples, bool srgb);

}  // namespace velmora
